// Reporting curve edits to MAnimMessage callbacks, at once or gathered per key command
// (MAnimMessage.h says when they fire).
#pragma once

#include "dg/Node.h"

namespace kthost {

/// What an edit changed: only curve-wide settings (infinity, weighting), or keys.
enum class CurveEdit { Settings, Keys };

/// Reports an edit of a curve node: the callbacks run now, or when the outermost open
/// batch closes.
void reportCurveEdit(Node& curve, CurveEdit what);

/// While one exists, edits are gathered; the last one to close reports each edited curve
/// once, in the order of its first edit. Commands open one around doIt, undoIt and redoIt.
class CurveEditBatch {
  public:
    CurveEditBatch();
    ~CurveEditBatch();
    CurveEditBatch(const CurveEditBatch&) = delete;
    CurveEditBatch& operator=(const CurveEditBatch&) = delete;
};

}  // namespace kthost
