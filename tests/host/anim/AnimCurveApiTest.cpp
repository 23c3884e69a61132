// MFnAnimCurve: creating curves on plugs, key edits and their refusals, undo records.
#include "AnimTesting.h"

#include <maya/MAngle.h>
#include <maya/MAnimCurveChange.h>
#include <maya/MDGModifier.h>
#include <maya/MDoubleArray.h>
#include <maya/MTimeArray.h>

namespace kttest {

class AnimCurveApiTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        keyableNode("n");
    }
    std::vector<std::string> curves() { return strings("ls -type animCurve"); }
};

TEST_F(AnimCurveApiTest, CreateOnAPlugNamesAndConnectsTheCurve) {
    MFnAnimCurve fn;
    MStatus status;
    fn.create(plug("n.c"), nullptr, &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(fn.name(), "n_c");
    EXPECT_EQ(fn.animCurveType(), MFnAnimCurve::kAnimCurveTL);  // the plug is a distance
    EXPECT_EQ(num("isConnected time1.outTime n_c.input"), 1);
    EXPECT_EQ(num("isConnected n_c.output n.c"), 1);

    fn.create(plug("n.input"), MFnAnimCurve::kAnimCurveUU, nullptr, &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(num("isConnected time1.outTime n_input.input"), 0);  // a driven key
    EXPECT_EQ(num("isConnected n_input.output n.input"), 1);
}

TEST_F(AnimCurveApiTest, CreateRefusesPlugsNoCurveCanDrive) {
    mel("createNode -n other testDoubler; connectAttr other.output n.b;"
        "addAttr -ln m -at message n; addAttr -ln v -at double3 n;");
    struct Case {
        const char* plug;
        MFnAnimCurve::AnimCurveType type;
    } cases[] = {
        {"n.b", MFnAnimCurve::kAnimCurveTU},       // already connected
        {"n.c", MFnAnimCurve::kAnimCurveTA},       // a distance, not an angle
        {"n.m", MFnAnimCurve::kAnimCurveTU},       // a message
        {"n.v", MFnAnimCurve::kAnimCurveTU},       // a compound
        {"n.output", MFnAnimCurve::kAnimCurveTU},  // not writable
        {"n.a", MFnAnimCurve::kAnimCurveTT},       // no such curve type in the host
    };
    for (const Case& c : cases) {
        MFnAnimCurve fn;
        MStatus status;
        EXPECT_TRUE(fn.create(plug(c.plug), c.type, nullptr, &status).isNull()) << c.plug;
        EXPECT_EQ(status, MS::kInvalidParameter) << c.plug;
    }
    EXPECT_TRUE(curves().empty());
}

TEST_F(AnimCurveApiTest, CreateThroughAModifierHappensAtDoItAndUndoes) {
    MDGModifier modifier;
    MFnAnimCurve fn;
    MStatus status;
    MObject created = fn.create(plug("n.a"), &modifier, &status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(curves().empty());
    ASSERT_TRUE(modifier.doIt());
    EXPECT_EQ(curves(), std::vector<std::string>{"n_a"});
    EXPECT_EQ(num("isConnected n_a.output n.a"), 1);
    EXPECT_EQ(MFnAnimCurve(created).name(), "n_a");
    modifier.undoIt();
    EXPECT_TRUE(curves().empty());
}

TEST_F(AnimCurveApiTest, KeyEditsAndTheirRefusalsLeaveTheCurveWhole) {
    MFnAnimCurve fn;
    fn.create(plug("n.a"));
    MStatus status;
    EXPECT_EQ(fn.addKey(MTime(10.0), 1.0, MFnAnimCurve::kTangentGlobal,
                        MFnAnimCurve::kTangentGlobal, nullptr, &status),
              0u);
    fn.addKey(MTime(20.0), 2.0);
    fn.addKey(MTime(30.0), 3.0);
    // Refused: a key already there, an index out of range, a move past a neighbour.
    fn.addKey(MTime(20.0), 9.0, MFnAnimCurve::kTangentGlobal, MFnAnimCurve::kTangentGlobal, nullptr,
              &status);
    EXPECT_EQ(status, MS::kInvalidParameter);
    EXPECT_EQ(fn.setValue(3, 1.0), MS::kInvalidParameter);
    EXPECT_EQ(fn.remove(7), MS::kInvalidParameter);
    EXPECT_EQ(fn.setTime(0, MTime(25.0)), MS::kInvalidParameter);
    EXPECT_EQ(fn.setTangent(0, MAngle(100, MAngle::kDegrees), 1.0, false), MS::kInvalidParameter);
    EXPECT_EQ(fn.numKeys(), 3u);
    EXPECT_EQ(fn.value(1), 2.0);
    EXPECT_EQ(fn.time(0), MTime(10.0));

    ASSERT_TRUE(fn.addKeyframe(MTime(20.0), 5.0));  // an existing key takes the value
    EXPECT_EQ(fn.numKeys(), 3u);
    EXPECT_EQ(fn.value(1), 5.0);
    ASSERT_TRUE(fn.setTime(0, MTime(15.0)));
    unsigned int index = 99;
    EXPECT_TRUE(fn.find(MTime(15.0), index));
    EXPECT_EQ(index, 0u);
    EXPECT_FALSE(fn.find(MTime(16.0), index));
    EXPECT_EQ(fn.findClosest(MTime(26.0)), 2u);
    EXPECT_EQ(fn.findClosest(MTime(24.0)), 1u);
    EXPECT_EQ(fn.findClosest(MTime(-100.0)), 0u);
    double unused;
    EXPECT_EQ(fn.evaluate(1.0, unused), MS::kInvalidParameter);  // a time-input curve
}

TEST_F(AnimCurveApiTest, AddKeysReplacesTheKeysInItsRangeUnlessToldToKeepThem) {
    MFnAnimCurve fn;
    fn.create(plug("n.a"));
    for (double f : {1.0, 5.0, 9.0, 20.0}) fn.addKey(MTime(f), f);
    MTimeArray times;
    MDoubleArray values;
    for (double f : {4.0, 9.0, 12.0}) {
        times.append(MTime(f));
        values.append(-f);
    }
    ASSERT_TRUE(fn.addKeys(&times, &values, MFnAnimCurve::kTangentLinear,
                           MFnAnimCurve::kTangentLinear, true));
    EXPECT_EQ(strings("keyframe -q -tc n.a"),
              (std::vector<std::string>{"1", "4", "5", "9", "12", "20"}));
    EXPECT_EQ(fn.value(3), -9.0);
    ASSERT_TRUE(fn.addKeys(&times, &values));
    EXPECT_EQ(strings("keyframe -q -tc n.a"),
              (std::vector<std::string>{"1", "4", "9", "12", "20"}));

    times.append(MTime(4.0));  // a repeated time, and arrays of different lengths
    values.append(0.0);
    EXPECT_EQ(fn.addKeys(&times, &values), MS::kInvalidParameter);
    values.append(0.0);
    EXPECT_EQ(fn.addKeys(&times, &values), MS::kInvalidParameter);
    EXPECT_EQ(fn.numKeys(), 5u);
}

TEST_F(AnimCurveApiTest, GlobalTangentsTakeTheDefaults) {
    MFnAnimCurve fn;
    fn.create(plug("n.a"));
    fn.addKey(MTime(1.0), 0.0);
    EXPECT_EQ(fn.inTangentType(0), MFnAnimCurve::kTangentClamped);
    mel("keyTangent -g -itt linear -ott step;");
    fn.addKey(MTime(5.0), 0.0);
    EXPECT_EQ(fn.inTangentType(1), MFnAnimCurve::kTangentLinear);
    EXPECT_EQ(fn.outTangentType(1), MFnAnimCurve::kTangentStep);
    EXPECT_EQ(str("keyTangent -g -q -ott"), "step");
    mel("keyTangent -g -itt clamped -ott clamped;");
}

TEST_F(AnimCurveApiTest, TimesAreInTheUserInterfaceUnit) {
    MFnAnimCurve fn;
    fn.create(plug("n.a"));
    fn.addKey(MTime(12.0, MTime::kFilm), 1.0);  // half a second
    mel("currentUnit -t ntsc -ua 0;");
    EXPECT_EQ(fn.time(0).unit(), MTime::kNTSCFrame);
    EXPECT_DOUBLE_EQ(fn.time(0).value(), 15.0);
    EXPECT_EQ(strings("keyframe -q -tc n.a"), std::vector<std::string>{"15"});
}

TEST_F(AnimCurveApiTest, AChangeRecordUndoesAndRedoesEdits) {
    MFnAnimCurve fn;
    fn.create(plug("n.a"));
    fn.addKey(MTime(1.0), 1.0);
    MAnimCurveChange change;
    fn.addKey(MTime(10.0), 2.0, MFnAnimCurve::kTangentGlobal, MFnAnimCurve::kTangentGlobal,
              &change);
    fn.setValue(0, 7.0, &change);
    fn.setIsWeighted(true, &change);
    ASSERT_TRUE(change.undoIt());
    EXPECT_EQ(fn.numKeys(), 1u);
    EXPECT_EQ(fn.value(0), 1.0);
    EXPECT_FALSE(fn.isWeighted());
    ASSERT_TRUE(change.redoIt());
    EXPECT_EQ(fn.numKeys(), 2u);
    EXPECT_EQ(fn.value(0), 7.0);
    EXPECT_TRUE(fn.isWeighted());
}

TEST_F(AnimCurveApiTest, UnitlessCurvesTakePlainInputs) {
    MFnAnimCurve fn;
    fn.create(MFnAnimCurve::kAnimCurveUL);
    MStatus status;
    fn.addKey(0.5, 2.0, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear, nullptr,
              &status);
    ASSERT_TRUE(status);
    fn.addKey(1.5, 4.0, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear);
    double value = 0;
    ASSERT_TRUE(fn.evaluate(1.0, value));
    EXPECT_DOUBLE_EQ(value, 3.0);
    EXPECT_DOUBLE_EQ(fn.unitlessInput(1), 1.5);
    fn.addKey(MTime(3.0), 1.0, MFnAnimCurve::kTangentGlobal, MFnAnimCurve::kTangentGlobal, nullptr,
              &status);
    EXPECT_EQ(status, MS::kInvalidParameter);
    EXPECT_EQ(fn.addKeyframe(MTime(3.0), 1.0), MS::kInvalidParameter);
    EXPECT_EQ(fn.numKeys(), 2u);
}

TEST_F(AnimCurveApiTest, AFunctionSetNeedsACurve) {
    MStatus status;
    MFnAnimCurve fn(node("n"), &status);
    EXPECT_EQ(status, MS::kInvalidParameter);
    EXPECT_EQ(fn.numKeys(&status), 0u);
    EXPECT_EQ(status, MS::kInvalidParameter);
    EXPECT_EQ(fn.addKeyframe(MTime(1.0), 1.0), MS::kInvalidParameter);
}

}  // namespace kttest

namespace kttest {

// Evaluation keeps its place on the curve between calls; every way of changing the keys must
// make it look again.
TEST_F(AnimCurveApiTest, EvaluationFollowsEveryKindOfEdit) {
    MFnAnimCurve fn;
    fn.create(plug("n.a"));
    for (double t : {10.0, 20.0, 30.0}) fn.addKey(MTime(t), t / 10);
    auto at = [&](double t) { return fn.evaluate(MTime(t)); };
    EXPECT_EQ(at(20), 2.0);
    const double before = at(15);

    const std::pair<const char*, double> edits[] = {
        {"fn.setValue", 7.0},
        {"keyframe -e -t 20 -vc 4 n.a", 4.0},
        {"undo", 7.0},
        {"setAttr n_a.keyTimeValue[1].keyValue 9", 9.0},
    };
    for (const auto& [edit, value] : edits) {
        const double middle = at(15);
        if (std::string(edit) == "fn.setValue") {
            ASSERT_TRUE(fn.setValue(1, value));
        } else {
            mel(edit);
        }
        EXPECT_NE(at(15), middle) << edit;  // asked first, inside the segment it knew
        EXPECT_EQ(at(20), value) << edit;
    }
    EXPECT_NE(at(15), before);
}

}  // namespace kttest
