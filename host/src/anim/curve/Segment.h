// One piece of a curve between two neighbouring keys, as a cubic Bezier in (input, value)
// built by the conventions in Key.h, with its evaluation, slope and subdivision.
#pragma once

#include <anim/curve/Key.h>

#include <array>
#include <utility>

namespace kthost::anim {

struct Segment {
    enum class Hold {
        None,   ///< follows the Bezier
        Start,  ///< the start key's value up to the end key (step)
        End,    ///< the end key's value right after the start key (step next)
    };

    std::array<double, 4> input{};  ///< control-point inputs, non-decreasing
    std::array<double, 4> value{};  ///< control-point values
    bool linearInput = false;       ///< input moves linearly with the parameter (unweighted)
    Hold hold = Hold::None;
    double inverseLength = 0.0;  ///< 1 / (input[3] - input[0]) on a linear-input segment
};

/// The cubic Bezier with controls `p` at parameter s, in Bernstein form.
inline double bezierAt(const std::array<double, 4>& p, double s) {
    const double r = 1.0 - s;
    return r * r * r * p[0] + 3.0 * r * r * s * p[1] + 3.0 * r * s * s * p[2] + s * s * s * p[3];
}

/// parameterAt for a segment whose input moves linearly with the parameter. A product with
/// the kept reciprocal rather than a division, as sampling evaluates this per sample.
inline double linearParameterAt(const Segment& segment, double input) {
    const std::array<double, 4>& x = segment.input;
    if (!(input > x[0])) return 0.0;
    if (!(input < x[3])) return 1.0;
    const double s = (input - x[0]) * segment.inverseLength;
    return s < 1.0 ? s : 1.0;
}

/// The segment from `start` to `end` (start.input < end.input) on a weighted or unweighted
/// curve; weighted handles that would make the input turn back are shortened (Key.h).
Segment makeSegment(const Key& start, const Key& end, bool weighted);

/// The Bezier parameter in [0, 1] whose input is `input` (clamped to the segment). Monotonic
/// and robust where the input's derivative vanishes; always ends in a bounded number of steps.
double parameterAt(const Segment& segment, double input);

/// The curve's value at an input within the segment; the end key's value at its input.
double valueAt(const Segment& segment, double input);

/// The derivative d value / d input at an input within the segment, within +-kMaxSlope; 0 on
/// a held segment.
double slopeAt(const Segment& segment, double input);

/// The two segments that together trace exactly this one, split at an input strictly inside
/// it. Only for segments that do not hold a value.
std::pair<Segment, Segment> splitAt(const Segment& segment, double input);

}  // namespace kthost::anim
