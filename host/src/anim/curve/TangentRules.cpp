#include <anim/curve/TangentRules.h>

#include <algorithm>
#include <cmath>

namespace kthost::anim {
namespace {

double clampSlope(double slope) {
    // NaN only comes from degenerate arithmetic on extreme values; flat is the safe reading.
    if (std::isnan(slope)) return 0.0;
    return std::clamp(slope, -kMaxSlope, kMaxSlope);
}

double secant(const KeyPoint& from, const KeyPoint& to) {
    return (to.value - from.value) / (to.input - from.input);
}

std::optional<double> secantBefore(const Neighbourhood& n) {
    if (!n.previous) return std::nullopt;
    return secant(*n.previous, n.key);
}

std::optional<double> secantAfter(const Neighbourhood& n) {
    if (!n.next) return std::nullopt;
    return secant(n.key, *n.next);
}

double splineSlope(const Neighbourhood& n) {
    if (n.previous && n.next) return secant(*n.previous, *n.next);
    return secantBefore(n).value_or(secantAfter(n).value_or(0.0));
}

double linearSlope(Side side, const Neighbourhood& n) {
    // An end key has nothing to point at on its outer side, so it continues the inner secant.
    if (side == Side::In) return secantBefore(n).value_or(secantAfter(n).value_or(0.0));
    return secantAfter(n).value_or(secantBefore(n).value_or(0.0));
}

bool isExtreme(const Neighbourhood& n) {
    if (!n.previous || !n.next) return false;
    const double v = n.key.value;
    return (v > n.previous->value && v > n.next->value) ||
           (v < n.previous->value && v < n.next->value);
}

bool besideEqualValue(const Neighbourhood& n) {
    return (n.previous && n.previous->value == n.key.value) ||
           (n.next && n.next->value == n.key.value);
}

// With handles a third of the segment long, a slope between 0 and 3 x secant keeps the handle
// between the two keys' values; the curve then stays within them (a Bezier lies in the hull
// of its control points). Opposite secants leave only 0, which flattens extremes.
double keepWithinNeighbours(double slope, const Neighbourhood& n) {
    for (const std::optional<double>& d : {secantBefore(n), secantAfter(n)}) {
        if (!d) continue;
        const double limit = 3.0 * *d;
        slope = std::clamp(slope, std::min(0.0, limit), std::max(0.0, limit));
    }
    return slope;
}

double slowSlope(const Neighbourhood& n) {
    const std::optional<double> before = secantBefore(n);
    const std::optional<double> after = secantAfter(n);
    if (before && after) {
        if (*before * *after <= 0.0) return 0.0;
        return std::abs(*before) < std::abs(*after) ? *before : *after;
    }
    return before.value_or(after.value_or(0.0));
}

double fastSlope(const Neighbourhood& n) {
    const std::optional<double> before = secantBefore(n);
    const std::optional<double> after = secantAfter(n);
    if (before && after) return std::abs(*before) > std::abs(*after) ? *before : *after;
    return before.value_or(after.value_or(0.0));
}

double rawSlope(TangentType type, Side side, const Neighbourhood& n) {
    switch (type) {
        case TangentType::Linear:
            return linearSlope(side, n);
        case TangentType::Smooth:
            return splineSlope(n);
        case TangentType::Clamped:
            return isExtreme(n) || besideEqualValue(n) ? 0.0 : splineSlope(n);
        case TangentType::Plateau:
            return n.previous && n.next ? keepWithinNeighbours(splineSlope(n), n) : 0.0;
        case TangentType::Auto:
            return keepWithinNeighbours(splineSlope(n), n);
        case TangentType::Slow:
            return slowSlope(n);
        case TangentType::Fast:
            return fastSlope(n);
        case TangentType::Global:
        case TangentType::Fixed:
        case TangentType::Flat:
        case TangentType::Step:
        case TangentType::StepNext:
            return 0.0;
    }
    return 0.0;
}

}  // namespace

double computedSlope(TangentType type, Side side, const Neighbourhood& around) {
    return clampSlope(rawSlope(type, side, around));
}

double naturalLength(Side side, const Neighbourhood& around) {
    const std::optional<double> before =
        around.previous ? std::optional(around.key.input - around.previous->input) : std::nullopt;
    const std::optional<double> after =
        around.next ? std::optional(around.next->input - around.key.input) : std::nullopt;
    if (side == Side::In) return before.value_or(after.value_or(1.0));
    return after.value_or(before.value_or(1.0));
}

double slopeOf(TangentVector tangent) {
    if (!(tangent.x > 0.0)) {
        if (tangent.y > 0.0) return kMaxSlope;
        return tangent.y < 0.0 ? -kMaxSlope : 0.0;
    }
    return clampSlope(tangent.y / tangent.x);
}

TangentVector tangentFromSlope(double slope, bool weighted, double length) {
    slope = clampSlope(slope);
    if (weighted) return {length, slope * length};
    const double norm = std::hypot(1.0, slope);
    return {1.0 / norm, slope / norm};
}

}  // namespace kthost::anim
