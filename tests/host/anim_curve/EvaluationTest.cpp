// Evaluation: weighted against unweighted segments, agreement between the reported tangents
// and the evaluated curve, held segments, and the infinity modes.
#include "CurveTesting.h"

#include <string>
#include <tuple>

namespace kthost::anim {
namespace {

using testing::curveThrough;
using testing::Points;
using testing::randomCurve;
using testing::reportedSlope;
using TT = TangentType;

// ---- weighted and unweighted ----------------------------------------------------------

// Flat keys (0, 0) and (1, 1); out and in weight w on a weighted curve.
Curve flatPair(bool weighted, double weight) {
    Curve curve = curveThrough({{0, 0}, {1, 1}}, TT::Flat, weighted);
    EXPECT_TRUE(curve.setTangentAngle(0, Side::Out, {0.0, weight}).ok());
    EXPECT_TRUE(curve.setTangentAngle(1, Side::In, {0.0, weight}).ok());
    return curve;
}

TEST(WeightedEvaluation, FullLengthHandlesGiveTheHandCheckedBezier) {
    // Weight 3 puts both handles a whole segment long: control points (0,0), (1,0), (0,1),
    // (1,1), so input(s) = 3s - 6s^2 + 4s^3 and value(s) = 3s^2 - 2s^3. The input's
    // derivative vanishes at s = 1/2, where the curve stands vertical.
    const Curve curve = flatPair(true, 3.0);
    EXPECT_NEAR(curve.evaluate(0.4375), 0.15625, 1e-12);  // s = 1/4
    EXPECT_NEAR(curve.evaluate(0.5), 0.5, 1e-7);          // s = 1/2
    EXPECT_NEAR(curve.evaluate(0.5625), 0.84375, 1e-12);  // s = 3/4
}

TEST(WeightedEvaluation, HandlesTooLongForTheSegmentAreShortenedToStaySingleValued) {
    // Weight 30 asks for handles ten segments long; shortened by one factor until the input
    // no longer turns back, they end up a segment long, as in the case above.
    const Curve curve = flatPair(true, 30.0);
    EXPECT_NEAR(curve.evaluate(0.4375), 0.15625, 1e-12);
    EXPECT_NEAR(curve.tangentAngle(0, Side::Out).value().weight, 30.0, 1e-12);
}

TEST(WeightedEvaluation, UnweightedCurvesIgnoreWeights) {
    const Curve curve = flatPair(false, 3.0);
    EXPECT_NEAR(curve.evaluate(0.4375), 0.40673828125, 1e-12);  // Hermite: 3s^2 - 2s^3
    EXPECT_EQ(curve.tangentAngle(0, Side::Out).value().weight, 1.0);
    testing::expectSameSamples(testing::sample(flatPair(false, 1.0), 0, 1),
                               testing::sample(curve, 0, 1), 0.0);
}

TEST(WeightedEvaluation, SwitchingToWeightedAndBackKeepsTheShape) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Curve curve = randomCurve(seed, 8, false);
        const double from = curve.keys().front().input;
        const double to = curve.keys().back().input;
        const std::vector<double> unweighted = testing::sample(curve, from, to);
        curve.setWeighted(true);
        testing::expectSameSamples(unweighted, testing::sample(curve, from, to), 1e-9);
        curve.setWeighted(false);
        testing::expectSameSamples(unweighted, testing::sample(curve, from, to), 1e-9);
    }
}

TEST(WeightedEvaluation, MatchesTheBezierOfTheDocumentedControlPoints) {
    // Random weights and angles, handles short enough to be used as given: every point of
    // the Bezier key + out/3, next - in/3 must be what evaluate returns at its input.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> angle(-1.4, 1.4);
    std::uniform_real_distribution<double> reach(0.05, 1.8);
    for (int trial = 0; trial < 50; ++trial) {
        Curve curve = curveThrough({{0.5, 1.0}, {2.5, -2.0}}, TT::Fixed, true);
        const double outAngle = angle(random);
        const double inAngle = angle(random);
        // Handles no longer in input than the segment (length 2) are used as given.
        const double outReach = reach(random);
        const double inReach = reach(random);
        ASSERT_TRUE(
            curve.setTangentAngle(0, Side::Out, {outAngle, 3 * outReach / std::cos(outAngle)})
                .ok());
        ASSERT_TRUE(
            curve.setTangentAngle(1, Side::In, {inAngle, 3 * inReach / std::cos(inAngle)}).ok());
        const double p[4][2] = {{0.5, 1.0},
                                {0.5 + outReach, 1.0 + outReach * std::tan(outAngle)},
                                {2.5 - inReach, -2.0 - inReach * std::tan(inAngle)},
                                {2.5, -2.0}};
        for (double s = 0.0; s <= 1.0; s += 1.0 / 64) {
            const double r = 1 - s;
            const double b[4] = {r * r * r, 3 * r * r * s, 3 * r * s * s, s * s * s};
            const double input = b[0] * p[0][0] + b[1] * p[1][0] + b[2] * p[2][0] + b[3] * p[3][0];
            const double value = b[0] * p[0][1] + b[1] * p[1][1] + b[2] * p[2][1] + b[3] * p[3][1];
            EXPECT_NEAR(curve.evaluate(input), value, 1e-9) << "trial " << trial << " s " << s;
        }
    }
}

// ---- reported tangents against the evaluated curve ------------------------------------

// One-sided second-order differences of the evaluated curve at a key.
double slopeLeaving(const Curve& curve, double input, double h) {
    return (-3 * curve.evaluate(input) + 4 * curve.evaluate(input + h) -
            curve.evaluate(input + 2 * h)) /
           (2 * h);
}
double slopeArriving(const Curve& curve, double input, double h) {
    return (3 * curve.evaluate(input) - 4 * curve.evaluate(input - h) +
            curve.evaluate(input - 2 * h)) /
           (2 * h);
}

class ReportedTangent : public ::testing::TestWithParam<std::tuple<TangentType, bool>> {};

TEST_P(ReportedTangent, IsTheSlopeOfTheEvaluatedCurveAtEachKey) {
    const auto [type, weighted] = GetParam();
    Curve curve = curveThrough({{0.2, 1}, {0.9, 3}, {1.1, -1}, {2.5, 0.5}, {4, 4}}, type, weighted);
    if (type == TT::Fixed) {
        for (std::size_t k = 0; k < curve.numKeys(); ++k) {
            ASSERT_TRUE(curve.setTangentsLocked(k, false).ok());
            ASSERT_TRUE(curve.setTangentAngle(k, Side::In, {0.3 * k - 0.5, 0.4 + 0.1 * k}).ok());
            ASSERT_TRUE(curve.setTangentAngle(k, Side::Out, {0.6 - 0.25 * k, 0.9}).ok());
        }
    }
    const double h = 1e-5;
    for (std::size_t k = 0; k < curve.numKeys(); ++k) {
        const double input = curve.keys()[k].input;
        if (k + 1 < curve.numKeys()) {
            const double expected = reportedSlope(curve, k, Side::Out);
            EXPECT_NEAR(slopeLeaving(curve, input, h), expected,
                        1e-5 * std::max(1.0, std::abs(expected)))
                << "out of key " << k;
            EXPECT_NEAR(curve.slope(input), expected, 1e-9 * std::max(1.0, std::abs(expected)));
        }
        if (k > 0) {
            const double expected = reportedSlope(curve, k, Side::In);
            EXPECT_NEAR(slopeArriving(curve, input, h), expected,
                        1e-5 * std::max(1.0, std::abs(expected)))
                << "into key " << k;
        }
    }
}

TEST_P(ReportedTangent, AngleAndWeightDescribeTheVector) {
    const auto [type, weighted] = GetParam();
    const Curve curve = curveThrough({{0, 0}, {0.5, 2}, {2, 1}}, type, weighted);
    for (std::size_t k = 0; k < curve.numKeys(); ++k) {
        for (Side side : {Side::In, Side::Out}) {
            const TangentVector v = curve.keys()[k].tangent(side);
            const TangentAngle a = curve.tangentAngle(k, side).value();
            EXPECT_GT(v.x, 0.0);
            EXPECT_NEAR(a.angle, std::atan2(v.y, v.x), 1e-15);
            EXPECT_NEAR(a.weight, weighted ? std::hypot(v.x, v.y) : 1.0, 1e-15);
            if (!weighted) {
                EXPECT_NEAR(std::hypot(v.x, v.y), 1.0, 1e-15);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllShapes, ReportedTangent,
                         ::testing::Combine(::testing::Values(TT::Fixed, TT::Linear, TT::Flat,
                                                              TT::Smooth, TT::Slow, TT::Fast,
                                                              TT::Clamped, TT::Plateau, TT::Auto),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return testing::typeName(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "Weighted" : "Unweighted");
                         });

TEST(ReportedTangentFromTrailHandles, ReadsBackTheHandleOffsetThatSetIt) {
    // The trail turns a handle offset b into atan(b / w) at the tangent's own weight w and
    // later draws the handle at tan(angle) * w: the offset must survive the round trip.
    for (bool weighted : {false, true}) {
        Curve curve = curveThrough({{0, 0}, {1, 2}, {2, 1}}, TT::Clamped, weighted);
        for (double offset : {0.75, -3.0, 40.0}) {
            const double weight = curve.tangentAngle(1, Side::In).value().weight;
            ASSERT_TRUE(
                curve.setTangentAngle(1, Side::In, {std::atan(offset / weight), weight}).ok());
            const TangentAngle read = curve.tangentAngle(1, Side::In).value();
            EXPECT_NEAR(std::tan(read.angle) * read.weight, offset, 1e-9 * std::abs(offset));
        }
    }
}

// ---- held segments --------------------------------------------------------------------

struct HeldCase {
    std::string name;
    TangentType inType;
    TangentType outType;
    double input;
    double expected;
};

class HeldSegment : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldSegment, HoldsOrFollowsAsTheOutTypeSays) {
    const HeldCase& c = GetParam();
    Curve curve;
    for (const auto& [input, value] : Points{{0, 0}, {1, 5}, {2, 1}}) {
        ASSERT_TRUE(curve.addKey(input, value, c.inType, c.outType).ok());
    }
    EXPECT_DOUBLE_EQ(curve.evaluate(c.input), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, HeldSegment,
    ::testing::Values(
        HeldCase{"StepAtKey", TT::Linear, TT::Step, 0.0, 0.0},
        HeldCase{"StepHolds", TT::Linear, TT::Step, 0.5, 0.0},
        HeldCase{"StepHoldsToJustBeforeNextKey", TT::Linear, TT::Step, 0.999999, 0.0},
        HeldCase{"StepReachesNextKey", TT::Linear, TT::Step, 1.0, 5.0},
        HeldCase{"StepHoldsNextSegment", TT::Linear, TT::Step, 1.5, 5.0},
        HeldCase{"StepLastKey", TT::Linear, TT::Step, 2.0, 1.0},
        HeldCase{"StepNextAtKey", TT::Linear, TT::StepNext, 0.0, 0.0},
        HeldCase{"StepNextJumpsRightAfterKey", TT::Linear, TT::StepNext, 0.000001, 5.0},
        HeldCase{"StepNextAtNextKey", TT::Linear, TT::StepNext, 1.0, 5.0},
        HeldCase{"StepNextNextSegment", TT::Linear, TT::StepNext, 1.5, 1.0},
        // An in-tangent of type step only flattens: Hermite with slopes 5 and 0 at s = 1/2.
        HeldCase{"StepInTangentDoesNotHold", TT::Step, TT::Linear, 0.5, 3.125}),
    [](const auto& info) { return info.param.name; });

TEST(HeldSegmentInfinity, LinearInfinityAfterAHeldKeyIsFlat) {
    Curve curve = curveThrough({{0, 0}, {1, 5}, {2, 1}}, TT::Linear);
    ASSERT_TRUE(curve.setPostInfinity(InfinityType::Linear).ok());
    EXPECT_DOUBLE_EQ(curve.evaluate(3), -3.0);  // along the last secant, -4 per unit
    ASSERT_TRUE(curve.setTangentType(2, Side::Out, TT::Step).ok());
    EXPECT_DOUBLE_EQ(curve.evaluate(3), 1.0);
    EXPECT_EQ(curve.slope(3), 0.0);
}

// ---- infinity -------------------------------------------------------------------------

struct InfinityCase {
    std::string name;
    InfinityType type;
    double input;
    double value;
    double slope;
};

class Infinity : public ::testing::TestWithParam<InfinityCase> {};

TEST_P(Infinity, ContinuesTheKeyedRange) {
    // Keys (1, 0) and (3, 2) with linear tangents: inside, value = input - 1, slope 1.
    const InfinityCase& c = GetParam();
    Curve curve = curveThrough({{1, 0}, {3, 2}}, TT::Linear);
    ASSERT_TRUE(curve.setPreInfinity(c.type).ok());
    ASSERT_TRUE(curve.setPostInfinity(c.type).ok());
    EXPECT_NEAR(curve.evaluate(c.input), c.value, 1e-12);
    EXPECT_NEAR(curve.slope(c.input), c.slope, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Infinity,
    ::testing::Values(
        InfinityCase{"ConstantBefore", InfinityType::Constant, 0, 0, 0},
        InfinityCase{"ConstantAfter", InfinityType::Constant, 5, 2, 0},
        InfinityCase{"LinearBefore", InfinityType::Linear, -1, -2, 1},
        InfinityCase{"LinearAfter", InfinityType::Linear, 5, 4, 1},
        InfinityCase{"CycleAfter", InfinityType::Cycle, 4, 1, 1},
        InfinityCase{"CycleWholePeriodsOnFirstKey", InfinityType::Cycle, 5, 0, 1},
        InfinityCase{"CycleBefore", InfinityType::Cycle, -0.5, 0.5, 1},
        InfinityCase{"CycleFarAway", InfinityType::Cycle, 1e12 + 1.5, 0.5, 1},
        InfinityCase{"CycleRelativeAfter", InfinityType::CycleRelative, 4, 3, 1},
        InfinityCase{"CycleRelativeTwoPeriods", InfinityType::CycleRelative, 5, 4, 1},
        InfinityCase{"CycleRelativeBefore", InfinityType::CycleRelative, -0.5, -1.5, 1},
        InfinityCase{"OscillateMirroredAfter", InfinityType::Oscillate, 4, 1, -1},
        InfinityCase{"OscillateMirroredLater", InfinityType::Oscillate, 4.5, 0.5, -1},
        InfinityCase{"OscillateForwardAgain", InfinityType::Oscillate, 5.5, 0.5, 1},
        InfinityCase{"OscillateMirroredBefore", InfinityType::Oscillate, -0.5, 1.5, -1}),
    [](const auto& info) { return info.param.name; });

TEST(InfinityEdges, LinearFollowsTheEndTangentNotTheSecant) {
    Curve curve = curveThrough({{1, 0}, {3, 2}}, TT::Linear);
    ASSERT_TRUE(curve.setPostInfinity(InfinityType::Linear).ok());
    ASSERT_TRUE(curve.setPreInfinity(InfinityType::Linear).ok());
    ASSERT_TRUE(curve.setTangentAngle(1, Side::Out, {std::atan(3.0)}).ok());
    ASSERT_TRUE(curve.setTangentAngle(0, Side::In, {0.0}).ok());
    EXPECT_NEAR(curve.evaluate(5), 8.0, 1e-9);
    EXPECT_NEAR(curve.evaluate(-1), 0.0, 1e-12);
}

TEST(InfinityEdges, ALoneKeyCyclesAsAConstant) {
    Curve curve = curveThrough({{2, 7}}, TT::Linear);
    for (InfinityType type :
         {InfinityType::Cycle, InfinityType::CycleRelative, InfinityType::Oscillate}) {
        ASSERT_TRUE(curve.setPostInfinity(type).ok());
        EXPECT_EQ(curve.evaluate(10), 7.0);
    }
}

TEST(InfinityEdges, OutsideNumbersGiveDefinedResults) {
    Curve curve = curveThrough({{1, 0}, {3, 2}}, TT::Linear);
    EXPECT_TRUE(std::isnan(curve.evaluate(std::nan(""))));
    EXPECT_EQ(curve.evaluate(INFINITY), 2.0);
    ASSERT_TRUE(curve.setPostInfinity(InfinityType::Cycle).ok());
    EXPECT_TRUE(std::isnan(curve.evaluate(INFINITY)));
    EXPECT_EQ(Curve().evaluate(3.0), 0.0);
    EXPECT_EQ(curve.setPreInfinity(static_cast<InfinityType>(2)).error(), CurveError::InvalidType);
    EXPECT_EQ(curve.preInfinity(), InfinityType::Constant);
}

// ---- static curves --------------------------------------------------------------------

TEST(StaticCurve, IsStaticOnlyWhenEveryInputGivesTheSameValue) {
    EXPECT_TRUE(Curve().isStatic());
    EXPECT_TRUE(curveThrough({{0, 2}, {1, 2}, {3, 2}}, TT::Smooth).isStatic());
    EXPECT_TRUE(curveThrough({{0, 2}, {1, 2}}, TT::Step).isStatic());
    EXPECT_FALSE(curveThrough({{0, 2}, {1, 2.5}}, TT::Flat).isStatic());
    EXPECT_FALSE(curveThrough({{0, 2}, {1, 5}}, TT::Step).isStatic());

    Curve bulging = curveThrough({{0, 2}, {1, 2}}, TT::Flat);
    ASSERT_TRUE(bulging.setTangentAngle(0, Side::Out, {0.5}).ok());
    EXPECT_FALSE(bulging.isStatic());

    Curve tilted = curveThrough({{0, 2}}, TT::Flat);
    ASSERT_TRUE(tilted.setTangentAngle(0, Side::Out, {0.5}).ok());
    EXPECT_TRUE(tilted.isStatic());  // constant infinity ignores the tangent
    ASSERT_TRUE(tilted.setPostInfinity(InfinityType::Linear).ok());
    EXPECT_FALSE(tilted.isStatic());
}

}  // namespace
}  // namespace kthost::anim
