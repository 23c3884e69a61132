// What an MAnimCurveChange records: each curve it saw edited, with the curve as it was
// before the first recorded edit and, once undone, as it was before the undo.
#pragma once

#include "dg/Node.h"

#include <anim/curve/Curve.h>

#include <vector>

namespace kthost {

struct CurveChangeLog {
    struct Entry {
        NodePtr node;
        anim::Curve before;
        anim::Curve after;
    };
    std::vector<Entry> entries;

    /// True when the node already has an entry (its earliest state is kept).
    bool has(const Node& node) const {
        for (const Entry& e : entries)
            if (e.node.get() == &node) return true;
        return false;
    }
};

}  // namespace kthost
