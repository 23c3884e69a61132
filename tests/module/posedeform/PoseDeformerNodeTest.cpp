// ktPoseDeformer through the host: a cube deformed by one driver's pose deltas.
#include "HostFixture.h"

namespace kttest {

class PoseDeformerNode : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // Vertex 0 of the unit cube sits at (-0.5, -0.5, 0.5); pose 0 moves it by (1, 0, 0)
        // in the driver's frame.
        mel("polyCube -n c; deformer -type ktPoseDeformer -n pd c; spaceLocator -n drv;"
            "connectAttr drv.worldMatrix[0] pd.worldMatrix[0];"
            "setAttr pd.blendMode 0;"
            "setAttr pd.pose[0].poseWeight 1;"
            "setAttr pd.pose[0].poseXForm[0].poseXFormStr 1;"
            "setAttr pd.pose[0].poseXForm[0].poseXFormIdx 0;"
            "setAttr pd.pose[0].poseXForm[0].poseDelta[0].poseDeltaX 1;");
    }
    std::vector<double> vertex0() {
        std::vector<double> out;
        for (const std::string& s : strings("pointPosition -l c.vtx[0]")) out.push_back(std::stod(s));
        return out;
    }
    void expectVertex0(double x, double y, double z) {
        const std::vector<double> p = vertex0();
        ASSERT_EQ(p.size(), 3u);
        EXPECT_NEAR(p[0], x, 1e-9);
        EXPECT_NEAR(p[1], y, 1e-9);
        EXPECT_NEAR(p[2], z, 1e-9);
    }
};

TEST_F(PoseDeformerNode, MovesThePointByItsDelta) {
    expectVertex0(0.5, -0.5, 0.5);
    expectVertex0(0.5, -0.5, 0.5);
}

TEST_F(PoseDeformerNode, EnvelopeStateAndPerPointWeight) {
    mel("setAttr pd.envelope 0;");
    expectVertex0(-0.5, -0.5, 0.5);
    mel("setAttr pd.envelope 1; setAttr pd.nodeState 1;");
    expectVertex0(-0.5, -0.5, 0.5);
    mel("setAttr pd.nodeState 0; setAttr pd.weightList[0].weights[0] 0.5;");
    expectVertex0(0.0, -0.5, 0.5);
}

TEST_F(PoseDeformerNode, JointSpaceFollowsTheDriverPoseSpaceTheRecordedMatrix) {
    mel("rotate 0 0 90 drv;");
    expectVertex0(-0.5, 0.5, 0.5);  // the delta turns with the driver
    mel("setAttr pd.deformSpace 1;");
    expectVertex0(0.5, -0.5, 0.5);  // the recorded matrix (identity) stays put
    mel("setAttr pd.userScaleX 2;");
    expectVertex0(1.5, -0.5, 0.5);
}

TEST_F(PoseDeformerNode, UnassignedSharesAndMissingDriversMoveNothing) {
    mel("setAttr pd.pose[0].poseXForm[0].poseXFormIdx -1;");
    expectVertex0(-0.5, -0.5, 0.5);
    mel("setAttr pd.pose[0].poseXForm[0].poseXFormIdx 0; setAttr pd.pose[0].poseXForm[0].poseXFormStr 0;");
    expectVertex0(-0.5, -0.5, 0.5);
    mel("setAttr pd.pose[0].poseXForm[0].poseXFormStr 1;"
        "disconnectAttr drv.worldMatrix[0] pd.worldMatrix[0]; removeMultiInstance pd.worldMatrix[0];");
    expectVertex0(-0.5, -0.5, 0.5);
}

// A delta that is no number is refused before it reaches the deformer.
TEST_F(PoseDeformerNode, ANonFiniteDeltaIsRefusedAndMovesNothing) {
    mel("setAttr pd.pose[0].poseXForm[0].poseDelta[0].poseDeltaX 2;");
    expectVertex0(1.5, -0.5, 0.5);
    for (const char* value : {"(sqrt(-1))", "1e400", "-1e400"}) {
        melFails(std::string("setAttr pd.pose[0].poseXForm[0].poseDelta[0].poseDeltaX ") + value);
        expectVertex0(1.5, -0.5, 0.5);
    }
}

// The deformer keeps the deltas it read; each edit after a deform must still be seen.
TEST_F(PoseDeformerNode, EditsAfterADeformAreSeen) {
    expectVertex0(0.5, -0.5, 0.5);
    const struct {
        const char* edit;
        double x, y, z;
    } steps[] = {
        {"setAttr pd.pose[0].poseXForm[0].poseDelta[0].poseDeltaX 2;", 1.5, -0.5, 0.5},
        {"setAttr pd.pose[0].poseXForm[1].poseXFormStr 1; setAttr pd.pose[0].poseXForm[1].poseXFormIdx 0;"
         "setAttr pd.pose[0].poseXForm[1].poseDelta[0].poseDeltaY 1;",
         1.5, 0.5, 0.5},
        {"removeMultiInstance pd.pose[0].poseXForm[1];", 1.5, -0.5, 0.5},
        {"spaceLocator -n src; connectAttr src.translateZ pd.pose[0].poseXForm[0].poseDelta[0].poseDeltaZ;"
         "setAttr src.translateZ 3;",
         1.5, -0.5, 3.5},
        {"undo;", 1.5, -0.5, 0.5},
        {"setAttr pd.pose[0].poseWeight 0.5;", 0.5, -0.5, 0.5},
        {"removeMultiInstance -b 1 pd.pose[0].poseXForm[0].poseDelta[0];", -0.5, -0.5, 0.5},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.edit);
        mel(step.edit);
        expectVertex0(step.x, step.y, step.z);
    }
}

TEST_F(PoseDeformerNode, IsolatePlaysOnePoseAlone) {
    // Pose 1 (weight 0, inactive) moves along Z; isolate 2 plays it at full weight.
    mel("setAttr pd.pose[1].poseWeight 0; setAttr pd.pose[1].poseActive 0;"
        "setAttr pd.pose[1].poseXForm[0].poseXFormStr 1;"
        "setAttr pd.pose[1].poseXForm[0].poseXFormIdx 0;"
        "setAttr pd.pose[1].poseXForm[0].poseDelta[0].poseDeltaZ 1;"
        "setAttr pd.isolate 2;");
    expectVertex0(-0.5, -0.5, 1.5);
    mel("setAttr pd.isolate 5;");
    expectVertex0(-0.5, -0.5, 0.5);
}

TEST_F(PoseDeformerNode, NormalizeScalesWeightsThatSumAboveOne) {
    mel("setAttr pd.pose[0].poseWeight 0.6;"
        "setAttr pd.pose[1].poseWeight 0.8;"
        "setAttr pd.pose[1].poseXForm[0].poseXFormStr 1;"
        "setAttr pd.pose[1].poseXForm[0].poseXFormIdx 0;"
        "setAttr pd.pose[1].poseXForm[0].poseDelta[0].poseDeltaX 1;"
        "setAttr pd.blendMode 1;");
    expectVertex0(0.5, -0.5, 0.5);  // 0.6/1.4 + 0.8/1.4 = 1
    mel("setAttr pd.blendMode 0;");
    expectVertex0(0.9, -0.5, 0.5);  // additive: 1.4
}

}  // namespace kttest
