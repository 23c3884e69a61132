// Component names in selections, pointPosition and move; the sets command; duplicate and
// dgeval.
#include "GeometryTesting.h"

namespace kttest {
namespace {

TEST_F(GeometryTest, ComponentNamesSelectAndPrintAsMelWritesThem) {
    mel("polyCube;");
    struct Case {
        const char* select;
        std::vector<std::string> listed;
    } cases[] = {
        {"pCube1.vtx[3]", {"pCube1.vtx[3]"}},      {"pCube1.vtx[2:5]", {"pCube1.vtx[2:5]"}},
        {"pCube1.vtx[5:2]", {"pCube1.vtx[2:5]"}},  {"pCube1.vtx[*]", {"pCube1.vtx[0:7]"}},
        {"pCubeShape1.vtx[1]", {"pCube1.vtx[1]"}}, {"|pCube1|pCubeShape1.f[2]", {"pCube1.f[2]"}},
    };
    for (const Case& c : cases) {
        mel(std::string("select -r ") + c.select + ";");
        EXPECT_EQ(strings("ls -sl"), c.listed) << c.select;
    }
    mel("select -r pCube1.vtx[0] pCube1.vtx[7];");
    EXPECT_EQ(strings("ls -sl"), (std::vector<std::string>{"pCube1.vtx[0]", "pCube1.vtx[7]"}));

    for (const char* bad :
         {"pCube1.vtx[8]", "pCube1.vtx[3:8]", "pCube1.vtx[-1]", "pCube1.vtx[a]", "pCube1.vtx[]",
          "pCube1.f[6]", "pCube1.vtx[99999999999]", "nobody.vtx[0]"}) {
        clearOutput();
        melFails(std::string("select -r ") + bad + ";");
        EXPECT_NE(output().find("No object matches name"), std::string::npos) << bad << "\n"
                                                                              << output();
    }
}

TEST_F(GeometryTest, PointPositionAndMoveWorkOnTheEvaluatedPoints) {
    mel("polyCube; setAttr pCube1.t 1 2 3; setAttr pCube1.rz 90;");
    // A quarter turn about Z takes (-0.5, -0.5, 0.5) to (0.5, -0.5, 0.5), then the move.
    const std::vector<double> world = numbers("pointPosition pCube1.vtx[0]");
    ASSERT_EQ(world.size(), 3u);
    EXPECT_NEAR(world[0], 1.5, 1e-12);
    EXPECT_NEAR(world[1], 1.5, 1e-12);
    EXPECT_NEAR(world[2], 3.5, 1e-12);
    EXPECT_EQ(numbers("pointPosition -l pCube1.vtx[0]"), (std::vector<double>{-0.5, -0.5, 0.5}));

    // Relative moves are in world space: +1 in world x is -1 in local y.
    mel("move -r 1 0 0 pCube1.vtx[0:1];");
    // Tweaks are floats: a millionth is far above their rounding here.
    EXPECT_NEAR(points("pCube1")[1].y, -1.5, 1e-6);
    EXPECT_LT(points("pCube1")[0].distanceTo(MPoint(-0.5, -1.5, 0.5)), 1e-6);
    // Absolute moves set the axes named.
    mel("move -a -y 10 pCube1.vtx[2];");
    const std::vector<double> placed = numbers("pointPosition pCube1.vtx[2]");
    EXPECT_NEAR(placed[1], 10.0, 1e-12);
    mel("undo; undo;");
    EXPECT_EQ(points("pCube1")[0], MPoint(-0.5, -0.5, 0.5));
    EXPECT_EQ(points("pCube1")[2], MPoint(-0.5, 0.5, 0.5));
    // Faces and edges move their corners, each point once however often it is named.
    mel("setAttr pCube1.r 0 0 0; move -r 0 1 0 pCube1.f[1] pCube1.e[0] pCube1.vtx[2]");
    const std::vector<MPoint> moved = points("pCube1");
    const double heights[] = {0.5, 0.5, 1.5, 1.5, 1.5, 1.5, -0.5, -0.5};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(moved[i].y, heights[i]) << i;
    mel("undo; setAttr pCube1.r 0 0 90");
    // Objects that are no components still move as transforms.
    mel("move -r 1 0 0 pCube1;");
    EXPECT_EQ(num("getAttr pCube1.tx"), 2);

    melFails("pointPosition pCube1.vtx[0:1];");
    EXPECT_NE(output().find("is not a single point"), std::string::npos) << output();
}

TEST_F(GeometryTest, RotateAndScaleTurnAndStretchVerticesAboutThePivot) {
    mel("polyCube; setAttr pCube1.tx 10;");
    struct Case {
        const char* mel;
        int vertex;
        MPoint world;
    } cases[] = {
        // About the object's pivot (its origin, at x = 10).
        {"rotate -r 0 90 0 pCube1.vtx[0]", 0, {10.5, -0.5, 0.5}},
        {"scale 2 2 2 pCube1.vtx[1]", 1, {11, -1, 1}},
        {"scale -r -x 3 pCube1.vtx[1]", 1, {11.5, -0.5, 0.5}},
        // About the centre of the named vertices, or a point given.
        {"scale -cp 2 1 1 pCube1.vtx[0:1]", 0, {9, -0.5, 0.5}},
        {"rotate -p 10 0 0 0 0 90 pCube1.vtx[1]", 1, {10.5, 0.5, 0.5}},
        // Absolute moves put every named vertex there.
        {"move 1 2 3 pCube1.vtx[4:5]", 5, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        const std::string where = std::string("pointPosition pCube1.vtx[") + std::to_string(c.vertex) + "]";
        const std::vector<double> before = numbers(where);
        mel(c.mel);
        const std::vector<double> after = numbers(where);
        ASSERT_EQ(after.size(), 3u) << c.mel;
        // Tweaks are floats: a millionth is far above their rounding here.
        EXPECT_LT(MPoint(after[0], after[1], after[2]).distanceTo(c.world), 1e-6) << c.mel;
        mel("undo");
        EXPECT_EQ(numbers(where), before) << c.mel;
    }
}

TEST_F(GeometryTest, SetsHoldNodesAndPointsAndUndo) {
    mel("polyCube; polyCube; createNode transform -n t;");
    EXPECT_EQ(str("sets -n mine pCube1 pCube2.vtx[0:3] t"), "mine");
    EXPECT_EQ(strings("sets -q mine"),
              (std::vector<std::string>{"pCube1", "pCube2.vtx[0:3]", "t"}));
    EXPECT_EQ(num("sets -im mine pCube2.vtx[1:2]"), 1);
    EXPECT_EQ(num("sets -im mine pCube2.vtx[3:4]"), 0);
    mel("sets -add mine pCube2.vtx[4] pCube2.vtx[7];");
    mel("sets -rm mine pCube2.vtx[0] t;");
    EXPECT_EQ(strings("sets -q mine"),
              (std::vector<std::string>{"pCube1", "pCube2.vtx[1:4]", "pCube2.vtx[7]"}));
    mel("undo;");
    EXPECT_EQ(strings("sets -q mine"),
              (std::vector<std::string>{"pCube1", "pCube2.vtx[0:4]", "pCube2.vtx[7]", "t"}));
    // Points taken from a whole shape leave the rest of its points.
    mel("sets -add mine pCubeShape2; sets -rm mine pCubeShape2.vtx[0:5];");
    EXPECT_EQ(strings("sets -q mine"),
              (std::vector<std::string>{"pCube1", "pCube2.vtx[6:7]", "t"}));
    mel("sets -cl mine;");
    EXPECT_TRUE(strings("sets -q mine").empty());
    EXPECT_EQ(str("sets -em -n blank"), "blank");
    EXPECT_TRUE(strings("sets -q blank").empty());
    mel("select -r pCube1; sets -n picked;");
    EXPECT_EQ(strings("sets -q picked"), std::vector<std::string>{"pCube1"});

    melFails("sets -q t;");
    EXPECT_NE(output().find("'t' is not a set"), std::string::npos);
    clearOutput();
    melFails("sets -add nowhere pCube1;");
    EXPECT_NE(output().find("'nowhere' is not a set"), std::string::npos);
}

TEST_F(GeometryTest, DuplicateCopiesTheShownGeometryAndDgevalComputes) {
    mel("polyCube; setAttr pCube1.tx 4; move -r 0 1 0 pCube1.vtx[7]; deformer -type testLift "
        "pCube1;");
    LiftDeformer::calls.clear();
    mel("dgeval pCubeShape1;");
    EXPECT_EQ(LiftDeformer::calls.size(), 1u);

    EXPECT_EQ(strings("duplicate -rr pCube1"), std::vector<std::string>{"pCube2"});
    EXPECT_EQ(strings("listRelatives -s pCube2"), std::vector<std::string>{"pCubeShape2"});
    EXPECT_EQ(num("getAttr pCube2.tx"), 4);
    EXPECT_EQ(points("pCube2"), points("pCube1"));
    // The copy owns its geometry: no history, no deformer.
    EXPECT_TRUE(strings("listConnections -s true -d false pCubeShape2").empty());
    mel("setAttr testLift1.lift 5;");
    EXPECT_NE(points("pCube2"), points("pCube1"));
    mel("undo; undo;");
    EXPECT_EQ(num("objExists pCube2"), 0);
    EXPECT_EQ(strings("duplicate -n twin pCube1"), (std::vector<std::string>{"twin", "twinShape"}));

    melFails("dgeval nobody;");
    EXPECT_NE(output().find("No object matches name: nobody"), std::string::npos);
}

}  // namespace
}  // namespace kttest
