// A piecewise-linear trail curve for the logic tests: keys with explicit tangents, linear
// between them and constant beyond, editable as the shape's curves are.
#pragma once

#include <trail/logic/TrailSources.h>

#include <iterator>
#include <map>
#include <optional>
#include <vector>

namespace kt::trail {

struct TestKey {
    double value = 0.0;
    KeyTangents tangents;
};

// Linear between keys, constant beyond them; tangents are whatever the test gives.
class TestCurve : public EditableTrailCurve {
  public:
    TestCurve& key(double frame, double value, KeyTangents tangents = {}) {
        keys[frame] = {value, tangents};
        return *this;
    }
    void appendKeys(std::vector<CurveKey>& out) const override {
        for (const auto& [t, k] : keys) out.push_back({t, k.tangents});
    }
    double evaluate(double frame) override {
        if (keys.empty()) return 0.0;
        auto after = keys.lower_bound(frame);
        if (after == keys.begin()) return after->second.value;
        if (after == keys.end()) return std::prev(after)->second.value;
        auto before = std::prev(after);
        const double u = (frame - before->first) / (after->first - before->first);
        return before->second.value + u * (after->second.value - before->second.value);
    }
    std::optional<KeyTangents> tangentsAt(double frame) const override {
        auto found = keys.find(frame);
        if (found == keys.end()) return std::nullopt;
        return found->second.tangents;
    }
    void addKey(double frame, double value) override {
        keys[frame] = {value, addedTangents};
        added.push_back(frame);
    }

    std::optional<double> keyValueAt(double frame) const override {
        auto found = keys.find(frame);
        if (found == keys.end()) return std::nullopt;
        return found->second.value;
    }
    void setKeyValue(double frame, double value) override {
        auto found = keys.find(frame);
        if (found != keys.end()) found->second.value = value;
    }
    void setTangent(double frame, bool inTangent, double angle, double weight) override {
        auto found = keys.find(frame);
        if (found == keys.end()) return;
        KeyTangents& t = found->second.tangents;
        (inTangent ? t.inAngle : t.outAngle) = angle;
        (inTangent ? t.inWeight : t.outWeight) = weight;
    }
    bool removeKey(double frame) override { return keys.erase(frame) > 0; }

    std::map<double, TestKey> keys;
    KeyTangents addedTangents;  // what the curve's global tangent types make of a new key
    std::vector<double> added;
};

inline Matrix4 translation(double x, double y, double z) { return withTranslation(identityMatrix(), {x, y, z}); }

}  // namespace kt::trail
