// Deformer insertion as the package does it: the original kept upstream as an intermediate
// shape, the input, group and output wiring, the set of deformed points, weights that
// default to 1, stacking, and an undo that puts everything back.
#include "GeometryTesting.h"

#include <maya/MFnGeometryFilter.h>
#include <maya/MFnSet.h>
#include <maya/MObjectArray.h>

namespace kttest {
namespace {

// The y of every point of a mesh, in object space.
std::vector<double> heights(const std::vector<MPoint>& points) {
    std::vector<double> out;
    for (const MPoint& p : points) out.push_back(p.y);
    return out;
}

const std::vector<double> kCube = {-0.5, -0.5, 0.5, 0.5, 0.5, 0.5, -0.5, -0.5};

std::vector<double> lifted(std::vector<double> base,
                           const std::vector<std::pair<int, double>>& by) {
    for (const auto& [i, d] : by) base[i] += d;
    return base;
}

std::vector<std::pair<int, double>> all(double d) {
    std::vector<std::pair<int, double>> out;
    for (int i = 0; i < 8; ++i) out.emplace_back(i, d);
    return out;
}

TEST_F(GeometryTest, DeformerIsInsertedWithTheOriginalKeptUpstream) {
    mel("polyCube;");
    EXPECT_EQ(strings("deformer -type testLift pCube1"), std::vector<std::string>{"testLift1"});
    EXPECT_EQ(num("getAttr pCubeShape1Orig.intermediateObject"), 1);
    EXPECT_EQ(strings("listRelatives -s pCube1"),
              (std::vector<std::string>{"pCubeShape1", "pCubeShape1Orig"}));
    EXPECT_EQ(strings("listConnections -p true -s true -d false pCubeShape1Orig"),
              std::vector<std::string>{"polyCube1.output"});
    EXPECT_EQ(strings("listConnections -p true -s true -d false testLift1"),
              (std::vector<std::string>{"pCubeShape1Orig.worldMesh[0]", "groupId1.groupId"}));
    EXPECT_EQ(strings("listConnections -p true -s false -d true testLift1"),
              (std::vector<std::string>{"testLift1Set.usedBy[0]", "pCubeShape1.inMesh"}));
    EXPECT_EQ(strings("sets -q testLift1Set"), std::vector<std::string>{"pCubeShape1"});
    EXPECT_EQ(heights(points("pCube1")), lifted(kCube, all(1)));
    EXPECT_EQ(LiftDeformer::calls, std::vector<unsigned int>{0});

    // The history still drives the shape, through the deformer.
    mel("setAttr polyCube1.height 4;");
    EXPECT_EQ(points("pCube1")[2], MPoint(-0.5, 3, 0.5));

    MFnGeometryFilter filter(node("testLift1"));
    EXPECT_EQ(MFnDependencyNode(filter.deformerSet()).name(), "testLift1Set");
    MDagPath shape;
    ASSERT_TRUE(filter.getPathAtIndex(0, shape));
    EXPECT_EQ(shape.partialPathName(), "pCubeShape1");
    EXPECT_EQ(filter.indexForOutputShape(shape.node()), 0u);
    MStatus status;
    filter.indexForOutputShape(path("pCubeShape1Orig").node(), &status);
    EXPECT_FALSE(status);
    MObjectArray inputs;
    ASSERT_TRUE(filter.getInputGeometry(inputs));
    ASSERT_EQ(inputs.length(), 1u);
    EXPECT_EQ(MFnDependencyNode(inputs[0]).name(), "pCubeShape1Orig");
    EXPECT_EQ(filter.numOutputConnections(), 1u);
    EXPECT_EQ(filter.groupIdAtIndex(0), static_cast<unsigned int>(num("getAttr groupId1.groupId")));
}

TEST_F(GeometryTest, WeightsDefaultToOneAndTheEnvelopeScalesThem) {
    mel("polyCube; deformer -type testLift pCube1;");
    mel("setAttr testLift1.weightList[0].weights[3] 0.5; setAttr testLift1.lift 2;");
    EXPECT_EQ(heights(points("pCube1")),
              lifted(kCube, {{0, 2}, {1, 2}, {2, 2}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}));
    mel("setAttr testLift1.envelope 0.5;");
    EXPECT_EQ(heights(points("pCube1")),
              lifted(kCube, {{0, 1}, {1, 1}, {2, 1}, {3, 0.5}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
    // A node state of HasNoEffect passes the geometry through.
    mel("setAttr testLift1.nodeState 1;");
    EXPECT_EQ(heights(points("pCube1")), kCube);
}

TEST_F(GeometryTest, TheSetSaysWhichPointsMove) {
    mel("polyCube; deformer -type testLift pCube1.vtx[0:1];");
    EXPECT_EQ(strings("sets -q testLift1Set"), std::vector<std::string>{"pCube1.vtx[0:1]"});
    EXPECT_EQ(heights(points("pCube1")), lifted(kCube, {{0, 1}, {1, 1}}));
    mel("sets -add testLift1Set pCube1.vtx[6];");
    EXPECT_EQ(heights(points("pCube1")), lifted(kCube, {{0, 1}, {1, 1}, {6, 1}}));
    mel("sets -rm testLift1Set pCube1.vtx[0];");
    EXPECT_EQ(heights(points("pCube1")), lifted(kCube, {{1, 1}, {6, 1}}));
    mel("undo;");
    EXPECT_EQ(heights(points("pCube1")), lifted(kCube, {{0, 1}, {1, 1}, {6, 1}}));

    MFnSet set(node("testLift1Set"));
    MSelectionList members;
    ASSERT_TRUE(set.getMembers(members, true));
    ASSERT_EQ(members.length(), 1u);
    MDagPath shape;
    MObject component;
    ASSERT_TRUE(members.getDagPath(0, shape, component));
    EXPECT_EQ(shape.partialPathName(), "pCubeShape1");
    MItGeometry memberPoints(shape, component);
    EXPECT_EQ(memberPoints.count(), 3);
}

TEST_F(GeometryTest, DeformersStackAndPassTheWorldMatrix) {
    mel("polyCube; move -r 0 1 0 pCube1.vtx[7]; setAttr pCube1.tx 3;");
    mel("deformer -type testLift pCube1; deformer -type testLift pCube1;");
    // One original only, holding the geometry and its tweak; the second deformer goes after
    // the first.
    EXPECT_EQ(strings("ls -type mesh"),
              (std::vector<std::string>{"pCubeShape1", "pCubeShape1Orig"}));
    EXPECT_EQ(strings("listConnections -p true -s true -d false testLift2"),
              (std::vector<std::string>{"testLift1.outputGeometry[0]", "groupId2.groupId"}));
    EXPECT_EQ(num("getAttr -size pCubeShape1.pnts"), 0);
    EXPECT_EQ(num("getAttr -size pCubeShape1Orig.pnts"), 1);
    EXPECT_EQ(heights(points("pCube1")),
              lifted(kCube, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 3}}));
    EXPECT_EQ(LiftDeformer::lastLocalToWorld(3, 0), 3.0);
    EXPECT_NE(num("getAttr groupId1.groupId"), num("getAttr groupId2.groupId"));
}

TEST_F(GeometryTest, UndoTakesTheDeformerOutAndPutsTheHistoryBack) {
    mel("polyCube; move -r 0 1 0 pCube1.vtx[7];");
    const std::vector<MPoint> before = points("pCube1");
    mel("deformer -type testLift pCube1;");
    mel("undo;");
    EXPECT_EQ(strings("ls -type mesh"), std::vector<std::string>{"pCubeShape1"});
    for (const char* gone : {"testLift1", "testLift1Set", "groupId1", "pCubeShape1Orig"})
        EXPECT_EQ(num(std::string("objExists ") + gone), 0) << gone;
    EXPECT_EQ(strings("listConnections -p true -s true -d false pCubeShape1"),
              std::vector<std::string>{"polyCube1.output"});
    EXPECT_EQ(points("pCube1"), before);
    mel("redo;");
    EXPECT_EQ(num("objExists pCubeShape1Orig"), 1);
    EXPECT_EQ(points("pCube1")[7], before[7] + MVector(0, 1, 0));
}

// Deleting geometry takes the history that fed only it; a deformer with another mesh left,
// and history that still feeds something, stay.
TEST_F(GeometryTest, DeletingGeometryDeletesItsUnusedHistoryAndUndoBringsItBack) {
    mel("polyCube -n b; polyCube -n keep; deformer -type testLift b;"
        "createNode animCurveTU -n spin; connectAttr spin.output b.visibility;");
    const std::vector<std::string> before = strings("ls");
    mel("delete b;");
    for (const char* gone : {"b", "bShape", "polyCube1", "testLift1", "testLift1Set", "groupId1", "spin"})
        EXPECT_EQ(num(std::string("objExists ") + gone), 0) << gone;
    EXPECT_EQ(num("objExists polyCube2"), 1);
    EXPECT_EQ(num("objExists time1"), 1);
    mel("undo;");
    EXPECT_EQ(strings("ls"), before);
    EXPECT_EQ(strings("sort `listConnections -p true -s true -d false testLift1`"),
              (std::vector<std::string>{"bShapeOrig.worldMesh[0]", "groupId1.groupId"}));
    EXPECT_EQ(heights(points("b")), lifted(kCube, all(1)));
    mel("redo;");
    EXPECT_EQ(num("objExists polyCube1"), 0);
}

TEST_F(GeometryTest, HistoryAndDeformersWithGeometryLeftAreKept) {
    mel("polyCube -n b; createNode mesh -n other; connectAttr polyCube1.output other.inMesh;"
        "polyCube -n c; polyCube -n d; deformer -type testLift c d; delete b c;");
    EXPECT_EQ(num("objExists polyCube1"), 1);
    EXPECT_EQ(num("objExists polyCube2"), 0);
    EXPECT_EQ(num("objExists testLift1"), 1);
    EXPECT_EQ(strings("sets -q testLift1Set"), std::vector<std::string>{"dShape"});
}

TEST_F(GeometryTest, DeformerRefusesWhatItCannotDeform) {
    mel("polyCube; spaceLocator -n loc; createNode transform -n empty;");
    struct Case {
        const char* mel;
        const char* error;
    } cases[] = {
        {"deformer pCube1", "Use -type"},
        {"deformer -type noSuchType pCube1", "'noSuchType' is not a deformer type"},
        {"deformer -type weightGeometryFilter pCube1", "is not a deformer type"},
        {"deformer -type transform pCube1", "is not a deformer type"},
        {"deformer -type testLift loc", "'loc' is not a deformable object"},
        {"deformer -type testLift empty", "'empty' is not a deformable object"},
        {"deformer -type testLift nobody", "No object matches name: nobody"},
    };
    for (const Case& c : cases) {
        clearOutput();
        melFails(c.mel);
        EXPECT_NE(output().find(c.error), std::string::npos) << c.mel << "\n" << output();
    }
    EXPECT_EQ(strings("ls -type mesh"), std::vector<std::string>{"pCubeShape1"});
    EXPECT_EQ(num("objExists testLift1"), 0);
}

}  // namespace
}  // namespace kttest
