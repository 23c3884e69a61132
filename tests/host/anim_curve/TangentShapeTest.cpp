// The shape each tangent type gives a key, on small curves whose slopes are worked out by hand.
#include "CurveTesting.h"

#include <algorithm>
#include <string>

namespace kthost::anim {
namespace {

using testing::curveThrough;
using testing::Points;
using testing::reportedSlope;
using TT = TangentType;

// Secants before / after the middle key, and the spline slope through both neighbours:
const Points kRising = {{0, 0}, {1, 1}, {3, 5}};    // 1 / 2, spline 5/3
const Points kPeak = {{0, 0}, {1, 2}, {3, 1}};      // 2 / -0.5, spline 1/3
const Points kShelf = {{0, 1}, {1, 1}, {2, 3}};     // 0 / 2, spline 1
const Points kSteep = {{0, 0}, {1, 1}, {1.25, 6}};  // 1 / 20, spline 4.8

struct ShapeCase {
    std::string name;
    const Points* points;
    std::size_t key;
    TangentType type;
    double in;
    double out;
};

class TangentShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(TangentShape, GivesTheHandCheckedSlopes) {
    const ShapeCase& c = GetParam();
    const Curve curve = curveThrough(*c.points, c.type);
    EXPECT_NEAR(reportedSlope(curve, c.key, Side::In), c.in, 1e-12);
    EXPECT_NEAR(reportedSlope(curve, c.key, Side::Out), c.out, 1e-12);
    EXPECT_EQ(curve.keys()[c.key].inType, c.type);
}

INSTANTIATE_TEST_SUITE_P(
    MiddleKey, TangentShape,
    ::testing::Values(ShapeCase{"LinearRising", &kRising, 1, TT::Linear, 1, 2},
                      ShapeCase{"LinearPeak", &kPeak, 1, TT::Linear, 2, -0.5},
                      ShapeCase{"FlatRising", &kRising, 1, TT::Flat, 0, 0},
                      ShapeCase{"SmoothRising", &kRising, 1, TT::Smooth, 5.0 / 3, 5.0 / 3},
                      ShapeCase{"SmoothPeak", &kPeak, 1, TT::Smooth, 1.0 / 3, 1.0 / 3},
                      ShapeCase{"SmoothShelf", &kShelf, 1, TT::Smooth, 1, 1},
                      ShapeCase{"ClampedRising", &kRising, 1, TT::Clamped, 5.0 / 3, 5.0 / 3},
                      ShapeCase{"ClampedFlatAtPeak", &kPeak, 1, TT::Clamped, 0, 0},
                      ShapeCase{"ClampedFlatBesideEqual", &kShelf, 1, TT::Clamped, 0, 0},
                      ShapeCase{"ClampedMayOvershoot", &kSteep, 1, TT::Clamped, 4.8, 4.8},
                      ShapeCase{"PlateauRising", &kRising, 1, TT::Plateau, 5.0 / 3, 5.0 / 3},
                      ShapeCase{"PlateauFlatAtPeak", &kPeak, 1, TT::Plateau, 0, 0},
                      ShapeCase{"PlateauFlatBesideEqual", &kShelf, 1, TT::Plateau, 0, 0},
                      ShapeCase{"PlateauHeldWithinNeighbours", &kSteep, 1, TT::Plateau, 3, 3},
                      ShapeCase{"AutoRising", &kRising, 1, TT::Auto, 5.0 / 3, 5.0 / 3},
                      ShapeCase{"AutoFlatAtPeak", &kPeak, 1, TT::Auto, 0, 0},
                      ShapeCase{"AutoHeldWithinNeighbours", &kSteep, 1, TT::Auto, 3, 3},
                      ShapeCase{"SlowTakesShallowerSecant", &kRising, 1, TT::Slow, 1, 1},
                      ShapeCase{"SlowFlatAtPeak", &kPeak, 1, TT::Slow, 0, 0},
                      ShapeCase{"SlowFlatBesideEqual", &kShelf, 1, TT::Slow, 0, 0},
                      ShapeCase{"FastTakesSteeperSecant", &kRising, 1, TT::Fast, 2, 2},
                      ShapeCase{"FastAtPeak", &kPeak, 1, TT::Fast, 2, 2},
                      ShapeCase{"StepIsFlat", &kRising, 1, TT::Step, 0, 0},
                      ShapeCase{"StepNextIsFlat", &kRising, 1, TT::StepNext, 0, 0}),
    [](const auto& info) { return info.param.name; });

// End keys have one neighbour: the inner secant, except Plateau (flat) and Flat.
INSTANTIATE_TEST_SUITE_P(
    EndKeys, TangentShape,
    ::testing::Values(ShapeCase{"LinearFirst", &kRising, 0, TT::Linear, 1, 1},
                      ShapeCase{"LinearLast", &kRising, 2, TT::Linear, 2, 2},
                      ShapeCase{"SmoothFirst", &kRising, 0, TT::Smooth, 1, 1},
                      ShapeCase{"SmoothLast", &kRising, 2, TT::Smooth, 2, 2},
                      ShapeCase{"ClampedLast", &kRising, 2, TT::Clamped, 2, 2},
                      ShapeCase{"ClampedFirstBesideEqual", &kShelf, 0, TT::Clamped, 0, 0},
                      ShapeCase{"PlateauFirst", &kRising, 0, TT::Plateau, 0, 0},
                      ShapeCase{"PlateauLast", &kRising, 2, TT::Plateau, 0, 0},
                      ShapeCase{"AutoLast", &kRising, 2, TT::Auto, 2, 2},
                      ShapeCase{"SlowFirst", &kRising, 0, TT::Slow, 1, 1},
                      ShapeCase{"FastLast", &kRising, 2, TT::Fast, 2, 2}),
    [](const auto& info) { return info.param.name; });

TEST(TangentShapeOfLoneKey, IsFlatForEveryComputedType) {
    for (TangentType type : testing::computedTypes()) {
        const Curve curve = curveThrough({{2, 7}}, type);
        EXPECT_EQ(reportedSlope(curve, 0, Side::In), 0.0);
        EXPECT_EQ(reportedSlope(curve, 0, Side::Out), 0.0);
    }
}

TEST(TangentShapeOnTheCurve, LinearTangentsDrawStraightLinesAndFlatOnesEase) {
    const Curve linear = curveThrough(kRising, TT::Linear);
    EXPECT_NEAR(linear.evaluate(0.5), 0.5, 1e-12);
    EXPECT_NEAR(linear.evaluate(2.5), 4.0, 1e-12);

    const Curve flat = curveThrough(kRising, TT::Flat);
    EXPECT_NEAR(flat.evaluate(0.25), 0.15625, 1e-12);  // 3s^2 - 2s^3 at s = 1/4
    EXPECT_NEAR(flat.evaluate(2.0), 3.0, 1e-12);
}

bool monotonicBetweenKeys(const Curve& curve) {
    const std::vector<Key>& keys = curve.keys();
    for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
        const double direction = keys[k + 1].value >= keys[k].value ? 1.0 : -1.0;
        double previous = keys[k].value;
        for (int i = 1; i <= 200; ++i) {
            const double input = keys[k].input + (keys[k + 1].input - keys[k].input) * i / 200;
            const double value = curve.evaluate(input);
            if ((value - previous) * direction < -1e-12) return false;
            previous = value;
        }
    }
    return true;
}

TEST(TangentShapeOnTheCurve, PlateauAndAutoDoNotOvershootWhereSplineDoes) {
    EXPECT_FALSE(monotonicBetweenKeys(curveThrough(kSteep, TT::Smooth)));
    EXPECT_FALSE(monotonicBetweenKeys(curveThrough(kSteep, TT::Clamped)));
    EXPECT_TRUE(monotonicBetweenKeys(curveThrough(kSteep, TT::Plateau)));
    EXPECT_TRUE(monotonicBetweenKeys(curveThrough(kSteep, TT::Auto)));
}

TEST(TangentShapeOnTheCurve, PlateauAndAutoStayWithinKeyValuesOnRandomCurves) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> gap(0.01, 3.0);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    for (int trial = 0; trial < 50; ++trial) {
        Points points;
        double input = 0.0;
        for (int k = 0; k < 8; ++k) points.push_back({input += gap(random), value(random)});
        for (bool weighted : {false, true}) {
            for (TangentType type : {TT::Plateau, TT::Auto}) {
                const Curve curve = curveThrough(points, type, weighted);
                EXPECT_TRUE(monotonicBetweenKeys(curve))
                    << "trial " << trial << (weighted ? " weighted" : " unweighted");
            }
        }
    }
}

TEST(TangentShapeUpkeep, ComputedTangentsFollowMovedKeysAndFixedOnesStay) {
    Curve curve = curveThrough({{0, 0}, {1, 1}, {2, 0}}, TT::Smooth);
    ASSERT_TRUE(curve.setTangentType(0, Side::Out, TT::Fixed).ok());
    ASSERT_TRUE(curve.setValue(2, 4).ok());
    EXPECT_NEAR(reportedSlope(curve, 1, Side::Out), 2.0, 1e-12);  // (4 - 0) / 2
    EXPECT_NEAR(reportedSlope(curve, 0, Side::In), 1.0, 1e-12);   // secant to key 1
    EXPECT_NEAR(reportedSlope(curve, 0, Side::Out), 1.0, 1e-12);  // fixed where it was

    ASSERT_TRUE(curve.setInput(1, 1.5).ok());
    EXPECT_NEAR(reportedSlope(curve, 2, Side::In), 6.0, 1e-12);  // (4 - 1) / 0.5

    ASSERT_TRUE(curve.removeKey(1).ok());
    EXPECT_NEAR(reportedSlope(curve, 1, Side::In), 2.0, 1e-12);  // now the secant to key 0
}

TEST(TangentShapeUpkeep, GlobalResolvesToTheCurvesGlobalTypes) {
    Curve curve;
    ASSERT_TRUE(curve.setGlobalTangentType(Side::Out, TT::Step).ok());
    curve.addKey(0, 0);
    EXPECT_EQ(curve.keys()[0].inType, TT::Clamped);
    EXPECT_EQ(curve.keys()[0].outType, TT::Step);
    ASSERT_TRUE(curve.setTangentType(0, Side::In, TT::Global).ok());
    EXPECT_EQ(curve.keys()[0].inType, TT::Clamped);
    EXPECT_EQ(curve.setGlobalTangentType(Side::In, TT::Global).error(), CurveError::InvalidType);
}

TEST(TangentShapeUpkeep, FixedStartsAsSplineAndKeepsItsTangent) {
    Curve curve = curveThrough({{0, 0}, {3, 5}}, TT::Clamped);
    ASSERT_EQ(curve.addKey(1, 1, TT::Fixed, TT::Fixed).value(), 1u);
    EXPECT_NEAR(reportedSlope(curve, 1, Side::Out), 5.0 / 3, 1e-12);  // spline when added
    ASSERT_TRUE(curve.setValue(2, -5).ok());
    EXPECT_NEAR(reportedSlope(curve, 1, Side::Out), 5.0 / 3, 1e-12);
}

}  // namespace
}  // namespace kthost::anim
