// ktPoseReader through the host: its schema, compute from the matrices, node state and the
// animCurveUU shaping.
#include "HostFixture.h"

#include <maya/MFnAnimCurve.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MSelectionList.h>

#include <cmath>

namespace kttest {

class PoseReaderNode : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        mel("createNode -n pr ktPoseReader;");
    }
    // The live matrix turned `degrees` about Z: its Y axis leans away from the pose's Y.
    void turnLive(double degrees) {
        const double r = degrees * M_PI / 180.0, c = std::cos(r), s = std::sin(r);
        char text[512];
        std::snprintf(text, sizeof text,
                      "setAttr -type \"matrix\" pr.worldMatrixLiveIn %.17g %.17g 0 0 %.17g %.17g 0 0 "
                      "0 0 1 0 0 0 0 1;",
                      c, s, -s, c);
        mel(text);
    }
    double weight() { return num("getAttr pr.outWeight"); }
};

TEST_F(PoseReaderNode, MatchesAtTheDefaultsAndFallsOffWithTheCone) {
    EXPECT_DOUBLE_EQ(weight(), 1.0);
    turnLive(90);
    EXPECT_NEAR(weight(), 0.5, 1e-6);  // cone 0 … 180: F = 0.5, smoothstep keeps it
    turnLive(45);
    EXPECT_NEAR(weight(), 0.84375, 1e-6);
    mel("setAttr pr.interpMode 0;");
    EXPECT_NEAR(weight(), 0.75, 1e-6);
    mel("setAttr pr.interpMode 2;");
    EXPECT_NEAR(weight(), 1 - std::exp(-5 * 0.75 * 0.75), 1e-6);
    mel("setAttr pr.allowRotate 1;");
    EXPECT_NEAR(weight(), 1 - std::exp(-5.0), 1e-6);
}

TEST_F(PoseReaderNode, TranslateAndNodeState) {
    mel("setAttr pr.interpMode 0; setAttr pr.allowTranslate 0.5;"
        "setAttr -type \"matrix\" pr.worldMatrixLiveIn 1 0 0 0 0 1 0 0 0 0 1 0 0.5 0 0 1;");
    EXPECT_NEAR(weight(), 0.75, 1e-9);  // H = 0.5 at half the range, half ignored
    mel("setAttr pr.nodeState 1; setAttr pr.allowTranslate 0;");
    EXPECT_NEAR(weight(), 0.75, 1e-9);  // keeps its last value
    mel("setAttr pr.nodeState 0;");
    EXPECT_NEAR(weight(), 0.5, 1e-9);
}

TEST_F(PoseReaderNode, AnimCurveModeWarnsWithoutACurve) {
    mel("setAttr pr.interpMode 3;");
    turnLive(90);
    EXPECT_NEAR(weight(), 0.5, 1e-6);  // unshaped
    EXPECT_NE(output().find("// Warning: pr: You must connect an animCurveUU node into the "
                            "msgAnimCurve attribute to use animCurve interpolation features.\n"),
              std::string::npos)
        << output();
    expectErrors();
}

TEST_F(PoseReaderNode, AnimCurveModeShapesThroughTheCurve) {
    MFnAnimCurve curve;
    MStatus status;
    MObject node = curve.create(MFnAnimCurve::kAnimCurveUU, nullptr, &status);
    ASSERT_TRUE(status);
    curve.addKey(0.0, 0.0, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear);
    curve.addKey(1.0, 2.0, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear);
    const std::string name = MFnDependencyNode(node).name().str();
    mel("connectAttr " + name + ".message pr.msgAnimCurve;"
        "connectAttr " + name + ".output pr.animCurveOutput; setAttr pr.interpMode 3;");
    turnLive(45);  // W = 0.75 before shaping: the curve reads 1 - W = 0.25
    EXPECT_NEAR(weight(), 0.5, 1e-6);
    // 1 - W, with the cone angle measured by the literal 57.295828 degrees per radian
    EXPECT_NEAR(num("getAttr " + name + ".input"), 0.25, 1e-6);
}

TEST_F(PoseReaderNode, HasTheSchemaOfTheTable) {
    EXPECT_EQ(num("getAttr pr.readAxis"), 1);
    EXPECT_EQ(num("getAttr pr.interpMode"), 1);
    EXPECT_EQ(num("getAttr pr.maxAngle"), 180);
    EXPECT_EQ(num("getAttr pr.drawDetail"), 14);
    EXPECT_EQ(num("getAttr -k pr.minAngle"), 1);
    mel("setAttr pr.maxAngle 500; setAttr pr.allowRotate -3;");  // hard limits
    EXPECT_EQ(num("getAttr pr.maxAngle"), 180);
    EXPECT_EQ(num("getAttr pr.allowRotate"), 0);
}

}  // namespace kttest
