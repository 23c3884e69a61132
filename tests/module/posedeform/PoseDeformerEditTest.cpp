// ktPoseDeformerEdit through the host: recording a target, its errors, merge and undo.
#include "HostFixture.h"

namespace kttest {

class PoseDeformerEdit : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        mel("polyCube -n c; deformer -type ktPoseDeformer -n pd c;"
            "joint -n j1 -p 0 0 0; rotate 0 0 45 j1; select -cl; joint -n j2 -p 1 0 0;"
            "connectAttr j1.worldMatrix[0] pd.worldMatrix[0];"
            "connectAttr j2.worldMatrix[0] pd.worldMatrix[3];"
            "setAttr pd.blendMode 0; setAttr pd.pose[0].poseWeight 1;"
            "polyCube -n t; move -r 0.2 0.3 0.1 t.vtx[0];");
        clearOutput();
    }
    std::vector<std::string> vertex(const std::string& shape) {
        return strings("pointPosition " + shape + ".vtx[0]");
    }
};

TEST_F(PoseDeformerEdit, PlacesTheDeformedPointOnTheTargetAndUndoes) {
    mel("ktPoseDeformerEdit -geom t -xform j1 -xform j2 -pindex 0 pd;");
    EXPECT_EQ(vertex("c"), vertex("t"));
    EXPECT_DOUBLE_EQ(num("getAttr pd.pose[0].poseXForm[0].poseXFormStr"), 0.5);
    EXPECT_DOUBLE_EQ(num("getAttr pd.pose[0].poseXForm[1].poseXFormStr"), 0.5);
    EXPECT_EQ(num("getAttr pd.pose[0].poseXForm[1].poseXFormIdx"), 3);
    EXPECT_EQ(num("getAttr pd.pose[0].poseXForm[0].poseXFormNumPts"), 8);
    EXPECT_NE(output().find("ktPoseDeformerEdit: Generating pose at index 0 with 2 transforms from t "
                            "onto c with 8 points.\n0% XForm: 1/2 Point: 0/8\n"),
              std::string::npos)
        << output();
    mel("undo;");
    EXPECT_EQ(num("getAttr pd.pose[0].poseXForm[0].poseXFormIdx"), -1);
    EXPECT_EQ(vertex("c"), (std::vector<std::string>{"-0.5", "-0.5", "0.5"}));
    mel("redo;");
    EXPECT_EQ(vertex("c"), vertex("t"));
}

TEST_F(PoseDeformerEdit, MergeAddsTheOldDeltas) {
    mel("ktPoseDeformerEdit -geom t -xform j1 -pindex 0 pd;"
        "move -r 0.1 0 0 t.vtx[0];"
        "ktPoseDeformerEdit -geom t -xform j1 -pindex 0 -merge true pd;");
    // Merging measures against the point without the pose's deltas (0.3 to go) and adds the
    // old delta (0.2): the point overshoots the target by the old delta.
    const double x = std::stod(vertex("c")[0]);
    EXPECT_NEAR(x, -0.5 + 0.3 + 0.2, 1e-5);
}

TEST_F(PoseDeformerEdit, ArgumentErrorsShowTheUsageAndWriteNothing) {
    const struct {
        const char* mel;
        const char* error;
    } cases[] = {
        {"ktPoseDeformerEdit -xform j1 -pindex 0 pd", "You must provide the -geo flag."},
        {"ktPoseDeformerEdit -geom t -pindex 0 pd", "You must provide the -xform flag at least once"},
        {"ktPoseDeformerEdit -geom t -xform j1 pd", "You must provide the -pindex flag."},
    };
    for (const auto& c : cases) {
        clearOutput();
        melFails(c.mel);
        EXPECT_NE(output().find("// ktPoseDeformerEdit USAGE:"), std::string::npos) << c.mel;
        EXPECT_NE(output().find(c.error), std::string::npos) << c.mel << "\n" << output();
    }
    EXPECT_EQ(num("getAttr -size pd.pose[0].poseXForm"), 0);
}

TEST_F(PoseDeformerEdit, RefusesUnconnectedDriversAndOtherNodes) {
    mel("joint -n loose;");
    melFails("ktPoseDeformerEdit -geom t -xform loose -pindex 0 pd");
    EXPECT_NE(output().find("The provided transform \"loose\" does not appear to be connected to the "
                            "ktPoseDeformer node."),
              std::string::npos)
        << output();
    clearOutput();
    // Another node whose worldMatrix array the driver feeds: refused after the driver check.
    mel("createNode -n other ktMultiTrigger; addAttr -ln worldMatrix -at matrix -m other;"
        "connectAttr j1.worldMatrix[0] other.worldMatrix[0];");
    melFails("ktPoseDeformerEdit -geom t -xform j1 -pindex 0 other");
    EXPECT_NE(output().find("You must specify a ktPoseDeformer deformer node."), std::string::npos)
        << output();
}

TEST_F(PoseDeformerEdit, HelpChangesNothing) {
    mel("ktPoseDeformerEdit -help;");
    EXPECT_EQ(output().rfind("// ---------------------------------------\n// ktPoseDeformerEdit USAGE:", 0), 0u);
    mel("undo; redo;");
    EXPECT_EQ(num("getAttr -size pd.pose[0].poseXForm"), 0);
}

TEST_F(PoseDeformerEdit, AShorterTargetTouchesOnlyThePointsItPairsWith) {
    // Three target points pair with the first three members; member 5 keeps its old delta and
    // points 3 to 7 get no delta element.
    mel("polyCreateFacet -n small -p 0 0 0 -p 1 0 0 -p 0 1 0;"
        "setAttr pd.pose[0].poseXForm[0].poseDelta[5].poseDeltaX 0.25;");
    expectErrors();
    mel("ktPoseDeformerEdit -geom small -xform j1 -pindex 0 -merge true pd;");
    EXPECT_NE(output().find("!!! Target and Deforming point counts do not match! !!!"),
              std::string::npos);
    EXPECT_EQ(num("getAttr -size pd.pose[0].poseXForm[0].poseDelta"), 4);
    EXPECT_DOUBLE_EQ(num("getAttr pd.pose[0].poseXForm[0].poseDelta[5].poseDeltaX"), 0.25);
    mel("undo;");
    EXPECT_DOUBLE_EQ(num("getAttr pd.pose[0].poseXForm[0].poseDelta[5].poseDeltaX"), 0.25);
    EXPECT_DOUBLE_EQ(num("getAttr pd.pose[0].poseXForm[0].poseDelta[0].poseDeltaX"), 0.0);
}

TEST_F(PoseDeformerEdit, EachDriverReportsInTurn) {
    mel("ktPoseDeformerEdit -geom t -xform j1 -xform j2 -pindex 0 pd;");
    clearOutput();
    expectErrors();
    // The drivers swapped: each share's index changes, and share 1's warning comes after
    // share 0's progress.
    mel("ktPoseDeformerEdit -geom t -xform j2 -xform j1 -pindex 0 -merge true pd;");
    const std::string out = output();
    const std::size_t warning0 = out.find("The transform index 0 does not match");
    const std::size_t progress0 = out.find("XForm: 1/2 Point: 0/8");
    const std::size_t warning1 = out.find("The transform index 1 does not match");
    const std::size_t progress1 = out.find("XForm: 2/2 Point");
    ASSERT_NE(warning0, std::string::npos) << out;
    ASSERT_NE(warning1, std::string::npos) << out;
    EXPECT_LT(warning0, progress0) << out;
    EXPECT_LT(progress0, warning1) << out;
    EXPECT_LT(warning1, progress1) << out;
}

TEST_F(PoseDeformerEdit, UndoRestoresEveryShare) {
    mel("ktPoseDeformerEdit -geom t -xform j1 -pindex 0 pd;");
    const double delta = num("getAttr pd.pose[0].poseXForm[0].poseDelta[0].poseDeltaX");
    mel("move -r 0.5 0 0 t.vtx[0];"
        "ktPoseDeformerEdit -geom t -xform j2 -xform j1 -pindex 0 pd; undo;");
    EXPECT_DOUBLE_EQ(num("getAttr pd.pose[0].poseXForm[0].poseXFormStr"), 1.0);
    EXPECT_EQ(num("getAttr pd.pose[0].poseXForm[0].poseXFormIdx"), 0);
    EXPECT_EQ(num("getAttr pd.pose[0].poseXForm[0].poseXFormNumPts"), 8);
    EXPECT_DOUBLE_EQ(num("getAttr pd.pose[0].poseXForm[0].poseDelta[0].poseDeltaX"), delta);
    EXPECT_DOUBLE_EQ(num("getAttr pd.pose[0].poseXForm[1].poseXFormStr"), 0.0);
    EXPECT_EQ(num("getAttr pd.pose[0].poseXForm[1].poseXFormIdx"), -1);
    EXPECT_EQ(num("getAttr pd.pose[0].poseXForm[1].poseXFormNumPts"), 0);
    EXPECT_DOUBLE_EQ(num("getAttr pd.pose[0].poseXForm[1].poseDelta[0].poseDeltaX"), 0.0);
}

}  // namespace kttest
