/*
 * Stores, edits and evaluates a keyed animation curve. Keys stay sorted by input, and a parallel
 * array holds the angle and weight of their tangents, so both must change together. Edits check
 * their arguments first and report failure as a status, then change the keys and recompute the
 * tangents that are not Fixed on the key and, where positions moved, on its neighbours. Evaluation
 * builds the segment around the input from its two keys on demand, and inputs outside the keys go
 * through the infinity settings. Inserting a key samples the old curve first and then pins the
 * tangents that would otherwise change its shape.
 */
#include <anim/curve/Curve.h>
#include <anim/curve/Infinity.h>
#include <anim/curve/Segment.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace kthost::anim {
namespace {

constexpr double kHalfPi = 1.57079632679489661923;
// The slope limit expressed as an angle. storedTangent clamps to it, which keeps x above zero even
// for a vertical tangent.
const double kMaxAngle = std::atan(kMaxSlope);

std::string number(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", x);
    return text;
}

CurveStatus notFinite(const std::string& what) {
    return {CurveError::NotFinite, what + " must be a finite number"};
}

CurveStatus inputTaken(double input) {
    return {CurveError::InputTaken, "a key already exists at input " + number(input)};
}

// The tolerance is relative but never falls below kInputResolution itself: inputs near 0.01 use it
// as it is, inputs near 1000 use a thousand times as much.
bool sameInput(double a, double b) {
    return std::abs(a - b) <= kInputResolution * std::max({1.0, std::abs(a), std::abs(b)});
}

bool sameTangent(TangentVector a, TangentVector b) {
    const auto close = [](double p, double q) {
        return std::abs(p - q) <= 1e-12 * std::max({1.0, std::abs(p), std::abs(q)});
    };
    return close(a.x, b.x) && close(a.y, b.y);
}

// A range test on the underlying integers, so it relies on Global being the lowest value of the
// enum and Auto the highest.
bool isTangentType(TangentType type) {
    const int code = static_cast<int>(type);
    return code >= static_cast<int>(TangentType::Global) &&
           code <= static_cast<int>(TangentType::Auto);
}

bool isInfinityType(InfinityType type) {
    switch (type) {
        case InfinityType::Constant:
        case InfinityType::Linear:
        case InfinityType::Cycle:
        case InfinityType::CycleRelative:
        case InfinityType::Oscillate:
            return true;
    }
    return false;
}

CurveStatus notATangentType(TangentType type) {
    return {CurveError::InvalidType,
            std::to_string(static_cast<int>(type)) + " is not a tangent type"};
}

Side opposite(Side side) {
    return side == Side::In ? Side::Out : Side::In;
}

// lower_bound calls its comparison with the key first and upper_bound with the input first, hence
// two functions with opposite argument orders.
bool keyBefore(const Key& key, double input) {
    return key.input < input;
}
bool inputBefore(double input, const Key& key) {
    return input < key.input;
}

KeyPoint pointOf(const Key& key) {
    return {key.input, key.value};
}

Key newKey(double input, double value) {
    Key key;
    key.input = input;
    key.value = value;
    return key;
}

// A Bezier handle's control-point offset as the tangent it stands for (Key.h: a third).
TangentVector handleTangent(const Segment& segment, std::size_t from, std::size_t to) {
    return {3.0 * (segment.input[to] - segment.input[from]),
            3.0 * (segment.value[to] - segment.value[from])};
}

}  // namespace

// ---- keys ------------------------------------------------------------------------------

CurveResult<Key> Curve::key(std::size_t index) const {
    if (CurveStatus status = checkIndex(index); !status.ok()) return status;
    return m_keys[index];
}

// Adds a key with a given value, which may change the curve's shape; insertKey is the one that
// keeps it. On an empty curve find() fails as well, so the first key passes the duplicate test.
CurveResult<std::size_t> Curve::addKey(double input, double value, TangentType inType,
                                       TangentType outType) {
    if (!std::isfinite(input)) return notFinite("a key's input");
    if (!std::isfinite(value)) return notFinite("a key's value");
    if (!isTangentType(inType)) return notATangentType(inType);
    if (!isTangentType(outType)) return notATangentType(outType);
    if (find(input).ok()) return inputTaken(input);

    Key key = newKey(input, value);
    // Global is resolved here and not stored, so a later change of the curve's global type leaves
    // this key as it is.
    key.inType = inType == TangentType::Global ? m_globalIn : inType;
    key.outType = outType == TangentType::Global ? m_globalOut : outType;
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), input, keyBefore);
    const std::size_t index = static_cast<std::size_t>(at - m_keys.begin());
    insertAt(index, key);
    for (Side side : {Side::In, Side::Out}) {
        // A Fixed tangent needs a vector and the caller gave none, so the smooth one is computed
        // once and then stays. This has to follow the insertion, because the slope depends on the
        // neighbouring keys.
        if (m_keys[index].type(side) == TangentType::Fixed) {
            setTangent(index, side, computedTangent(index, side, TangentType::Smooth));
        }
    }
    refreshAround(index);
    return index;
}

// Adds a key on the curve as it stands. The duplicate test comes before the range tests, so a
// single-key curve goes to insertBeyond and insertBetween can count on two keys.
CurveResult<std::size_t> Curve::insertKey(double input) {
    if (!std::isfinite(input)) return notFinite("a key's input");
    if (m_keys.empty()) {
        return CurveStatus{CurveError::NoKeys,
                           "cannot insert a key into a curve with no keys: it has no shape to "
                           "keep; add a key with a value instead"};
    }
    if (find(input).ok()) return inputTaken(input);
    if (input < m_keys.front().input) return insertBeyond(Side::In, input);
    if (input > m_keys.back().input) return insertBeyond(Side::Out, input);
    return insertBetween(input);
}

// Splits one segment in two and gives the tangents facing the new key whatever vectors reproduce
// the old shape.
CurveResult<std::size_t> Curve::insertBetween(double input) {
    const std::size_t before = segmentIndex(input);
    const std::size_t index = before + 1;
    const std::size_t after = before + 2;  // after the insertion
    // Copies, not references: the insertion moves elements, and the refresh overwrites the
    // tangents that are restored at the end.
    const Key beforeKey = m_keys[before];
    const Key afterKey = m_keys[before + 1];
    const Segment segment = makeSegment(beforeKey, afterKey, m_weighted);

    Key inserted = newKey(input, valueAt(segment, input));
    inserted.inType = inserted.outType = TangentType::Fixed;
    TangentVector beforeOut = beforeKey.out;
    TangentVector afterIn = afterKey.in;
    if (segment.hold != Segment::Hold::None) {
        inserted.outType = beforeKey.outType;  // the hold carries on through the new key
    } else if (m_weighted) {
        // Splitting the Bezier shortens the handles that face the new key.
        const auto [left, right] = splitAt(segment, input);
        beforeOut = storedTangent(handleTangent(left, 0, 1));
        inserted.in = storedTangent(handleTangent(left, 2, 3));
        inserted.out = storedTangent(handleTangent(right, 0, 1));
        afterIn = storedTangent(handleTangent(right, 2, 3));
    } else {
        // A Hermite piece is one cubic: the same slope at the new key reproduces both halves.
        inserted.in = inserted.out = tangentFromSlope(slopeAt(segment, input), false, 1.0);
    }
    insertAt(index, inserted);
    // Done after the insertion because computedTangent reads the key and its neighbours from
    // m_keys.
    if (segment.hold != Segment::Hold::None) {
        setTangent(index, Side::In, computedTangent(index, Side::In, TangentType::Flat));
    }
    // The refresh must come before the keepTangent calls. They compare freshly computed tangents
    // with the old ones; comparing stale vectors would let an automatic type pass and then shift
    // at the next refresh.
    refreshAround(index);
    keepTangent(before, Side::In, beforeKey.in);
    keepTangent(before, Side::Out, beforeOut);
    keepTangent(after, Side::In, afterIn);
    keepTangent(after, Side::Out, afterKey.out);
    return index;
}

// Extends the curve to a point outside its keys, with the value and slope that infinity gives
// there.
CurveResult<std::size_t> Curve::insertBeyond(Side side, double input) {
    const InfinityType infinity = side == Side::In ? m_preInfinity : m_postInfinity;
    // Value and slope are sampled before the insertion; afterwards this input would lie inside the
    // key range and infinity would no longer supply them.
    const double value = evaluate(input);
    const double slopeHere = slope(input);
    const Key endKey = side == Side::In ? m_keys.front() : m_keys.back();
    const std::size_t index = side == Side::In ? 0 : m_keys.size();
    // Where the old end key will sit. With three keys, inserting after them gives index 3 and end
    // 2; inserting before them gives index 0 and end 1.
    const std::size_t end = side == Side::In ? 1 : m_keys.size() - 1;  // after the insertion

    Key inserted = newKey(input, value);
    inserted.inType = inserted.outType = TangentType::Fixed;
    insertAt(index, inserted);
    for (Side s : {Side::In, Side::Out}) {
        // Set only now because the natural length depends on the distance to the neighbour, which
        // around() can see once the key is in place.
        setTangent(index, s, tangentFromSlope(slopeHere, m_weighted, naturalLength(s, around(index))));
    }
    refreshAround(index);
    // The end key's outer tangent now shapes a segment; under constant infinity that stretch
    // was flat, under linear infinity it followed the tangent as it stands.
    const TangentVector facing = infinity == InfinityType::Constant
                                     ? computedTangent(end, side, TangentType::Flat)
                                     : endKey.tangent(side);
    keepTangent(end, side, facing);
    // The inner tangent shapes the segment that was already there, so it is held to its old vector
    // although the end key has gained a neighbour.
    keepTangent(end, opposite(side), endKey.tangent(opposite(side)));
    return index;
}

CurveStatus Curve::removeKey(std::size_t index) {
    if (CurveStatus status = checkIndex(index); !status.ok()) return status;
    m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(index));
    m_angles.erase(m_angles.begin() + static_cast<std::ptrdiff_t>(index));
    // After the erase, index names the key that followed the removed one and index - 1 the one
    // before it. Removing key 2 of five refreshes the old key 3 and key 1. refreshAround would not
    // do here: on a curve left empty its size() - 1 would wrap around.
    if (index < m_keys.size()) refresh(index);
    if (index > 0) refresh(index - 1);
    return {};
}

// Tests only the nearest key against the input tolerance. Infinite inputs are refused here,
// although findClosest accepts them.
CurveResult<std::size_t> Curve::find(double input) const {
    if (!std::isfinite(input)) return notFinite("the input to look for");
    const CurveResult<std::size_t> closest = findClosest(input);
    if (closest.ok() && sameInput(m_keys[closest.value()].input, input)) return closest;
    return CurveStatus{CurveError::NotFound, "no key at input " + number(input)};
}

// NaN is refused because it has no place in a sorted search. Plus or minus infinity yields the
// last or first key.
CurveResult<std::size_t> Curve::findClosest(double input) const {
    if (std::isnan(input)) return notFinite("the input to look for");
    if (m_keys.empty()) return CurveStatus{CurveError::NoKeys, "the curve has no keys"};
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), input, keyBefore);
    if (at == m_keys.begin()) return std::size_t{0};
    if (at == m_keys.end()) return m_keys.size() - 1;
    const std::size_t later = static_cast<std::size_t>(at - m_keys.begin());
    // A tie goes to the earlier key: with keys at 1 and 3, input 2 gives 1 <= 1 and so the key at
    // 1.
    const bool earlierIsNearer = input - m_keys[later - 1].input <= m_keys[later].input - input;
    return earlierIsNearer ? later - 1 : later;
}

// Moves a key between its neighbours without changing its index, which keeps m_keys sorted with no
// re-sorting.
CurveStatus Curve::setInput(std::size_t index, double input) {
    if (CurveStatus status = checkIndex(index); !status.ok()) return status;
    if (!std::isfinite(input)) return notFinite("a key's input");
    const bool hasPrevious = index > 0;
    const bool hasNext = index + 1 < m_keys.size();
    // Tested before the order, so landing on a neighbour is reported as a taken input. With keys
    // at 1, 5 and 10, moving the middle one to 10 gives InputTaken and to 12 gives WouldReorder.
    if ((hasPrevious && sameInput(m_keys[index - 1].input, input)) ||
        (hasNext && sameInput(m_keys[index + 1].input, input))) {
        return inputTaken(input);
    }
    if ((hasPrevious && input < m_keys[index - 1].input) ||
        (hasNext && input > m_keys[index + 1].input)) {
        return {CurveError::WouldReorder, "moving key " + std::to_string(index) + " to input " +
                                              number(input) +
                                              " would take it past a neighbouring key"};
    }
    m_keys[index].input = input;
    refreshAround(index);
    return {};
}

CurveStatus Curve::setValue(std::size_t index, double value) {
    if (CurveStatus status = checkIndex(index); !status.ok()) return status;
    if (!std::isfinite(value)) return notFinite("a key's value");
    m_keys[index].value = value;
    // The neighbours' computed slopes depend on this value too.
    refreshAround(index);
    return {};
}

// ---- tangents --------------------------------------------------------------------------

CurveStatus Curve::setTangentType(std::size_t index, Side side, TangentType type) {
    if (CurveStatus status = checkIndex(index); !status.ok()) return status;
    if (!isTangentType(type)) return notATangentType(type);
    Key& key = m_keys[index];
    key.type(side) = type == TangentType::Global ? globalTangentType(side) : type;
    // Only this key needs it, since neighbours are computed from positions and not from tangent
    // types. Switching to Fixed keeps the current vector, because refresh skips that type.
    refresh(index);
    return {};
}


CurveStatus Curve::setTangentVector(std::size_t index, Side side, TangentVector tangent) {
    if (CurveStatus status = checkIndex(index); !status.ok()) return status;
    if (!std::isfinite(tangent.x) || !std::isfinite(tangent.y)) {
        return notFinite("a tangent's x and y");
    }
    if (tangent.x < 0.0) {
        return {CurveError::InvalidTangent,
                "a tangent's x must not be negative: tangents point towards increasing input"};
    }
    // A zero x with a non-zero y is accepted; storedTangent tilts it to the steepest angle
    // allowed.
    if (tangent.x == 0.0 && tangent.y == 0.0) {
        return {CurveError::InvalidTangent, "the tangent (0, 0) has no direction"};
    }
    // Two finite components can still have an infinite length: (1.5e308, 1.5e308) overflows a
    // double. Without weights the length is discarded, so it does not matter.
    if (m_weighted && !std::isfinite(std::hypot(tangent.x, tangent.y))) {
        return notFinite("a tangent's weight");
    }
    applyTangent(index, side, tangent);
    return {};
}

CurveStatus Curve::setTangentAngle(std::size_t index, Side side, TangentAngle tangent) {
    if (CurveStatus status = checkIndex(index); !status.ok()) return status;
    if (!std::isfinite(tangent.angle)) return notFinite("a tangent's angle");
    if (std::abs(tangent.angle) > kHalfPi) {
        return {CurveError::InvalidTangent,
                "tangent angle " + number(tangent.angle) +
                    " is beyond +-pi/2: tangents point towards increasing input"};
    }
    // The negated test also refuses a NaN weight. On a curve without weights the argument is
    // ignored and 1 is used.
    if (m_weighted && !(std::isfinite(tangent.weight) && tangent.weight > 0.0)) {
        return {CurveError::InvalidTangent, "a tangent's weight must be finite and positive"};
    }
    const double weight = m_weighted ? tangent.weight : 1.0;
    applyTangent(index, side, {weight * std::cos(tangent.angle), weight * std::sin(tangent.angle)});
    return {};
}

CurveStatus Curve::setTangentsLocked(std::size_t index, bool locked) {
    if (CurveStatus status = checkIndex(index); !status.ok()) return status;
    // Takes effect at the next applyTangent; the tangents are not aligned here.
    m_keys[index].tangentsLocked = locked;
    return {};
}

CurveStatus Curve::setWeightsLocked(std::size_t index, bool locked) {
    if (CurveStatus status = checkIndex(index); !status.ok()) return status;
    m_keys[index].weightsLocked = locked;
    return {};
}

CurveStatus Curve::setBreakdown(std::size_t index, bool breakdown) {
    if (CurveStatus status = checkIndex(index); !status.ok()) return status;
    m_keys[index].breakdown = breakdown;
    return {};
}

// ---- curve settings --------------------------------------------------------------------

void Curve::setWeighted(bool weighted) {
    if (weighted == m_weighted) return;
    // Switched before the loop because setTangent and computedTangent read m_weighted to work out
    // angles and lengths.
    m_weighted = weighted;
    for (std::size_t index = 0; index < m_keys.size(); ++index) {
        Key& key = m_keys[index];
        for (Side side : {Side::In, Side::Out}) {
            if (key.type(side) != TangentType::Fixed) continue;
            // Only the slope of a Fixed tangent carries over. Its length is derived anew from the
            // key spacing, so switching weights off and on again does not bring back the old ones.
            setTangent(index, side, tangentFromSlope(slopeOf(key.tangent(side)), weighted,
                                                     naturalLength(side, around(index))));
        }
        refresh(index);
    }
}

CurveStatus Curve::setPreInfinity(InfinityType type) {
    if (!isInfinityType(type)) {
        return {CurveError::InvalidType,
                std::to_string(static_cast<int>(type)) + " is not an infinity type"};
    }
    m_preInfinity = type;
    return {};
}

CurveStatus Curve::setPostInfinity(InfinityType type) {
    if (!isInfinityType(type)) {
        return {CurveError::InvalidType,
                std::to_string(static_cast<int>(type)) + " is not an infinity type"};
    }
    m_postInfinity = type;
    return {};
}

TangentType Curve::globalTangentType(Side side) const {
    return side == Side::In ? m_globalIn : m_globalOut;
}

CurveStatus Curve::setGlobalTangentType(Side side, TangentType type) {
    if (!isTangentType(type)) return notATangentType(type);
    // Global has to resolve to something else; allowing it here would let addKey and
    // setTangentType store Global in a key.
    if (type == TangentType::Global) {
        return {CurveError::InvalidType, "the global tangent type must be an actual type"};
    }
    (side == Side::In ? m_globalIn : m_globalOut) = type;
    return {};
}

// ---- evaluation ------------------------------------------------------------------------

double Curve::evaluate(double input) const {
    if (m_keys.empty()) return 0.0;
    if (std::isnan(input)) return input;
    // Strict comparisons, so inputs exactly on the first or last key count as in range.
    if (input < m_keys.front().input) return valueBeyond(Side::In, input);
    if (input > m_keys.back().input) return valueBeyond(Side::Out, input);
    return valueInRange(input);
}

double Curve::slope(double input) const {
    if (m_keys.empty()) return 0.0;
    if (std::isnan(input)) return input;
    if (input < m_keys.front().input) return slopeBeyond(Side::In, input);
    // Unlike evaluate, the last key itself belongs to the outer side here. Slopes are taken
    // towards increasing input, as in segmentIndex, where an input on an inner key selects the
    // segment that starts there.
    if (input >= m_keys.back().input) return slopeBeyond(Side::Out, input);
    return slopeInRange(input);
}

// Equal key values are not enough, since sloped tangents can make the curve bulge between them or
// run off under linear infinity. The comparisons are exact, so tiny differences count as movement.
bool Curve::isStatic() const {
    if (m_keys.empty()) return true;
    const double value = m_keys.front().value;
    for (const Key& key : m_keys) {
        if (key.value != value) return false;
    }
    for (std::size_t k = 0; k + 1 < m_keys.size(); ++k) {
        // A held segment does not follow its tangents, so their slopes say nothing about movement.
        if (holdsValue(m_keys[k].outType)) continue;
        if (slopeOf(m_keys[k].out) != 0.0 || slopeOf(m_keys[k + 1].in) != 0.0) return false;
    }
    if (m_preInfinity == InfinityType::Linear && endSlope(Side::In) != 0.0) return false;
    if (m_postInfinity == InfinityType::Linear && endSlope(Side::Out) != 0.0) return false;
    return true;
}

// Needs at least two keys, or size() - 2 wraps around. With keys at 0, 10 and 20, input 10 finds
// the first later key at 2 and returns 1; input 20 finds none, and 3 - 1 = 2 is cut back to 1, the
// last segment.
std::size_t Curve::segmentIndex(double input) const {
    const auto after = std::upper_bound(m_keys.begin(), m_keys.end(), input, inputBefore);
    const std::size_t firstAfter = static_cast<std::size_t>(after - m_keys.begin());
    return std::min(firstAfter == 0 ? 0 : firstAfter - 1, m_keys.size() - 2);
}

double Curve::valueInRange(double input) const {
    // A lone key has no segment to build.
    if (m_keys.size() == 1) return m_keys.front().value;
    const std::size_t k = segmentIndex(input);
    return valueAt(makeSegment(m_keys[k], m_keys[k + 1], m_weighted), input);
}

double Curve::slopeInRange(double input) const {
    if (m_keys.size() == 1) return 0.0;
    const std::size_t k = segmentIndex(input);
    return slopeAt(makeSegment(m_keys[k], m_keys[k + 1], m_weighted), input);
}

double Curve::valueBeyond(Side side, double input) const {
    const InfinityType type = side == Side::In ? m_preInfinity : m_postInfinity;
    const Key& end = side == Side::In ? m_keys.front() : m_keys.back();
    // One key spans no range to repeat, so a cycling type then falls through to the constant end
    // value.
    if (isCycling(type) && m_keys.size() > 1) {
        // An infinite input has no position within a cycle.
        if (!std::isfinite(input)) return std::numeric_limits<double>::quiet_NaN();
        const CycleMapping mapped =
            mapIntoRange(type, input, pointOf(m_keys.front()), pointOf(m_keys.back()));
        return valueInRange(mapped.input) + mapped.valueOffset;
    }
    if (type == InfinityType::Linear) {
        const double endSlopeHere = endSlope(side);
        // The zero test matters for infinite input, where 0 times infinity would give NaN instead
        // of the end value. On the earlier side the input difference is negative: a first key at
        // 10 with value 5 and slope 2 gives 5 + 2 * (7 - 10) = -1 at input 7.
        if (endSlopeHere != 0.0) return end.value + endSlopeHere * (input - end.input);
    }
    return end.value;
}

double Curve::slopeBeyond(Side side, double input) const {
    const InfinityType type = side == Side::In ? m_preInfinity : m_postInfinity;
    if (isCycling(type) && m_keys.size() > 1) {
        if (!std::isfinite(input)) return std::numeric_limits<double>::quiet_NaN();
        const CycleMapping mapped =
            mapIntoRange(type, input, pointOf(m_keys.front()), pointOf(m_keys.back()));
        // The value offset is constant within a cycle and drops out of the slope, while slopeSign
        // accounts for cycles that run backwards.
        return mapped.slopeSign * slopeInRange(mapped.input);
    }
    return type == InfinityType::Linear ? endSlope(side) : 0.0;
}

// Holding is a property of an out tangent type, so only the last key is tested for it. Callers
// make sure that the curve has keys.
double Curve::endSlope(Side side) const {
    if (side == Side::In) return slopeOf(m_keys.front().in);
    const Key& last = m_keys.back();
    return holdsValue(last.outType) ? 0.0 : slopeOf(last.out);
}

// ---- upkeep ----------------------------------------------------------------------------

CurveStatus Curve::checkIndex(std::size_t index) const {
    if (index < m_keys.size()) return {};
    const std::size_t count = m_keys.size();
    return {CurveError::IndexOutOfRange,
            "key index " + std::to_string(index) + " is out of range: the curve has " +
                std::to_string(count) + (count == 1 ? " key" : " keys")};
}

// At either end of the curve the missing neighbour is left as the struct initialises it.
Neighbourhood Curve::around(std::size_t index) const {
    Neighbourhood n;
    n.key = pointOf(m_keys[index]);
    if (index > 0) n.previous = pointOf(m_keys[index - 1]);
    if (index + 1 < m_keys.size()) n.next = pointOf(m_keys[index + 1]);
    return n;
}

// Works out a tangent for the type passed in, not the key's own, and stores nothing. That lets
// callers ask for a flat or smooth vector on a key that remains Fixed.
TangentVector Curve::computedTangent(std::size_t index, Side side, TangentType type) const {
    const Neighbourhood n = around(index);
    return tangentFromSlope(computedSlope(type, side, n), m_weighted, naturalLength(side, n));
}

// Brings a vector into the form kept in keys: its angle clamped, its length kept with weights and
// set to 1 without. Below the angle limit, (3, 4) stays as it is on a weighted curve and becomes
// (0.6, 0.8) otherwise.
TangentVector Curve::storedTangent(TangentVector tangent) const {
    const double angle = std::clamp(std::atan2(tangent.y, tangent.x), -kMaxAngle, kMaxAngle);
    // A handle split at a point where it has no length still needs a direction and x > 0.
    const double weight =
        m_weighted ? std::max(std::hypot(tangent.x, tangent.y), std::numeric_limits<double>::min())
                   : 1.0;
    return {weight * std::cos(angle), weight * std::sin(angle)};
}

// Inserts into both arrays at the same index but refreshes nothing; callers pass a sorted position
// and update the tangents afterwards.
void Curve::insertAt(std::size_t index, const Key& key) {
    m_keys.insert(m_keys.begin() + static_cast<std::ptrdiff_t>(index), key);
    m_angles.insert(m_angles.begin() + static_cast<std::ptrdiff_t>(index),
                    {angleOf(key.in), angleOf(key.out)});
}

// Keeps the vector and its cached angle in step, so tangents should be written through here. The
// type and the locks are left alone. The side doubles as an array index.
void Curve::setTangent(std::size_t index, Side side, TangentVector tangent) {
    m_keys[index].tangent(side) = tangent;
    m_angles[index][static_cast<std::size_t>(side)] = angleOf(tangent);
}

TangentAngle Curve::angleOf(TangentVector tangent) const {
    const double weight = m_weighted ? std::hypot(tangent.x, tangent.y) : 1.0;
    return {std::atan2(tangent.y, tangent.x), weight};
}

// Recomputes the sides whose type derives them from neighbouring keys; Fixed vectors are the
// user's or an insertion's and stay.
void Curve::refresh(std::size_t index) {
    Key& key = m_keys[index];
    for (Side side : {Side::In, Side::Out}) {
        if (key.type(side) != TangentType::Fixed) {
            setTangent(index, side, computedTangent(index, side, key.type(side)));
        }
    }
}

// A computed tangent looks no further than the adjacent keys, so a moved or new key affects one
// key on each side. The curve must not be empty, or size() - 1 wraps around.
void Curve::refreshAround(std::size_t index) {
    const std::size_t first = index > 0 ? index - 1 : 0;
    const std::size_t last = std::min(index + 1, m_keys.size() - 1);
    for (std::size_t k = first; k <= last; ++k) refresh(k);
}

void Curve::keepTangent(std::size_t index, Side side, TangentVector required) {
    Key& key = m_keys[index];
    // A held segment ignores the out tangent's vector, so the hold itself keeps the shape.
    if (side == Side::Out && holdsValue(key.outType)) return;
    // An automatic type survives if it already yields the required vector, so the key goes on
    // adapting to later edits. Otherwise the side becomes Fixed, at the cost of that.
    if (key.type(side) != TangentType::Fixed && sameTangent(key.tangent(side), required)) return;
    key.type(side) = TangentType::Fixed;
    setTangent(index, side, required);
}

// Shared end of the two tangent setters, which have already checked the values.
void Curve::applyTangent(std::size_t index, Side side, TangentVector tangent) {
    Key& key = m_keys[index];
    setTangent(index, side, storedTangent(tangent));
    key.type(side) = TangentType::Fixed;
    const Side other = opposite(side);
    // A holding type on the other side is left alone, since making it Fixed would end the hold.
    if (!key.tangentsLocked || holdsValue(key.type(other))) return;
    const TangentVector& turned = key.tangent(side);
    const TangentVector& current = key.tangent(other);
    // The other side takes the new direction but keeps its own length. If it was 10 long and the
    // new tangent is (3, 4), the scale is 10 / 5 = 2 and it becomes (6, 8). The divisor is not
    // zero because storedTangent has already given the new tangent a length.
    const double scale =
        (m_weighted ? std::hypot(current.x, current.y) : 1.0) / std::hypot(turned.x, turned.y);
    setTangent(index, other, storedTangent({turned.x * scale, turned.y * scale}));
    key.type(other) = TangentType::Fixed;
}

}  // namespace kthost::anim
