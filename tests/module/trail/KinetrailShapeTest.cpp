// KinetrailShape through the host: its schema, the curve lookup, the lazy rebuild and its
// state table, the three evaluation modes under an animated parent, and the callbacks'
// lifecycle across delete and undo.
#include "TrailTesting.h"

#include <kthost/Callbacks.h>

#include "ui/manip/ManipState.h"

#include <maya/MFnAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnEnumAttribute.h>

#include <cstring>

namespace kttest {
namespace {

class TrailShape : public TrailTest {};

TEST_F(TrailShape, SchemaInCreationOrderWithItsFlags) {
    mel("createNode KinetrailShape -n trail;");
    struct Row {
        const char* longName;
        const char* shortName;
        bool hidden, storable, keyable, internal, colour;
    } rows[] = {
        {"inputMatrix", "imat", true, false, false, false, false},
        {"inputPIMatrix", "ipim", true, false, false, false, false},
        {"inputPMatrix", "ipm", true, false, false, false, false},
        {"inputCurveX", "icx", true, true, true, false, false},
        {"inputCurveY", "icy", true, true, true, false, false},
        {"inputCurveZ", "icz", true, true, true, false, false},
        {"inputCurveRX", "icrx", true, true, true, false, false},
        {"inputCurveRY", "icry", true, true, true, false, false},
        {"inputCurveRZ", "icrz", true, true, true, false, false},
        {"timeStep", "tms", false, true, true, false, false},
        {"showNumbers", "bsn", false, true, true, false, false},
        {"showTimeline", "bstl", false, true, true, false, false},
        {"forceWorldSpace", "bfws", false, true, true, false, false},
        {"adaptiveUpdate", "baup", false, true, true, false, false},
        {"scaleTangents", "sct", false, true, true, true, false},
        {"color1R", "c1r", false, true, false, false, false},
        {"color1G", "c1g", false, true, false, false, false},
        {"color1B", "c1b", false, true, false, false, false},
        {"lineColor", "lc", false, true, true, false, true},
        {"color2R", "c2r", false, true, false, false, false},
        {"color2G", "c2g", false, true, false, false, false},
        {"color2B", "c2b", false, true, false, false, false},
        {"keyColor", "kc", false, true, true, false, true},
        {"color3R", "c3r", false, true, false, false, false},
        {"color3G", "c3g", false, true, false, false, false},
        {"color3B", "c3b", false, true, false, false, false},
        {"tickColor", "tc", false, true, true, false, true},
        {"colorSpeedToR", "cstr", false, true, false, false, false},
        {"colorSpeedToG", "cstg", false, true, false, false, false},
        {"colorSpeedToB", "cstb", false, true, false, false, false},
        {"speedToColor", "sptc", false, true, true, false, true},
        {"colorSpeedFromR", "csfr", false, true, false, false, false},
        {"colorSpeedFromG", "csfg", false, true, false, false, false},
        {"colorSpeedFromB", "csfb", false, true, false, false, false},
        {"speedFromColor", "spfc", false, true, true, false, true},
        {"speedMax", "smx", false, true, true, false, false},
        {"speedMin", "smn", false, true, true, false, false},
        {"keySize", "ks", false, true, true, false, false},
        {"tickSize", "ts", false, true, true, false, false},
        {"lineWidth", "lw", false, true, true, false, false},
        {"transR", "trnsr", false, true, false, false, false},
        {"transG", "trnsg", false, true, false, false, false},
        {"transB", "trnsb", false, true, false, false, false},
        {"transparency", "transc", false, true, true, false, true},
        {"tangentsAlways", "bta", false, true, true, false, false},
        {"rDrawStyle", "btrs", false, true, true, false, false},
        {"speedDisplay", "bsd", false, true, true, false, false},
        {"scaleRotTriad", "scrt", false, true, true, true, false},
        {"rotateOrder", "ro", true, true, true, false, false},
        {"drawOver", "bdovr", false, true, true, false, false},
    };
    MFnDependencyNode fn(node("trail"));
    unsigned int first = 0;
    while (first < fn.attributeCount() && MFnAttribute(fn.attribute(first)).name() != "inputMatrix") ++first;
    ASSERT_EQ(fn.attributeCount() - first, std::size(rows));
    for (unsigned int i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        MFnAttribute a(fn.attribute(first + i));
        EXPECT_EQ(a.name().str(), r.longName);
        EXPECT_EQ(a.shortName().str(), r.shortName) << r.longName;
        EXPECT_EQ(a.isHidden(), r.hidden) << r.longName;
        EXPECT_EQ(a.isStorable(), r.storable) << r.longName;
        EXPECT_EQ(a.isKeyable(), r.keyable) << r.longName;
        EXPECT_EQ(a.isInternal(), r.internal) << r.longName;
        EXPECT_EQ(a.isUsedAsColor(), r.colour) << r.longName;
    }
}

TEST_F(TrailShape, ItsTypeIsInTheManipulatorConnectTable) {
    mel("createNode KinetrailShape -n trail;");
    EXPECT_TRUE(kthost::inManipConnectTable(MFnDependencyNode(node("trail")).typeId().id()));
}

TEST_F(TrailShape, DefaultsAreTheLaterSetDefaults) {
    mel("createNode KinetrailShape -n trail;");
    struct Case {
        const char* attribute;
        double value;
    } cases[] = {
        {"timeStep", 1.0},     {"showNumbers", 0},   {"showTimeline", 0}, {"forceWorldSpace", 0},
        {"adaptiveUpdate", 1}, {"scaleTangents", 1}, {"color1B", 0.8},    {"color2G", 1.0},
        {"color3G", 0.63},     {"colorSpeedToR", 1}, {"colorSpeedFromG", 0}, {"speedMax", 30},
        {"speedMin", 0},       {"keySize", 10},      {"tickSize", 6},     {"lineWidth", 2},
        {"transR", 1},         {"tangentsAlways", 0}, {"rDrawStyle", 0},  {"speedDisplay", 0},
        {"scaleRotTriad", 5},  {"rotateOrder", 4},   {"drawOver", 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(num(std::string("getAttr trail.") + c.attribute), c.value, 1e-6) << c.attribute;
    // Limits clamp what is set.
    mel("setAttr trail.timeStep 25; setAttr trail.keySize 0;");
    EXPECT_DOUBLE_EQ(num("getAttr trail.timeStep"), 20.0);
    EXPECT_DOUBLE_EQ(num("getAttr trail.keySize"), 1.0);
    // The enums' fields carry the codes the drawing reads.
    MFnEnumAttribute speed(MFnDependencyNode(node("trail")).attribute("speedDisplay"));
    EXPECT_EQ(speed.fieldName(12).str(), "m/s");
    EXPECT_EQ(speed.fieldName(24).str(), "miles/h");
    MFnEnumAttribute order(MFnDependencyNode(node("trail")).attribute("rotateOrder"));
    EXPECT_EQ(order.fieldName(1).str(), "YZX");
}

TEST_F(TrailShape, ANewTrailWithNothingConnectedHasNoKeysAndAnEmptyBox) {
    mel("createNode KinetrailShape -n trail;");
    EXPECT_FALSE(matches(0, 0));
    EXPECT_EQ(point(0), (std::array<double, 3>{0, 0, 0}));
    MDoubleArray box;
    ASSERT_TRUE(MGlobal::executeCommand("xform -q -bb -ws transform1", box));
    for (unsigned int i = 0; i < box.length(); ++i) EXPECT_EQ(box[i], 0.0);
}

TEST_F(TrailShape, KeysOfEveryTranslateCurveAreTrailKeys) {
    mel("spaceLocator -n ball;"
        "setKeyframe -t 1 -v 0 ball.tx; setKeyframe -t 10 -v 9 ball.tx; setKeyframe -t 5 -v 2 ball.ty;");
    attachTrail("ball");
    EXPECT_TRUE(matches(0, 8));
    EXPECT_FALSE(matches(0, 9));
    EXPECT_FALSE(matches(4, 3));
    const std::array<double, 3> middle = point(1);
    EXPECT_NEAR(middle[0], num("getAttr -t 5 ball.tx"), 1e-9);  // X evaluated at Y's key
    EXPECT_DOUBLE_EQ(middle[1], 2.0);
}

TEST_F(TrailShape, ChannelsDrivenThroughAnotherNodeFindTheirOneCurve) {
    mel("spaceLocator -n ball; spaceLocator -n a; spaceLocator -n b;"
        "setKeyframe -t 1 -v 3 a.tx; setKeyframe -t 4 -v 5 a.tx; setKeyframe -t 2 -v 7 b.tx;"
        "createNode blendWeighted -n blend;"
        "connectAttr -f a_translateX.output blend.input[0];"
        "connectAttr blend.output ball.tx;");
    attachTrail("ball");
    EXPECT_TRUE(matches(0, 5));
    EXPECT_DOUBLE_EQ(point(1)[0], 5.0);
    // Two curves behind the channel: the lookup finds none.
    mel("connectAttr -f b_translateX.output blend.input[1]; setAttr trail.lineWidth 3;");
    EXPECT_FALSE(matches(0, 0));
}

TEST_F(TrailShape, ATransformThatIsNotThereOrNotATransformReadsAsZero) {
    // A shape's world matrix drives the trail: it has no rotate pivot to read.
    mel("spaceLocator -n ball; setKeyframe -t 1 -v 3 ball.tx; setKeyframe -t 4 -v 5 ball.tx;");
    attachTrail("ball");
    mel("connectAttr -f ballShape.worldMatrix[0] trail.inputMatrix;"
        "setAttr trail.forceWorldSpace 1;");
    EXPECT_DOUBLE_EQ(point(0)[0], 3.0);
    // The curve deleted under the trail: nothing tells the trail until its next rebuild, and
    // moving the key it still shows edits nothing.
    mel("delete ball_translateX; select -r trail.vtx[0]; move -r 1 0 0;");
    EXPECT_TRUE(times("ball.tx").empty());
    mel("setAttr trail.lineWidth 4;");
    EXPECT_FALSE(matches(0, 0));
}

// world / adaptive / always under a parent keyed to move 100 along X while the object rises.
class TrailModes : public TrailTest {
protected:
    void SetUp() override {
        TrailTest::SetUp();
        mel("group -em -n rig; spaceLocator -n ball; parent ball rig;"
            "setKeyframe -t 1 -v 0 rig.tx; setKeyframe -t 10 -v 100 rig.tx;"
            "setKeyframe -t 1 -v 0 ball.ty; setKeyframe -t 10 -v 9 ball.ty; currentTime 1;");
        attachTrail("ball");
    }
    void mode(bool worldSpace, bool adaptive) {
        mel("setAttr trail.forceWorldSpace " + std::to_string(worldSpace) +
            "; setAttr trail.adaptiveUpdate " + std::to_string(adaptive) + ";");
    }
    double lastKeyX() { return point(1)[0]; }
};

TEST_F(TrailModes, EachModeCarriesTheKeysByItsOwnParentMatrices) {
    mode(true, false);
    EXPECT_DOUBLE_EQ(lastKeyX(), 0.0);  // the parent where it is now
    mode(false, true);
    EXPECT_DOUBLE_EQ(lastKeyX(), 100.0);  // the parent at the key's time
    mode(false, false);
    EXPECT_DOUBLE_EQ(lastKeyX(), 100.0);
    EXPECT_DOUBLE_EQ(point(1)[1], 9.0);
}

TEST_F(TrailModes, AdaptiveKeepsItsParentCacheUntilKeysChangeOrARefresh) {
    EXPECT_DOUBLE_EQ(lastKeyX(), 100.0);
    mel("keyframe -t 10 -e -vc 50 rig.tx;");  // the parent's motion changes, the keys do not
    mel("setAttr trail.lineWidth 3;");         // dirty: rebuilt, but from the cache
    EXPECT_DOUBLE_EQ(lastKeyX(), 100.0);
    mode(false, false);
    EXPECT_DOUBLE_EQ(lastKeyX(), 50.0);  // always evaluates
    mode(false, true);
    EXPECT_DOUBLE_EQ(lastKeyX(), 100.0);  // back to the cache: the keys have not changed
    mel("keyframe -t 10 -e -vc 70 rig.tx; KinetrailShapeTransform \"trail.showNumbers\";");
    EXPECT_DOUBLE_EQ(lastKeyX(), 70.0);
}

TEST_F(TrailModes, OnlyEditsOfItsOwnCurvesDirtyTheTrail) {
    mode(true, false);
    EXPECT_DOUBLE_EQ(lastKeyX(), 0.0);
    mel("currentTime 10;");  // nothing tells the trail: it keeps the parent it was built with
    EXPECT_DOUBLE_EQ(lastKeyX(), 0.0);
    mel("spaceLocator -n other; setKeyframe -t 1 -v 1 other.tx; keyframe -t 1 -e -vc 2 other.tx;");
    EXPECT_DOUBLE_EQ(lastKeyX(), 0.0);
    mel("keyframe -t 10 -e -vc 8 ball.ty;");
    EXPECT_DOUBLE_EQ(lastKeyX(), 100.0);
    EXPECT_DOUBLE_EQ(point(1)[1], 8.0);
}

// A new time unit keeps the keys on their frame numbers, which are other times: nothing
// kept from the last build may place the keys at the old unit's times.
TEST_F(TrailModes, AfterTheTimeUnitChangesKeysStandOnTheirOwnValues) {
    EXPECT_DOUBLE_EQ(point(1)[1], 9.0);
    mel("currentUnit -t ntsc; keyframe -t 10 -e -vc 6 ball.ty;");
    EXPECT_EQ(point(0)[1], 0.0);  // exactly: the keys are on frames 1 and 10 of the new unit
    EXPECT_EQ(point(1)[1], 6.0);
    EXPECT_DOUBLE_EQ(lastKeyX(), 100.0);
    mel("setAttr trail.timeStep 0.5; currentUnit -t film; keyframe -t 1 -e -vc 3 ball.ty;");
    EXPECT_EQ(point(0)[1], 3.0);
    EXPECT_EQ(point(1)[1], 6.0);
}

TEST_F(TrailModes, TimeStepAtItsLimitsStillSamplesTheRange) {
    for (const char* step : {"0", "0.3", "0.5", "20"}) {
        mel(std::string("setAttr trail.timeStep ") + step + ";");
        EXPECT_TRUE(matches(0, 5)) << step;
        EXPECT_DOUBLE_EQ(lastKeyX(), 100.0) << step;
    }
}

// The callbacks live as long as the shape instance: a deleted trail waits in the undo queue
// with them and ignores what it hears; they go when the instance goes.
TEST_F(TrailShape, DeleteAndUndoLeaveNoDanglingCallback) {
    kthost::CallbackRegistry& callbacks = kthost::CallbackRegistry::instance();
    const std::size_t before = callbacks.size();
    mel("spaceLocator -n ball; setKeyframe -t 1 -v 0 ball.tx; setKeyframe -t 10 -v 9 ball.tx;");
    attachTrail("ball");
    EXPECT_EQ(callbacks.size(), before + 3);
    EXPECT_TRUE(matches(0, 5));

    mel("delete transform1;");
    mel("keyframe -t 10 -e -vc 4 ball.tx;");
    mel("undo;");
    mel("undo;");
    EXPECT_DOUBLE_EQ(point(1)[0], 9.0);
    mel("keyframe -t 10 -e -vc 6 ball.tx;");  // the restored trail hears its curve again
    EXPECT_DOUBLE_EQ(point(1)[0], 6.0);

    mel("delete ball;");  // the object and its curves
    mel("KinetrailShapeTransform \"trail.showNumbers\";");
    EXPECT_FALSE(matches(0, 0));
    mel("undo;");  // the refresh: undoable, and undoing it changes nothing
    mel("undo;");
    EXPECT_DOUBLE_EQ(point(1)[0], 6.0);

    mel("file -f -new;");
    EXPECT_EQ(callbacks.size(), before);
}

}  // namespace
}  // namespace kttest
