// An undo record for edits made through MFnAnimCurve: pass it to the editing calls, then
// undoIt puts every curve it saw back as it was before its first recorded edit and redoIt
// replays the state after the last one.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <memory>

namespace kthost {
struct CurveChangeLog;
}

class OPENMAYA_EXPORT MAnimCurveChange {
  public:
    MAnimCurveChange(MStatus* status = nullptr);
    ~MAnimCurveChange();
    MAnimCurveChange(const MAnimCurveChange&) = delete;
    MAnimCurveChange& operator=(const MAnimCurveChange&) = delete;

    /// Restores every recorded curve, the latest recorded first.
    MStatus undoIt();
    /// Puts the recorded curves back into the state undoIt found them in.
    MStatus redoIt();
    /// Host side: the record the editing calls write to.
    kthost::CurveChangeLog& log() { return *m_log; }

  private:
    std::unique_ptr<kthost::CurveChangeLog> m_log;
};
