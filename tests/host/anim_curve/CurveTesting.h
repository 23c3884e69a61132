// Helpers shared by the animation-curve tests: curves from point lists, random curves from a
// seed, sampling, and key-by-key comparison.
#pragma once

#include <anim/curve/Curve.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kthost::anim::testing {

using Points = std::vector<std::pair<double, double>>;

/// A curve through `points`, every tangent of `type`.
inline Curve curveThrough(const Points& points, TangentType type = TangentType::Clamped,
                          bool weighted = false) {
    Curve curve;
    curve.setWeighted(weighted);
    for (const auto& [input, value] : points) {
        EXPECT_TRUE(curve.addKey(input, value, type, type).ok());
    }
    return curve;
}

/// Slope of a tangent as the API reports it: tan(angle).
inline double reportedSlope(const Curve& curve, std::size_t index, Side side) {
    return std::tan(curve.tangentAngle(index, side).value().angle);
}

/// A tangent type's name, for naming test cases.
inline std::string typeName(TangentType type) {
    static const char* const names[] = {"Global",  "Fixed",   "Linear",   "Flat",
                                        "Smooth",  "Step",    "Slow",     "Fast",
                                        "Clamped", "Plateau", "StepNext", "Auto"};
    return names[static_cast<int>(type)];
}

/// Tangent types whose shape comes from the neighbouring keys.
inline const std::vector<TangentType>& computedTypes() {
    static const std::vector<TangentType> types = {
        TangentType::Linear, TangentType::Flat,    TangentType::Smooth,  TangentType::Slow,
        TangentType::Fast,   TangentType::Clamped, TangentType::Plateau, TangentType::Auto};
    return types;
}

/// A curve of `count` keys with uneven spacing and values, mixed computed types and some
/// Fixed tangents at random angles; the same seed gives the same curve.
inline Curve randomCurve(unsigned seed, std::size_t count, bool weighted) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> gap(0.2, 2.0);
    std::uniform_real_distribution<double> value(-5.0, 5.0);
    std::uniform_real_distribution<double> angle(-1.2, 1.2);
    std::uniform_int_distribution<std::size_t> pick(0, computedTypes().size());
    Curve curve;
    curve.setWeighted(weighted);
    double input = gap(random);
    for (std::size_t k = 0; k < count; ++k, input += gap(random)) {
        const std::size_t choice = pick(random);
        const bool fixed = choice == computedTypes().size();
        const TangentType type = fixed ? TangentType::Fixed : computedTypes()[choice];
        const std::size_t index = curve.addKey(input, value(random), type, type).value();
        if (fixed) {
            EXPECT_TRUE(curve.setTangentAngle(index, Side::Out, {angle(random)}).ok());
        }
    }
    return curve;
}

/// The curve's values at `count` evenly spaced inputs over [from, to].
inline std::vector<double> sample(const Curve& curve, double from, double to, int count = 400) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(curve.evaluate(from + (to - from) * i / (count - 1)));
    return values;
}

/// Expects two sample lists to agree within `tolerance`, relative above 1.
inline void expectSameSamples(const std::vector<double>& expected,
                              const std::vector<double>& actual, double tolerance) {
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance * std::max(1.0, std::abs(expected[i])))
            << "at sample " << i;
    }
}

/// Expects two curves to hold the same keys, field by field.
inline void expectSameKeys(const Curve& expected, const Curve& actual) {
    ASSERT_EQ(expected.numKeys(), actual.numKeys());
    for (std::size_t i = 0; i < expected.numKeys(); ++i) {
        const Key& a = expected.keys()[i];
        const Key& b = actual.keys()[i];
        EXPECT_EQ(a.input, b.input) << "key " << i;
        EXPECT_EQ(a.value, b.value) << "key " << i;
        EXPECT_EQ(a.inType, b.inType) << "key " << i;
        EXPECT_EQ(a.outType, b.outType) << "key " << i;
        EXPECT_EQ(a.in.x, b.in.x) << "key " << i;
        EXPECT_EQ(a.in.y, b.in.y) << "key " << i;
        EXPECT_EQ(a.out.x, b.out.x) << "key " << i;
        EXPECT_EQ(a.out.y, b.out.y) << "key " << i;
        EXPECT_EQ(a.tangentsLocked, b.tangentsLocked) << "key " << i;
        EXPECT_EQ(a.weightsLocked, b.weightsLocked) << "key " << i;
        EXPECT_EQ(a.breakdown, b.breakdown) << "key " << i;
    }
}

}  // namespace kthost::anim::testing
