#include <anim/curve/Segment.h>
#include <anim/curve/TangentRules.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kthost::anim {
namespace {

using Controls = std::array<double, 4>;

double bezier(const Controls& p, double s) {
    return bezierAt(p, s);
}

double bezierDerivative(const Controls& p, double s) {
    const double r = 1.0 - s;
    return 3.0 * (r * r * (p[1] - p[0]) + 2.0 * r * s * (p[2] - p[1]) + s * s * (p[3] - p[2]));
}

double lerp(double a, double b, double s) {
    return a + (b - a) * s;
}

// de Casteljau: the control points of the parts before and after parameter s.
std::pair<Controls, Controls> subdivide(const Controls& p, double s) {
    const double a = lerp(p[0], p[1], s);
    const double b = lerp(p[1], p[2], s);
    const double c = lerp(p[2], p[3], s);
    const double d = lerp(a, b, s);
    const double e = lerp(b, c, s);
    const double f = lerp(d, e, s);
    return {{p[0], a, d, f}, {f, e, c, p[3]}};
}

struct Handle {
    double input;
    double value;
};

// Weighted handles reach a third of their tangents. x(s) is monotonic exactly when
// length - a - b >= -sqrt(a b) for handle extents a, b >= 0; a pair that breaks this is
// shortened, both along their own directions by one factor, just enough to meet it. The rule
// leaves every monotonic segment alone, so the halves of a split segment keep their handles.
std::pair<Handle, Handle> weightedHandles(TangentVector out, TangentVector in, double length) {
    const double a = out.x / 3.0;
    const double b = in.x / 3.0;
    const double excess = a + b - std::sqrt(a) * std::sqrt(b);
    const double scale = excess > length ? length / excess : 1.0;
    return {{a * scale, out.y / 3.0 * scale}, {b * scale, in.y / 3.0 * scale}};
}

Segment::Hold holdOf(TangentType outType) {
    if (outType == TangentType::Step) return Segment::Hold::Start;
    if (outType == TangentType::StepNext) return Segment::Hold::End;
    return Segment::Hold::None;
}

}  // namespace

Segment makeSegment(const Key& start, const Key& end, bool weighted) {
    const double t0 = start.input;
    const double t3 = end.input;
    const double length = t3 - t0;
    Segment segment;
    segment.hold = holdOf(start.outType);
    if (weighted) {
        const auto [out, in] = weightedHandles(start.out, end.in, length);
        // A control point may lie beyond the far key: only the input's monotonicity matters.
        segment.input = {t0, t0 + out.input, t3 - in.input, t3};
        segment.value = {start.value, start.value + out.value, end.value - in.value, end.value};
        return segment;
    }
    const double third = length / 3.0;
    segment.input = {t0, t0 + third, t3 - third, t3};
    segment.value = {start.value, start.value + slopeOf(start.out) * third,
                     end.value - slopeOf(end.in) * third, end.value};
    segment.linearInput = true;
    segment.inverseLength = 1.0 / length;
    return segment;
}

double parameterAt(const Segment& segment, double input) {
    if (segment.linearInput) return linearParameterAt(segment, input);
    const Controls& x = segment.input;
    if (!(input > x[0])) return 0.0;
    if (!(input < x[3])) return 1.0;
    double s = (input - x[0]) / (x[3] - x[0]);

    // Newton's method inside a shrinking bracket: x(s) never decreases, so the bracket always
    // holds the root and bisection takes over whenever a Newton step would leave it (as it
    // does where x'(s) is 0). 200 steps outlast any bisection down to double resolution.
    const double tolerance =
        4.0 * std::numeric_limits<double>::epsilon() * std::max(std::abs(x[0]), std::abs(x[3]));
    double lo = 0.0;
    double hi = 1.0;
    for (int step = 0; step < 200; ++step) {
        const double error = bezier(x, s) - input;
        if (std::abs(error) <= tolerance) break;
        (error < 0.0 ? lo : hi) = s;
        const double derivative = bezierDerivative(x, s);
        double next = derivative > 0.0 ? s - error / derivative : lo;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (next == s) break;
        s = next;
    }
    return s;
}

double valueAt(const Segment& segment, double input) {
    switch (segment.hold) {
        case Segment::Hold::Start:
            return input < segment.input[3] ? segment.value[0] : segment.value[3];
        case Segment::Hold::End:
            return input > segment.input[0] ? segment.value[3] : segment.value[0];
        case Segment::Hold::None:
            break;
    }
    return bezier(segment.value, parameterAt(segment, input));
}

double slopeAt(const Segment& segment, double input) {
    if (segment.hold != Segment::Hold::None) return 0.0;
    const double s = parameterAt(segment, input);
    return slopeOf({bezierDerivative(segment.input, s), bezierDerivative(segment.value, s)});
}

std::pair<Segment, Segment> splitAt(const Segment& segment, double input) {
    const double s = parameterAt(segment, input);
    auto [inputBefore, inputAfter] = subdivide(segment.input, s);
    auto [valueBefore, valueAfter] = subdivide(segment.value, s);
    // The split lands exactly on the requested input, not on its rounded reconstruction.
    inputBefore[3] = inputAfter[0] = input;
    Segment before{inputBefore, valueBefore, segment.linearInput, Segment::Hold::None};
    Segment after{inputAfter, valueAfter, segment.linearInput, Segment::Hold::None};
    if (segment.linearInput) {
        const double firstThird = (input - inputBefore[0]) / 3.0;
        const double secondThird = (inputAfter[3] - input) / 3.0;
        before.input = {inputBefore[0], inputBefore[0] + firstThird, input - firstThird, input};
        after.input = {input, input + secondThird, inputAfter[3] - secondThird, inputAfter[3]};
        before.inverseLength = 1.0 / (input - inputBefore[0]);
        after.inverseLength = 1.0 / (inputAfter[3] - input);
    }
    return {before, after};
}

}  // namespace kthost::anim
