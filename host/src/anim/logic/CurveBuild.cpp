#include "anim/logic/CurveBuild.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace kthost::anim {

CurveSettings settingsOf(const Curve& curve) {
    return {curve.isWeighted(), curve.preInfinity(), curve.postInfinity()};
}

namespace {

TangentType stored(TangentType type) {
    return type == TangentType::Global ? Key{}.inType : type;
}

void restoreKeyDetails(Curve& curve, std::size_t index, const Key& key) {
    // Unlocked while the fixed sides are set, so neither side turns the other.
    curve.setTangentsLocked(index, false);
    for (Side side : {Side::In, Side::Out})
        if (key.type(side) == TangentType::Fixed)
            curve.setTangentVector(index, side, key.tangent(side));
    curve.setTangentsLocked(index, key.tangentsLocked);
    curve.setWeightsLocked(index, key.weightsLocked);
    curve.setBreakdown(index, key.breakdown);
}

}  // namespace

Curve buildCurve(const CurveSettings& settings, const std::vector<Key>& keys,
                 std::vector<std::size_t>* rejected) {
    Curve curve;
    curve.setWeighted(settings.weighted);
    curve.setPreInfinity(settings.preInfinity);
    curve.setPostInfinity(settings.postInfinity);

    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return keys[a].input < keys[b].input;  // NaN inputs are rejected by addKey below
    });
    // Every key first, so computed tangents see their final neighbours; then the details.
    std::vector<std::pair<std::size_t, const Key*>> placed;
    for (std::size_t position : order) {
        const Key& key = keys[position];
        const auto added =
            curve.addKey(key.input, key.value, stored(key.inType), stored(key.outType));
        if (added.ok()) {
            placed.emplace_back(added.value(), &key);
        } else if (rejected) {
            rejected->push_back(position);
        }
    }
    for (const auto& [index, key] : placed) restoreKeyDetails(curve, index, *key);
    if (rejected) std::sort(rejected->begin(), rejected->end());
    return curve;
}

CurveResult<Curve> withKeysMoved(const Curve& curve, const std::vector<std::size_t>& indices,
                                 const std::vector<double>& inputs, MoveRule rule) {
    if (indices.size() != inputs.size())
        return CurveStatus{CurveError::IndexOutOfRange, "one new input is needed per moved key"};
    std::vector<Key> keys = curve.keys();
    std::vector<bool> moved(keys.size(), false);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= keys.size())
            return CurveStatus{CurveError::IndexOutOfRange,
                               "no key has index " + std::to_string(indices[i])};
        if (moved[indices[i]])
            return CurveStatus{CurveError::IndexOutOfRange,
                               "key " + std::to_string(indices[i]) + " is moved twice"};
        if (!std::isfinite(inputs[i]))
            return CurveStatus{CurveError::NotFinite, "a key's new input must be a finite number"};
        moved[indices[i]] = true;
        keys[indices[i]].input = inputs[i];
    }
    if (rule == MoveRule::KeepOrder)
        for (std::size_t k = 0; k + 1 < keys.size(); ++k)
            if (keys[k].input > keys[k + 1].input)
                return CurveStatus{CurveError::WouldReorder, "moving the keys would take key " +
                                                                 std::to_string(k) +
                                                                 " past a neighbouring key"};
    std::vector<std::size_t> rejected;
    Curve result = buildCurve(settingsOf(curve), keys, &rejected);
    if (!rejected.empty())
        return CurveStatus{CurveError::InputTaken, "two keys would lie at the same input"};
    return result;
}

Curve withInputsScaled(const Curve& curve, double factor,
                       const std::function<double(double)>& rescaled) {
    std::vector<Key> keys = curve.keys();
    for (Key& key : keys) {
        key.input *= factor;
        if (rescaled) key.input = rescaled(key.input);
        key.in.x *= factor;
        key.out.x *= factor;
    }
    return buildCurve(settingsOf(curve), keys);
}

}  // namespace kthost::anim
