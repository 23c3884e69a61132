// The shapes of the computed tangent types: the slope each type gives a key from the key and
// its neighbours, and how a slope becomes a stored tangent vector (conventions in Key.h).
#pragma once

#include <anim/curve/Key.h>

#include <optional>

namespace kthost::anim {

/// A key's place in (input, value).
struct KeyPoint {
    double input = 0.0;
    double value = 0.0;
};

/// A key with the neighbours it has.
struct Neighbourhood {
    std::optional<KeyPoint> previous;
    KeyPoint key;
    std::optional<KeyPoint> next;
};

/// The slope a computed type gives the tangent on `side`, within +-kMaxSlope; 0 for Fixed and
/// Global, which are not computed from neighbours.
double computedSlope(TangentType type, Side side, const Neighbourhood& around);

/// Input extent of a computed tangent on a weighted curve: the length of the segment on its
/// side, the other side's for an end key, 1 for a lone key. Always > 0.
double naturalLength(Side side, const Neighbourhood& around);

/// The slope of a tangent, within +-kMaxSlope; a vertical or degenerate vector gives the
/// limit in the direction of its y.
double slopeOf(TangentVector tangent);

/// The stored tangent of that slope: a unit vector on an unweighted curve, the vector of
/// input extent `length` on a weighted one.
TangentVector tangentFromSlope(double slope, bool weighted, double length);

}  // namespace kthost::anim
