// The parts of an animation key: tangent and infinity types, tangent vectors, and the key
// record itself. These are plain values; Curve keeps them ordered and consistent.
//
// Tangent conventions
//
// Inputs are seconds on time-input curves and plain numbers on unitless-input curves; values
// are internal units (centimetres, radians or plain numbers). A tangent is a vector (x, y)
// with x in input units and y in value units. Both tangents of a key point towards increasing
// input, x > 0: the in-tangent arrives at the key, the out-tangent leaves it. This is the
// vector the API's getTangent(index, x, y, isInTangent) exposes.
//
// angle = atan2(y, x) in radians, so tan(angle) = y / x is the slope of the curve at the key,
// in value units per input unit (per second on a time curve, not per frame); weight is the
// length of (x, y). Slopes are limited to +-kMaxSlope, so |angle| < pi/2 always. Converting
// tangents to and from UI units (an angle measured against frames, say) is the API layer's
// job; the model sees internal units only.
//
// Unweighted curves: (x, y) is a unit vector and weight reads 1. The segment between keys k
// and k+1 is the cubic Hermite through both keys with slopes tan(out angle of k) and tan(in
// angle of k+1). That is the Bezier whose inner control points lie a third of the segment's
// length along each tangent, so the input moves linearly with the Bezier parameter.
//
// Weighted curves: (x, y) = weight * (cos angle, sin angle), and the segment is the Bezier in
// (input, value) with control points key(k) + out(k) / 3 and key(k+1) - in(k+1) / 3. The
// input must not turn back along the segment, so every input has exactly one value: with
// handle input extents a and b on a segment of length L, that holds exactly when
// L - a - b >= -sqrt(a b). A pair of handles that breaks it is shortened, both by one factor
// along their own directions, until it holds; the stored tangents keep their weights, and
// angles are never changed. Any two handles no longer than L pass. Computed tangents
// get x = the length of the segment on their side (a lone key gets 1), which puts their
// handles where the Hermite form puts them, so switching a curve between weighted and
// unweighted keeps its shape.
//
// Why evaluation agrees with the tangents: in both forms the curve leaves a key along its
// control handle, so its derivative on the out side of a key is (y / 3) / (x / 3) of the
// out-tangent, tan(out angle), and on the in side tan(in angle).
#pragma once

namespace kthost::anim {

/// The package's tangent types, in the order of its TangentType enum.
enum class TangentType {
    Global,    ///< resolved to the curve's global types when a key is added; never stored
    Fixed,     ///< keeps the vector it was given
    Linear,    ///< points at the neighbour on its side
    Flat,      ///< horizontal
    Smooth,    ///< spline: parallel to the line through both neighbours
    Step,      ///< out side: holds the key's value up to the next key
    Slow,      ///< the shallower of the two neighbouring secants, flat at an extreme
    Fast,      ///< the steeper of the two neighbouring secants
    Clamped,   ///< spline, but flat at an extreme or beside a neighbour of equal value
    Plateau,   ///< spline kept within the neighbours' values; flat at the first and last key
    StepNext,  ///< out side: takes the next key's value right after the key
    Auto,      ///< spline kept within the neighbours' values
};

/// The package's infinity types, with its enum values (2 is unused).
enum class InfinityType {
    Constant = 0,       ///< the end key's value
    Linear = 1,         ///< the line along the end key's outer tangent
    Cycle = 3,          ///< the keyed range repeated
    CycleRelative = 4,  ///< repeated, each repeat offset by last value - first value
    Oscillate = 5,      ///< repeated forwards and backwards in turn
};

/// Which tangent of a key.
enum class Side { In, Out };

/// Slopes beyond this, in value units per input unit, are treated as this steep.
constexpr double kMaxSlope = 1e9;

/// A tangent as the vector (x, y) described above.
struct TangentVector {
    double x = 1.0;
    double y = 0.0;
};

/// A tangent as angle (radians) and weight described above.
struct TangentAngle {
    double angle = 0.0;
    double weight = 1.0;
};

struct Key {
    double input = 0.0;
    double value = 0.0;
    TangentType inType = TangentType::Clamped;
    TangentType outType = TangentType::Clamped;
    TangentVector in;
    TangentVector out;
    bool tangentsLocked = true;  ///< setting one tangent turns the other with it
    bool weightsLocked = true;   ///< recorded for interactive handle editing
    bool breakdown = false;

    /// The tangent type on the given side.
    TangentType type(Side side) const { return side == Side::In ? inType : outType; }
    /// The tangent type on the given side, for writing.
    TangentType& type(Side side) { return side == Side::In ? inType : outType; }
    /// The tangent vector on the given side.
    const TangentVector& tangent(Side side) const { return side == Side::In ? in : out; }
    /// The tangent vector on the given side, for writing.
    TangentVector& tangent(Side side) { return side == Side::In ? in : out; }
};

/// True for the types whose segment holds a value instead of following the tangents.
inline bool holdsValue(TangentType type) {
    return type == TangentType::Step || type == TangentType::StepNext;
}

}  // namespace kthost::anim
