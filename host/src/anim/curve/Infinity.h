// Pre- and post-infinity: where an input beyond the keyed range lands inside it for the
// cycling infinity types (constant and linear need no mapping).
#pragma once

#include <anim/curve/Key.h>
#include <anim/curve/TangentRules.h>

namespace kthost::anim {

/// An input beyond the keys, carried into the keyed range.
struct CycleMapping {
    double input = 0.0;        ///< within [first.input, last.input]
    double valueOffset = 0.0;  ///< added to the value found there
    double slopeSign = 1.0;    ///< -1 on the mirrored passes of Oscillate
};

/// True for Cycle, CycleRelative and Oscillate.
bool isCycling(InfinityType type);

/// Carries a finite `input` into [first.input, last.input] (first.input < last.input) for a
/// cycling type. Passes are counted from `first`, so one rule serves both sides; each pass is
/// half-open, which puts an input a whole number of periods away on the first key.
CycleMapping mapIntoRange(InfinityType type, double input, KeyPoint first, KeyPoint last);

}  // namespace kthost::anim
