// The host-free pieces behind the key commands: ranges, moving keys, rebuilding curves.
#include <anim/logic/CurveBuild.h>
#include <anim/logic/KeyRanges.h>
#include <anim/logic/TangentNames.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kthost::anim {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

Curve threeKeys() {
    Curve c;
    c.addKey(1, 0, TangentType::Smooth, TangentType::Smooth);
    c.addKey(2, 5, TangentType::Fixed, TangentType::Step);
    c.addKey(4, 1, TangentType::Linear, TangentType::Clamped);
    c.setTangentsLocked(1, false);
    c.setTangentVector(1, Side::In, {1, 3});
    c.setBreakdown(2, true);
    return c;
}

void expectSameCurve(const Curve& a, const Curve& b, double inputScale = 1) {
    ASSERT_EQ(a.numKeys(), b.numKeys());
    for (double x = -1; x <= 6; x += 0.125)
        EXPECT_NEAR(a.evaluate(x), b.evaluate(x * inputScale), 1e-9) << x;
}

}  // namespace

TEST(KeyRanges, ParseTheWaysMelWritesThem) {
    struct Case {
        const char* text;
        double low, high;
    } cases[] = {
        {"10", 10, 10},     {"10:20", 10, 20},     {":20", -kInf, 20}, {"10:", 10, kInf},
        {":", -kInf, kInf}, {"(-5:2.5)", -5, 2.5}, {" 3 : 4 ", 3, 4},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto range = parseInputRange(c.text, error);
        ASSERT_TRUE(range) << c.text << ": " << error;
        EXPECT_EQ(range->low, c.low) << c.text;
        EXPECT_EQ(range->high, c.high) << c.text;
    }
    for (const char* bad : {"", "a", "1:2:3", "5:1", "1e999", "nan", "1;2"}) {
        std::string error;
        EXPECT_FALSE(parseInputRange(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(KeyRanges, IndexRangesAreWholeNumbersFromZero) {
    struct Case {
        const char* text;
        std::size_t first, last;
    } cases[] = {
        {"3", 3, 3},
        {"(1:4)", 1, 4},
        {"2:", 2, std::numeric_limits<std::size_t>::max()},
        {":1", 0, 1},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto range = parseIndexRange(c.text, error);
        ASSERT_TRUE(range) << c.text << ": " << error;
        EXPECT_EQ(range->first, c.first) << c.text;
        EXPECT_EQ(range->last, c.last) << c.text;
    }
    for (const char* bad : {"-1", "1.5", "4:2", "x", "99999999999999999999999"}) {
        std::string error;
        EXPECT_FALSE(parseIndexRange(bad, error)) << bad;
    }
}

TEST(KeyRanges, ASingleInputSelectsWithinTheInputResolution) {
    const InputRange ten{10.0 / 24, 10.0 / 24};
    EXPECT_TRUE(ten.contains(10.0 / 24));
    EXPECT_TRUE(ten.contains(0.4166666666666667 + 1e-12));
    EXPECT_FALSE(ten.contains(10.01 / 24));
}

TEST(CurveBuild, RebuildingKeepsEveryKeyDetail) {
    const Curve original = threeKeys();
    const Curve rebuilt =
        buildCurve(settingsOf(original), {original.keys().rbegin(), original.keys().rend()});
    expectSameCurve(original, rebuilt);
    for (std::size_t k = 0; k < 3; ++k) {
        const Key& a = original.keys()[k];
        const Key& b = rebuilt.keys()[k];
        EXPECT_EQ(a.inType, b.inType);
        EXPECT_EQ(a.outType, b.outType);
        EXPECT_EQ(a.tangentsLocked, b.tangentsLocked);
        EXPECT_EQ(a.breakdown, b.breakdown);
        EXPECT_DOUBLE_EQ(a.in.y / a.in.x, b.in.y / b.in.x);
    }
}

TEST(CurveBuild, RepeatedAndNonFiniteInputsAreRejected) {
    std::vector<Key> keys(4);
    keys[0].input = 1;
    keys[1].input = 1 + 1e-12;  // the same input at the model's resolution
    keys[2].input = std::nan("");
    keys[3].input = 2;
    keys[3].inType = TangentType::Global;  // never stored: read as the default
    std::vector<std::size_t> rejected;
    const Curve c = buildCurve({}, keys, &rejected);
    EXPECT_EQ(c.numKeys(), 2u);
    EXPECT_EQ(rejected, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(c.keys()[1].inType, TangentType::Clamped);
}

TEST(CurveBuild, MovedKeysKeepTheirValuesAndOnlyPassOthersWhenAllowed) {
    const Curve c = threeKeys();
    auto moved = withKeysMoved(c, {0}, {3}, MoveRule::PassOver);
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(moved.value().keys()[1].input, 3);
    EXPECT_EQ(moved.value().keys()[1].value, 0);
    EXPECT_EQ(withKeysMoved(c, {0}, {3}, MoveRule::KeepOrder).status().error(),
              CurveError::WouldReorder);
    EXPECT_EQ(withKeysMoved(c, {0}, {2}, MoveRule::PassOver).status().error(),
              CurveError::InputTaken);
    EXPECT_EQ(withKeysMoved(c, {0, 1}, {5, 6}, MoveRule::KeepOrder).status().error(),
              CurveError::WouldReorder);
    EXPECT_TRUE(withKeysMoved(c, {1, 2}, {5, 6}, MoveRule::KeepOrder).ok());  // together
    EXPECT_EQ(withKeysMoved(c, {0, 0}, {1, 2}, MoveRule::PassOver).status().error(),
              CurveError::IndexOutOfRange);
    EXPECT_EQ(withKeysMoved(c, {7}, {1}, MoveRule::PassOver).status().error(),
              CurveError::IndexOutOfRange);
}

TEST(CurveBuild, ScaledInputsKeepTheShapeAlongTheScaledAxis) {
    for (bool weighted : {false, true}) {
        Curve c = threeKeys();
        c.setWeighted(weighted);
        expectSameCurve(c, withInputsScaled(c, 1.25), 1.25);
    }
}

TEST(TangentNames, EveryNamedTypeRoundTrips) {
    for (int t = static_cast<int>(TangentType::Fixed); t <= static_cast<int>(TangentType::Auto);
         ++t) {
        const auto type = static_cast<TangentType>(t);
        EXPECT_EQ(tangentTypeNamed(tangentTypeName(type)), type) << t;
    }
    EXPECT_EQ(tangentTypeNamed("spline"), TangentType::Smooth);
    EXPECT_FALSE(tangentTypeNamed("global"));
    EXPECT_FALSE(tangentTypeNamed("Linear"));
}

}  // namespace kthost::anim
