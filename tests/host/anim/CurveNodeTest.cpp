// Curve nodes as the scene sees them: shapes through the node's output, weighting, tangents
// in user-interface units, and keys kept in storable attributes.
#include "AnimTesting.h"

#include <anim/curve/Curve.h>

#include <maya/MAngle.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MIntArray.h>

#include <cmath>

namespace kttest {

namespace {
constexpr double kTolerance = 1e-9;
}  // namespace

// n.a keyed 1 → 0, 11 → 10, 21 → 0 (clamped tangents), through the curve n_a.
class CurveNodeTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        keyableNode("n");
        mel("setKeyframe -t 1 -v 0 n.a; setKeyframe -t 11 -v 10 n.a; setKeyframe -t 21 -v 0 n.a;");
    }
};

TEST_F(CurveNodeTest, EachTangentTypeShapesTheOutput) {
    struct Case {
        const char* type;
        double frame;
        double expected;
    } cases[] = {
        {"linear", 6, 5},      {"linear", 16, 5},
        {"linear", 13.5, 7.5}, {"step", 6, 0},
        {"step", 10.9, 0},     {"step", 16, 10},
        {"stepnext", 6, 10},   {"stepnext", 16, 0},
        {"stepnext", 1, 0},    {"flat", 6, 5},
        {"flat", 11, 10},      {"flat", 3.5, 1.5625},  // 10 (3t² − 2t³) at t = 1/4
    };
    for (const Case& c : cases) {
        mel(std::string("keyTangent -itt ") + c.type + " -ott " + c.type + " n.a;");
        EXPECT_NEAR(at("n.a", c.frame), c.expected, kTolerance) << c.type << " at " << c.frame;
        EXPECT_EQ(strings("keyTangent -q -ott n.a")[1], c.type);
    }
}

// The computed types have no short closed form: the node must agree with the curve model
// evaluated on the same keys in seconds.
TEST_F(CurveNodeTest, ComputedTypesMatchTheModelInSeconds) {
    using kthost::anim::TangentType;
    const std::pair<const char*, TangentType> types[] = {
        {"spline", TangentType::Smooth},   {"clamped", TangentType::Clamped},
        {"plateau", TangentType::Plateau}, {"auto", TangentType::Auto},
        {"slow", TangentType::Slow},       {"fast", TangentType::Fast},
    };
    mel("setKeyframe -t 15 -v 9 n.a;");  // an uneven neighbour, so the types differ
    for (const auto& [name, type] : types) {
        mel(std::string("keyTangent -itt ") + name + " -ott " + name + " n.a;");
        kthost::anim::Curve model;
        for (auto [frame, value] : {std::pair{1.0, 0.0}, {11.0, 10.0}, {15.0, 9.0}, {21.0, 0.0}})
            model.addKey(frame / 24.0, value, type, type);
        for (double frame : {-2.0, 3.0, 8.25, 12.0, 14.5, 18.0, 30.0})
            EXPECT_NEAR(at("n.a", frame), model.evaluate(frame / 24.0), kTolerance)
                << name << " " << frame;
    }
}

TEST_F(CurveNodeTest, WeightingKeepsTheShapeUntilAWeightChanges) {
    const double frames[] = {2.5, 6, 9.5, 14, 19};
    std::vector<double> before;
    for (double f : frames) before.push_back(at("n.a", f));
    mel("keyTangent -wt 1 n.a;");
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(at("n.a", frames[i]), before[i], 1e-9);
    EXPECT_EQ(num("keyTangent -q -wt n.a"), 1);

    // A heavier out-handle on the first key keeps the segment on its tangent line longer.
    mel("keyTangent -index 0 -oa 60 n.a;");
    const double line = 2 * std::tan(60 * std::acos(-1.0) / 180);  // two frames along it
    const double light = at("n.a", 3);
    mel("keyTangent -index 0 -ow 40 n.a;");
    EXPECT_LT(std::fabs(at("n.a", 3) - line), 0.5 * std::fabs(light - line));
    EXPECT_NEAR(num("keyTangent -q -index 0 -ow n.a"), 40, 1e-9);
    EXPECT_NEAR(num("keyTangent -q -index 0 -oa n.a"), 60, 1e-9);

    // On an unweighted curve the same weight means nothing.
    mel("keyTangent -wt 0 n.a; keyTangent -index 0 -oa 60 n.a;");
    const double unweighted = at("n.a", 3);
    mel("keyTangent -index 0 -ow 5 n.a;");
    EXPECT_NEAR(at("n.a", 3), unweighted, kTolerance);
    EXPECT_EQ(num("keyTangent -q -index 0 -ow n.a"), 1);
}

// tan(angle) is the slope of the output in UI units (UI value per frame of the UI time
// unit), and on a weighted curve a computed tangent reaches along the time axis as far as
// its neighbouring key.
TEST_F(CurveNodeTest, TangentAngleAndWeightAgreeWithEvaluation) {
    struct Case {
        const char* linear;
        const char* time;
        const char* angle;
    } cases[] = {{"cm", "film", "deg"}, {"mm", "ntsc", "deg"}, {"in", "pal", "rad"}};
    for (const Case& c : cases) {
        mel(std::string("currentUnit -l ") + c.linear + " -t " + c.time + " -a " + c.angle + ";");
        mel("if (`objExists n_c`) delete n_c; setKeyframe -t 1 -v 0 n.c; setKeyframe -t 11 -v 10 "
            "n.c;"
            "setKeyframe -t 16 -v 4 n.c; keyTangent -wt 1 n.c;");
        MFnAnimCurve fn = curve("n_c");
        SCOPED_TRACE(std::string(c.linear) + " " + c.time);
        for (unsigned int key : {0u, 1u}) {
            MAngle angle;
            double weight = 0;
            ASSERT_TRUE(fn.getTangent(key, angle, weight, false));
            const double frame = key == 0 ? 1 : 11, next = key == 0 ? 11 : 16;
            const double h = 1e-4;
            const double slope = (at("n.c", frame + h) - at("n.c", frame)) / h;
            EXPECT_NEAR(std::tan(angle.asRadians()), slope, 1e-3 * std::max(1.0, std::fabs(slope)))
                << c.linear << " " << c.time << " key " << key;
            EXPECT_NEAR(weight * std::cos(angle.asRadians()), next - frame, 1e-9) << c.linear;
        }
        // A tangent set in UI units reads back the same and gives the curve that slope.
        ASSERT_TRUE(fn.setTangent(0, MAngle(0.5, MAngle::kRadians), 4.0, false));
        MAngle angle;
        double weight = 0;
        fn.getTangent(0, angle, weight, false);
        EXPECT_NEAR(angle.asRadians(), 0.5, 1e-12);
        EXPECT_NEAR(weight, 4.0, 1e-12);
        EXPECT_NEAR((at("n.c", 1 + 1e-5) - at("n.c", 1)) / 1e-5, std::tan(0.5), 1e-3) << c.linear;
    }
}

// Angles once read are not kept past a change of the units or of the keys.
TEST_F(CurveNodeTest, TangentAnglesFollowUnitsAndEditsAfterBeingRead) {
    mel("setKeyframe -t 1 -v 0 n.c; setKeyframe -t 11 -v 10 n.c;"
        "keyTangent -itt linear -ott linear n.c;");
    MFnAnimCurve fn = curve("n_c");
    const auto slope = [&] {
        MAngle angle;
        double weight = 0;
        EXPECT_TRUE(fn.getTangent(0, angle, weight, false));
        return std::tan(angle.asRadians());
    };
    EXPECT_NEAR(slope(), 1.0, 1e-12);  // 10 cm over 10 frames
    mel("currentUnit -l mm;");
    EXPECT_NEAR(slope(), 10.0, 1e-9);
    mel("keyframe -t 11 -e -vc 50 n.c;");  // 50 mm
    EXPECT_NEAR(slope(), 5.0, 1e-9);
    mel("currentUnit -l cm; currentUnit -t pal;");  // the keys keep their frames
    EXPECT_NEAR(slope(), 0.5, 1e-9);
    mel("currentUnit -t film;");
}

TEST_F(CurveNodeTest, AddingAKeyKeepsTheValueThere) {
    mel("keyTangent -itt spline -ott spline n.a;");
    MFnAnimCurve fn = curve("n_a");
    fn.setPreInfinityType(MFnAnimCurve::kLinear);
    fn.setPostInfinityType(MFnAnimCurve::kCycle);
    for (double frame : {3.5, 6.0, 17.25, 30.0, -4.0}) {
        const double before = at("n.a", frame);
        const int keys = static_cast<int>(num("keyframe -q -kc n.a"));
        mel("setKeyframe -t " + std::to_string(frame) + " n.a;");
        EXPECT_NEAR(at("n.a", frame), before, kTolerance) << frame;
        EXPECT_EQ(num("keyframe -q -kc n.a"), keys + 1) << frame;
    }
}

// What a scene file stores: every storable attribute of the curve, element by element, set
// again on a new node of the same type, gives the same curve.
TEST_F(CurveNodeTest, KeysSurviveTheTripThroughStorableAttributes) {
    mel("keyTangent -wt 1 n.a; keyTangent -index 0 -ott step n.a;"
        "keyTangent -index 1 -l 0 n.a; keyTangent -index 1 -ia 20 -iw 7 n.a;"
        "keyTangent -index 2 -wl 0 n.a; setKeyframe -t 16 -bd 1 n.a;");
    MFnAnimCurve source = curve("n_a");
    source.setPostInfinityType(MFnAnimCurve::kOscillate);
    EXPECT_EQ(strings("getAttr n_a.ktv[1]"), (std::vector<std::string>{"11", "10"}));
    EXPECT_EQ(num("getAttr n_a.kot[0]"), MFnAnimCurve::kTangentStep);

    mel("createNode -n copy animCurveTU;");
    MFnDependencyNode from(node("n_a"));
    for (unsigned int i = 0; i < from.attributeCount(); ++i) {
        MFnAttribute attribute(from.attribute(i));
        MPlug p = from.findPlug(from.attribute(i));
        if (!attribute.isStorable() || p.isChild() || !p.isArray()) {
            if (attribute.isStorable() && !p.isChild() && !p.isCompound() && !p.isArray())
                mel("setAttr copy." + std::string(attribute.name().asChar()) + " " +
                    std::to_string(p.asDouble()) + ";");
            continue;
        }
        MIntArray indices;
        p.getExistingArrayAttributeIndices(indices);
        for (int index : indices) {
            const std::string element =
                std::string(attribute.name().asChar()) + "[" + std::to_string(index) + "]";
            std::string values;
            for (const std::string& v : strings("getAttr n_a." + element)) values += " " + v;
            mel("setAttr copy." + element + values + ";");
        }
    }
    MFnAnimCurve copy = curve("copy");
    ASSERT_EQ(copy.numKeys(), source.numKeys());
    EXPECT_TRUE(copy.isWeighted());
    EXPECT_EQ(copy.postInfinityType(), MFnAnimCurve::kOscillate);
    for (unsigned int k = 0; k < source.numKeys(); ++k) {
        EXPECT_EQ(copy.time(k), source.time(k));
        EXPECT_EQ(copy.value(k), source.value(k));
        EXPECT_EQ(copy.inTangentType(k), source.inTangentType(k)) << k;
        EXPECT_EQ(copy.outTangentType(k), source.outTangentType(k)) << k;
        EXPECT_EQ(copy.tangentsLocked(k), source.tangentsLocked(k)) << k;
        EXPECT_EQ(copy.weightsLocked(k), source.weightsLocked(k)) << k;
        EXPECT_EQ(copy.isBreakdown(k), source.isBreakdown(k)) << k;
    }
    for (double frame = -10; frame <= 50; frame += 0.75)
        EXPECT_NEAR(copy.evaluate(MTime(frame)), source.evaluate(MTime(frame)), 1e-9) << frame;
}

TEST_F(CurveNodeTest, KeyAttributesSetFromOutsideChangeTheCurve) {
    mel("setAttr n_a.ktv[1] 11 20;");
    EXPECT_NEAR(at("n.a", 11), 20, kTolerance);
    EXPECT_EQ(strings("keyframe -q -vc n.a"), (std::vector<std::string>{"0", "20", "0"}));
    mel("setAttr n_a.ktv[1] 30 20;");  // now the last key in time
    EXPECT_EQ(strings("keyframe -q -tc n.a"), (std::vector<std::string>{"1", "21", "30"}));
    mel("undo; undo;");
    EXPECT_NEAR(at("n.a", 11), 10, kTolerance);
    mel("removeMultiInstance n_a.ktv[2];");
    EXPECT_EQ(num("keyframe -q -kc n.a"), 2);
}

TEST_F(CurveNodeTest, EachCurveTypeHasItsInputAndOutputUnits) {
    struct Case {
        MFnAnimCurve::AnimCurveType type;
        const char* typeName;
        bool timeInput;
        const char* outputType;
    } cases[] = {
        {MFnAnimCurve::kAnimCurveTL, "animCurveTL", true, "doubleLinear"},
        {MFnAnimCurve::kAnimCurveTA, "animCurveTA", true, "doubleAngle"},
        {MFnAnimCurve::kAnimCurveTU, "animCurveTU", true, "double"},
        {MFnAnimCurve::kAnimCurveUL, "animCurveUL", false, "doubleLinear"},
        {MFnAnimCurve::kAnimCurveUA, "animCurveUA", false, "doubleAngle"},
        {MFnAnimCurve::kAnimCurveUU, "animCurveUU", false, "double"},
    };
    for (const Case& c : cases) {
        MFnAnimCurve fn;
        MStatus status;
        MObject created = fn.create(c.type, nullptr, &status);
        ASSERT_TRUE(status) << c.typeName;
        const std::string name = fn.name().asChar();
        EXPECT_EQ(str("nodeType " + name), c.typeName);
        EXPECT_TRUE(created.hasFn(MFn::kAnimCurve));
        EXPECT_EQ(fn.animCurveType(), c.type);
        EXPECT_EQ(fn.isTimeInput(), c.timeInput);
        EXPECT_EQ(str("getAttr -type " + name + ".input"), c.timeInput ? "time" : "double");
        EXPECT_EQ(str("getAttr -type " + name + ".output"), c.outputType);
    }
    EXPECT_EQ(strings("ls -type animCurve").size(), 7u);  // with n_a
}

// A unitless-input curve is a driven key: its input follows another plug, not the clock.
TEST_F(CurveNodeTest, UnitlessCurvesFollowTheirInputPlug) {
    mel("createNode -n driven animCurveUU; connectAttr n.b driven.input;"
        "connectAttr driven.output n.input;");
    MFnAnimCurve fn = curve("driven");
    fn.addKey(0.0, 0.0, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear);
    fn.addKey(2.0, 10.0, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear);
    mel("setAttr n.b 0.5;");
    EXPECT_NEAR(num("getAttr n.input"), 2.5, kTolerance);
    EXPECT_NEAR(num("getAttr n.output"), 5.0, kTolerance);  // fed on through the node
    mel("currentTime 40;");
    EXPECT_NEAR(num("getAttr n.input"), 2.5, kTolerance);
}

}  // namespace kttest
