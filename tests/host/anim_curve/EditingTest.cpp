// Editing: inserting keys that keep the curve, finding keys, setting tangents and locks, and
// the refusals that leave a curve untouched.
#include "CurveTesting.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace kthost::anim {
namespace {

using testing::curveThrough;
using testing::expectSameKeys;
using testing::expectSameSamples;
using testing::randomCurve;
using testing::reportedSlope;
using testing::sample;
using TT = TangentType;

double firstInput(const Curve& curve) {
    return curve.keys().front().input;
}
double lastInput(const Curve& curve) {
    return curve.keys().back().input;
}

// ---- inserting keys ---------------------------------------------------------------------

class InsertKey : public ::testing::TestWithParam<bool> {};

TEST_P(InsertKey, BetweenKeysKeepsTheValueAndTheShape) {
    const bool weighted = GetParam();
    std::mt19937 random(3);
    for (unsigned seed = 1; seed <= 30; ++seed) {
        Curve curve = randomCurve(seed, 6, weighted);
        const double from = firstInput(curve) - 1;
        const double to = lastInput(curve) + 1;
        const std::vector<double> before = sample(curve, from, to);
        const double input = std::uniform_real_distribution<double>(
            firstInput(curve) + 0.01, lastInput(curve) - 0.01)(random);
        const double value = curve.evaluate(input);

        const CurveResult<std::size_t> inserted = curve.insertKey(input);
        ASSERT_TRUE(inserted.ok()) << inserted.status().message();
        EXPECT_EQ(curve.numKeys(), 7u);
        EXPECT_EQ(curve.keys()[inserted.value()].value, value);
        EXPECT_EQ(curve.keys()[inserted.value()].inType, TT::Fixed);
        expectSameSamples(before, sample(curve, from, to), 1e-9);
    }
}

TEST_P(InsertKey, BeyondTheKeysKeepsConstantAndLinearInfinity) {
    const bool weighted = GetParam();
    for (InfinityType infinity : {InfinityType::Constant, InfinityType::Linear}) {
        for (unsigned seed = 1; seed <= 10; ++seed) {
            Curve curve = randomCurve(seed, 4, weighted);
            ASSERT_TRUE(curve.setPreInfinity(infinity).ok());
            ASSERT_TRUE(curve.setPostInfinity(infinity).ok());
            const double from = firstInput(curve) - 3;
            const double to = lastInput(curve) + 3;
            const std::vector<double> before = sample(curve, from, to);
            ASSERT_TRUE(curve.insertKey(firstInput(curve) - 1.25).ok());
            ASSERT_TRUE(curve.insertKey(lastInput(curve) + 0.5).ok());
            expectSameSamples(before, sample(curve, from, to), 1e-9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Curves, InsertKey, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Weighted" : "Unweighted"; });

TEST(InsertKeyHeld, IntoAHeldSegmentKeepsTheHold) {
    for (TangentType hold : {TT::Step, TT::StepNext}) {
        Curve curve;
        for (const auto& [input, value] : testing::Points{{0, 0}, {1, 5}, {2, 1}}) {
            ASSERT_TRUE(curve.addKey(input, value, TT::Smooth, hold).ok());
        }
        const std::vector<double> before = sample(curve, -1, 3);
        const std::size_t index = curve.insertKey(0.5).value();
        EXPECT_EQ(curve.keys()[index].outType, hold);
        EXPECT_EQ(curve.keys()[index].value, hold == TT::Step ? 0.0 : 5.0);
        expectSameSamples(before, sample(curve, -1, 3), 0.0);
    }
}

TEST(InsertKeyNeighbours, TangentsThatWouldChangeAreFixedAndOthersKeepTheirType) {
    Curve curve = curveThrough({{0, 0}, {1, 2}, {2, 3}, {3, 0}}, TT::Linear);
    ASSERT_TRUE(curve.setTangentType(2, Side::In, TT::Flat).ok());
    ASSERT_EQ(curve.insertKey(1.5).value(), 2u);
    EXPECT_EQ(curve.keys()[1].inType, TT::Linear);  // still points at key 0
    EXPECT_EQ(curve.keys()[1].outType, TT::Fixed);  // would have turned to the new key
    EXPECT_EQ(curve.keys()[3].inType, TT::Flat);    // flat either way
}

TEST(InsertKeyByValue, AddingAKeyAtTheEvaluatedValueKeepsTheValueThere) {
    // The trail adds keys this way: addKey(t, evaluate(t)) with global tangents.
    for (unsigned seed = 1; seed <= 10; ++seed) {
        Curve curve = randomCurve(seed, 5, seed % 2 == 0);
        const double input = 0.5 * (curve.keys()[1].input + curve.keys()[2].input);
        const double value = curve.evaluate(input);
        ASSERT_TRUE(curve.addKey(input, value).ok());
        EXPECT_EQ(curve.evaluate(input), value);
    }
}

TEST(InsertKeyRefusals, NeedsKeysAFreeInputAndANumber) {
    Curve empty;
    EXPECT_EQ(empty.insertKey(1).status().error(), CurveError::NoKeys);
    EXPECT_EQ(empty.numKeys(), 0u);

    Curve curve = curveThrough({{0, 0}, {1, 1}});
    const Curve original = curve;
    EXPECT_EQ(curve.insertKey(1).status().error(), CurveError::InputTaken);
    EXPECT_EQ(curve.insertKey(std::nan("")).status().error(), CurveError::NotFinite);
    expectSameKeys(original, curve);
}

// ---- finding keys -----------------------------------------------------------------------

TEST(FindKey, ExactlyWithinTheInputResolutionOrClosest) {
    const Curve curve = curveThrough({{0, 0}, {1, 1}, {2.5, 0}});
    EXPECT_EQ(curve.find(1).value(), 1u);
    EXPECT_EQ(curve.find(1 + 1e-12).value(), 1u);
    EXPECT_EQ(curve.find(1 + 1e-6).status().error(), CurveError::NotFound);
    EXPECT_EQ(curve.find(INFINITY).status().error(), CurveError::NotFinite);

    EXPECT_EQ(curve.findClosest(1.75).value(), 1u);  // a tie goes to the earlier key
    EXPECT_EQ(curve.findClosest(1.76).value(), 2u);
    EXPECT_EQ(curve.findClosest(-5).value(), 0u);
    EXPECT_EQ(curve.findClosest(100).value(), 2u);
    EXPECT_EQ(Curve().findClosest(0).status().error(), CurveError::NoKeys);
}

TEST(FindKey, KeysAreKeptInInputOrderWhateverTheOrderOfAdding) {
    Curve curve;
    for (double input : {3.0, -1.0, 2.0, 0.5}) ASSERT_TRUE(curve.addKey(input, input).ok());
    std::vector<double> inputs;
    for (const Key& key : curve.keys()) inputs.push_back(key.input);
    EXPECT_EQ(inputs, (std::vector<double>{-1.0, 0.5, 2.0, 3.0}));
    EXPECT_EQ(curve.find(2.0).value(), 2u);
}

// ---- setting tangents -------------------------------------------------------------------

TEST(SetTangent, FixesItAndTurnsALockedPartnerKeepingItsWeight) {
    Curve curve = curveThrough({{0, 0}, {1, 2}, {3, 1}}, TT::Smooth, true);
    const double outWeight = curve.tangentAngle(1, Side::Out).value().weight;
    ASSERT_TRUE(curve.setTangentAngle(1, Side::In, {0.4, 1.5}).ok());
    const Key key = curve.key(1).value();
    EXPECT_EQ(key.inType, TT::Fixed);
    EXPECT_EQ(key.outType, TT::Fixed);
    EXPECT_NEAR(curve.tangentAngle(1, Side::In).value().weight, 1.5, 1e-12);
    EXPECT_NEAR(curve.tangentAngle(1, Side::Out).value().angle, 0.4, 1e-12);
    EXPECT_NEAR(curve.tangentAngle(1, Side::Out).value().weight, outWeight, 1e-12);
}

TEST(SetTangent, LeavesAnUnlockedOrHeldPartnerAlone) {
    Curve curve = curveThrough({{0, 0}, {1, 2}, {3, 1}}, TT::Smooth);
    ASSERT_TRUE(curve.setTangentsLocked(1, false).ok());
    ASSERT_TRUE(curve.setTangentVector(1, Side::Out, {1, 1}).ok());
    EXPECT_EQ(curve.keys()[1].inType, TT::Smooth);
    EXPECT_NEAR(reportedSlope(curve, 1, Side::Out), 1.0, 1e-12);

    ASSERT_TRUE(curve.setTangentType(2, Side::Out, TT::Step).ok());
    ASSERT_TRUE(curve.setTangentVector(2, Side::In, {1, -2}).ok());
    EXPECT_EQ(curve.keys()[2].outType, TT::Step);
}

TEST(SetTangent, AVerticalTangentIsHeldAtTheSteepestSlope) {
    Curve curve = curveThrough({{0, 0}, {1, 1}});
    ASSERT_TRUE(curve.setTangentVector(0, Side::Out, {0, 2}).ok());
    EXPECT_NEAR(reportedSlope(curve, 0, Side::Out), kMaxSlope, kMaxSlope * 1e-6);
    ASSERT_TRUE(curve.setTangentAngle(1, Side::In, {-1.5707963267948966}).ok());
    EXPECT_NEAR(reportedSlope(curve, 1, Side::In), -kMaxSlope, kMaxSlope * 1e-6);
    EXPECT_TRUE(std::isfinite(curve.evaluate(0.5)));
}

TEST(SetTangent, FixedTypeKeepsTheTangentItHas) {
    Curve curve = curveThrough({{0, 0}, {1, 2}, {3, 1}}, TT::Smooth);
    const TangentVector before = curve.keys()[1].out;
    ASSERT_TRUE(curve.setTangentType(1, Side::Out, TT::Fixed).ok());
    ASSERT_TRUE(curve.setValue(2, 10).ok());
    EXPECT_EQ(curve.keys()[1].out.x, before.x);
    EXPECT_EQ(curve.keys()[1].out.y, before.y);
}

TEST(SetWeighted, GivesNaturalWeightsAndBackToUnitWeightsKeepingAngles) {
    Curve curve = curveThrough({{0, 0}, {2, 0}, {2.5, 1}}, TT::Flat);
    ASSERT_TRUE(curve.setTangentsLocked(1, false).ok());
    ASSERT_TRUE(curve.setTangentAngle(1, Side::Out, {0.3}).ok());
    curve.setWeighted(true);
    EXPECT_NEAR(curve.tangentAngle(0, Side::Out).value().weight, 2.0, 1e-12);  // segment length
    EXPECT_NEAR(curve.tangentAngle(1, Side::In).value().weight, 2.0, 1e-12);
    EXPECT_NEAR(curve.tangentAngle(1, Side::Out).value().angle, 0.3, 1e-12);
    EXPECT_NEAR(curve.tangentAngle(1, Side::Out).value().weight, 0.5 / std::cos(0.3), 1e-12);

    ASSERT_TRUE(curve.setTangentAngle(1, Side::Out, {0.3, 7.0}).ok());
    curve.setWeighted(false);
    EXPECT_EQ(curve.tangentAngle(1, Side::Out).value().weight, 1.0);
    EXPECT_NEAR(curve.tangentAngle(1, Side::Out).value().angle, 0.3, 1e-12);
}

// ---- refusals -------------------------------------------------------------------------

using CurveOperation = std::function<CurveStatus(Curve&, std::size_t)>;

struct IndexedOperation {
    std::string name;
    CurveOperation run;
};

template <class T>
CurveStatus statusOf(const CurveResult<T>& result) {
    return result.status();
}

const std::vector<IndexedOperation>& indexedOperations() {
    static const std::vector<IndexedOperation> operations = {
        {"key", [](Curve& c, std::size_t i) { return statusOf(c.key(i)); }},
        {"removeKey", [](Curve& c, std::size_t i) { return c.removeKey(i); }},
        {"setInput", [](Curve& c, std::size_t i) { return c.setInput(i, 10.0); }},
        {"setValue", [](Curve& c, std::size_t i) { return c.setValue(i, 1.0); }},
        {"setTangentType",
         [](Curve& c, std::size_t i) { return c.setTangentType(i, Side::In, TT::Flat); }},
        {"tangentAngle",
         [](Curve& c, std::size_t i) { return statusOf(c.tangentAngle(i, Side::Out)); }},
        {"setTangentVector",
         [](Curve& c, std::size_t i) {
             return c.setTangentVector(i, Side::Out, {1, 1});
         }},
        {"setTangentAngle",
         [](Curve& c, std::size_t i) {
             return c.setTangentAngle(i, Side::In, {0.5, 1});
         }},
        {"setTangentsLocked",
         [](Curve& c, std::size_t i) { return c.setTangentsLocked(i, false); }},
        {"setWeightsLocked", [](Curve& c, std::size_t i) { return c.setWeightsLocked(i, false); }},
        {"setBreakdown", [](Curve& c, std::size_t i) { return c.setBreakdown(i, true); }},
    };
    return operations;
}

TEST(BadIndex, IsRefusedByEveryKeyOperationAndChangesNothing) {
    const Curve original = curveThrough({{0, 0}, {1, 2}, {3, 1}});
    for (std::size_t index : {std::size_t{3}, std::numeric_limits<std::size_t>::max()}) {
        for (const IndexedOperation& operation : indexedOperations()) {
            Curve curve = original;
            const CurveStatus status = operation.run(curve, index);
            EXPECT_EQ(status.error(), CurveError::IndexOutOfRange) << operation.name;
            EXPECT_NE(status.message().find(std::to_string(index)), std::string::npos)
                << operation.name << ": " << status.message();
            EXPECT_NE(status.message().find("3 keys"), std::string::npos) << status.message();
            expectSameKeys(original, curve);
        }
    }
}

TEST(BadIndex, OnAnEmptyCurveIsRefused) {
    for (const IndexedOperation& operation : indexedOperations()) {
        Curve curve;
        EXPECT_EQ(operation.run(curve, 0).error(), CurveError::IndexOutOfRange) << operation.name;
    }
}

struct BadInputCase {
    std::string name;
    bool weighted;
    CurveOperation run;  // applied to key 1 of (0, 0), (1, 2), (3, 1)
    CurveError expected;
};

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, IsRefusedWithAClearReasonAndChangesNothing) {
    const BadInputCase& c = GetParam();
    Curve curve = curveThrough({{0, 0}, {1, 2}, {3, 1}}, TT::Clamped, c.weighted);
    const Curve original = curve;
    const CurveStatus status = c.run(curve, 1);
    EXPECT_EQ(status.error(), c.expected);
    EXPECT_FALSE(status.message().empty());
    expectSameKeys(original, curve);
    EXPECT_EQ(curve.preInfinity(), original.preInfinity());
    EXPECT_EQ(curve.postInfinity(), original.postInfinity());
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Refusals, BadInput,
    ::testing::Values(
        BadInputCase{"AddAtNaN", false,
                     [](Curve& c, std::size_t) { return statusOf(c.addKey(kNaN, 0)); },
                     CurveError::NotFinite},
        BadInputCase{"AddInfiniteValue", false,
                     [](Curve& c, std::size_t) { return statusOf(c.addKey(5, INFINITY)); },
                     CurveError::NotFinite},
        BadInputCase{"AddOnAKey", false,
                     [](Curve& c, std::size_t) { return statusOf(c.addKey(1, 7)); },
                     CurveError::InputTaken},
        BadInputCase{"AddWithinResolutionOfAKey", false,
                     [](Curve& c, std::size_t) { return statusOf(c.addKey(1 + 1e-12, 7)); },
                     CurveError::InputTaken},
        BadInputCase{"AddWithUnknownType", false,
                     [](Curve& c, std::size_t) {
                         return statusOf(c.addKey(5, 0, static_cast<TangentType>(42)));
                     },
                     CurveError::InvalidType},
        BadInputCase{"SetValueNaN", false,
                     [](Curve& c, std::size_t i) { return c.setValue(i, kNaN); },
                     CurveError::NotFinite},
        BadInputCase{"MoveOntoNeighbour", false,
                     [](Curve& c, std::size_t i) { return c.setInput(i, 3); },
                     CurveError::InputTaken},
        BadInputCase{"MovePastNeighbour", false,
                     [](Curve& c, std::size_t i) { return c.setInput(i, 4); },
                     CurveError::WouldReorder},
        BadInputCase{"MoveToInfinity", false,
                     [](Curve& c, std::size_t i) { return c.setInput(i, -INFINITY); },
                     CurveError::NotFinite},
        BadInputCase{"TangentPointingBackwards", false,
                     [](Curve& c, std::size_t i) {
                         return c.setTangentVector(i, Side::In, {-1, 0});
                     },
                     CurveError::InvalidTangent},
        BadInputCase{"TangentWithoutDirection", false,
                     [](Curve& c, std::size_t i) {
                         return c.setTangentVector(i, Side::In, {0, 0});
                     },
                     CurveError::InvalidTangent},
        BadInputCase{"TangentNaN", false,
                     [](Curve& c, std::size_t i) {
                         return c.setTangentVector(i, Side::In, {1, kNaN});
                     },
                     CurveError::NotFinite},
        BadInputCase{"TangentTooLong", true,
                     [](Curve& c, std::size_t i) {
                         return c.setTangentVector(i, Side::In, {1.5e308, 1.5e308});
                     },
                     CurveError::NotFinite},
        BadInputCase{"AngleBeyondVertical", false,
                     [](Curve& c, std::size_t i) { return c.setTangentAngle(i, Side::Out, {2.0}); },
                     CurveError::InvalidTangent},
        BadInputCase{
            "ZeroWeightOnWeightedCurve", true,
            [](Curve& c, std::size_t i) { return c.setTangentAngle(i, Side::Out, {0.2, 0.0}); },
            CurveError::InvalidTangent},
        BadInputCase{
            "UnknownTangentType", false,
            [](Curve& c,
               std::size_t
                   i) { return c.setTangentType(i, Side::Out, static_cast<TangentType>(-1)); },
            CurveError::InvalidType},
        BadInputCase{
            "UnknownInfinityType", false,
            [](Curve& c, std::size_t) { return c.setPostInfinity(static_cast<InfinityType>(7)); },
            CurveError::InvalidType},
        BadInputCase{"FindNaN", false, [](Curve& c, std::size_t) { return statusOf(c.find(kNaN)); },
                     CurveError::NotFinite},
        BadInputCase{"FindWhereNoKeyIs", false,
                     [](Curve& c, std::size_t) { return statusOf(c.find(2)); },
                     CurveError::NotFound}),
    [](const auto& info) { return info.param.name; });

// ---- reported angles -----------------------------------------------------------------------

// The angle and weight every key reports, against its stored tangent vectors.
void expectAnglesOfStoredTangents(const Curve& curve, const std::string& after) {
    for (std::size_t k = 0; k < curve.numKeys(); ++k) {
        for (Side side : {Side::In, Side::Out}) {
            const TangentVector& t = curve.keys()[k].tangent(side);
            const TangentAngle reported = curve.tangentAngle(k, side).value();
            EXPECT_EQ(reported.angle, std::atan2(t.y, t.x)) << after << ", key " << k;
            EXPECT_EQ(reported.weight, curve.isWeighted() ? std::hypot(t.x, t.y) : 1.0)
                << after << ", key " << k;
        }
    }
}

TEST(ReportedAngles, FollowEveryEditOfKeysAndTangents) {
    const std::vector<std::pair<std::string, std::function<void(Curve&)>>> edits = {
        {"adding a key", [](Curve& c) { c.addKey(2.5, 4.0); }},
        {"adding a fixed key", [](Curve& c) { c.addKey(-1.0, 1.0, TT::Fixed, TT::Fixed); }},
        {"inserting between keys", [](Curve& c) { c.insertKey(0.7); }},
        {"inserting before the keys", [](Curve& c) { c.insertKey(-3.0); }},
        {"inserting after the keys", [](Curve& c) { c.insertKey(40.0); }},
        {"removing a key", [](Curve& c) { c.removeKey(3); }},
        {"moving a key", [](Curve& c) { c.setInput(2, (c.keys()[1].input + c.keys()[2].input) / 2); }},
        {"changing a value", [](Curve& c) { c.setValue(4, -3.0); }},
        {"changing a type", [](Curve& c) { c.setTangentType(1, Side::In, TT::Linear); }},
        {"setting a locked tangent", [](Curve& c) { c.setTangentVector(2, Side::Out, {1.0, 2.0}); }},
        {"setting an angle", [](Curve& c) { c.setTangentAngle(5, Side::In, {0.4, 2.0}); }},
        {"switching weighting", [](Curve& c) { c.setWeighted(!c.isWeighted()); }},
    };
    for (bool weighted : {false, true}) {
        Curve curve = randomCurve(3, 12, weighted);
        for (const auto& [name, edit] : edits) {
            edit(curve);
            expectAnglesOfStoredTangents(curve, name);
        }
        const Curve copy = curve;
        expectAnglesOfStoredTangents(copy, "copying");
    }
}

}  // namespace
}  // namespace kthost::anim
