// Sets after a delete of mesh components: they go on naming the same faces, edges and
// vertices (the numbers after the deleted ones shift down, the deleted ones leave), sets of
// other shapes stay as they were, a deformer goes on moving the same points with their
// weights, and undo, redo and scene files keep the memberships.
#include "GeometryTesting.h"
#include "TempFolder.h"

#include <maya/MFnGeometryFilter.h>
#include <maya/MObjectArray.h>

namespace kttest {
namespace {

// A 2 × 2 plane: points 0 1 2 / 3 4 5 / 6 7 8 row by row, faces 0 1 / 2 3 (face 0 is
// 0 1 4 3). Edges as they first appear round the faces: face 0 has 0 (0-1), 1 (1-4),
// 2 (4-3), 3 (3-0); face 1 adds 4 (1-2), 5 (2-5), 6 (5-4); face 2 adds 7 (4-7), 8 (7-6),
// 9 (6-3); face 3 adds 10 (5-8), 11 (8-7).
const char* kPlane = "polyPlane -sx 2 -sy 2 -n p";

using Names = std::vector<std::string>;

struct SetsAfterDelete {
    const char* name;
    const char* what;
    const char* members;  // of the set "s"
    Names setAfter;
    Names shadingAfter;   // of the faces 1 to 3 in the shading group
};

void PrintTo(const SetsAfterDelete& c, std::ostream* out) { *out << c.name; }

class SetsFollowADelete : public GeometryTest, public ::testing::WithParamInterface<std::tuple<SetsAfterDelete, bool>> {};

TEST_P(SetsFollowADelete, NameTheSameElementsWithOrWithoutHistory) {
    const auto& [c, history] = GetParam();
    mel(std::string(kPlane) + " -ch " + (history ? "1" : "0") + "; polyCube");
    mel(std::string("sets -n s ") + c.members + "; sets -n other pCube1.vtx[1:2] pCube1.f[3] p");
    mel("sets -e -fe initialShadingGroup p.f[1:3]");
    const Names set = strings("sets -q s"), other = strings("sets -q other"), shading = strings("sets -q initialShadingGroup");
    mel(std::string("delete ") + c.what);
    EXPECT_EQ(strings("sets -q s"), c.setAfter);
    EXPECT_EQ(strings("sets -q initialShadingGroup"), c.shadingAfter);
    EXPECT_EQ(strings("sets -q other"), other);
    mel("undo");
    EXPECT_EQ(strings("sets -q s"), set);
    EXPECT_EQ(strings("sets -q initialShadingGroup"), shading);
    mel("redo");
    EXPECT_EQ(strings("sets -q s"), c.setAfter);
    EXPECT_EQ(strings("sets -q initialShadingGroup"), c.shadingAfter);
}

const SetsAfterDelete kCases[] = {
    // Point 0 goes with face 0: points, faces and edges after it shift down.
    {"AFace", "p.f[0]", "p.vtx[0] p.vtx[5:7] p.f[0] p.f[2:3] p.e[0] p.e[6:7]",
     {"p.vtx[4:6]", "p.f[1:2]", "p.e[2]", "p.e[5]"}, {"p.f[0:2]"}},
    // Face 1 loses its corner 2; edges 4 and 5 go and 1-5 is new.
    {"ACornerPoint", "p.vtx[2]", "p.vtx[1:3] p.vtx[8] p.e[4:7] p.f[1]",
     {"p.vtx[1:2]", "p.vtx[7]", "p.e[5:6]", "p.f[1]"}, {"p.f[1:3]"}},
    // Faces 0 and 1 become one in the place of face 0; point 1 goes, and edges 0 and 4 with it.
    {"AnInnerEdge", "p.e[1]", "p.vtx[1:2] p.e[0:3] p.e[11] p.f[1:2]",
     {"p.vtx[1]", "p.e[3:4]", "p.e[9]", "p.f[1]"}, {"p.f[1:2]"}},
};

INSTANTIATE_TEST_SUITE_P(Plane, SetsFollowADelete, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WithHistory" : "WithoutHistory");
                         });

TEST_F(GeometryTest, SetsEmptiedByADeleteLoseTheShapeAndSceneFilesKeepTheRest) {
    TempFolder folder;
    const std::string saved = folder.path() + "/sets.ma";
    mel(kPlane);
    mel("sets -n gone p.f[0] p.vtx[0]; sets -n kept p.vtx[8] p.e[11]; delete p.f[0]");
    EXPECT_TRUE(strings("sets -q gone").empty());
    mel("file -rename \"" + saved + "\"; file -save; file -f -new; file -f -o \"" + saved + "\"");
    EXPECT_TRUE(strings("sets -q gone").empty());
    EXPECT_EQ(strings("sets -q kept"), (Names{"p.vtx[7]", "p.e[9]"}));
}

// The y of every point.
std::vector<double> heights(const std::vector<MPoint>& points) {
    std::vector<double> out;
    for (const MPoint& p : points) out.push_back(p.y);
    return out;
}

TEST_F(GeometryTest, ADeformerGoesOnMovingTheSamePointsWithTheirWeightsAfterADelete) {
    TempFolder folder;
    const std::string saved = folder.path() + "/deformed.ma";
    mel(kPlane);
    mel("deformer -type testLift p.vtx[4:8]; setAttr testLift1.lift 2; setAttr testLift1.weightList[0].weights[5] 0.5");
    // Point 0 goes: the deformed points 4 to 8 are now 3 to 7, and point 5's weight is point 4's.
    mel("delete p.f[0]");
    const std::vector<double> lifted = {0, 0, 0, 2, 1, 2, 2, 2};
    EXPECT_EQ(strings("sets -q testLift1Set"), Names{"p.vtx[3:7]"});
    EXPECT_EQ(heights(points("p")), lifted);
    mel("setAttr testLift1.lift 4");
    EXPECT_EQ(heights(points("p")), (std::vector<double>{0, 0, 0, 4, 2, 4, 4, 4}));
    // Points named after the delete are the shape's.
    mel("sets -add testLift1Set p.vtx[0]");
    EXPECT_EQ(heights(points("p")), (std::vector<double>{4, 0, 0, 4, 2, 4, 4, 4}));
    mel("undo; setAttr testLift1.lift 2; file -rename \"" + saved + "\"; file -save; file -f -new; file -f -o \"" +
        saved + "\"");
    EXPECT_EQ(strings("sets -q testLift1Set"), Names{"p.vtx[3:7]"});
    EXPECT_EQ(heights(points("p")), lifted);
    // A second delete: the corner that was point 2 goes as well.
    mel("delete p.vtx[1]");
    EXPECT_EQ(strings("sets -q testLift1Set"), Names{"p.vtx[2:6]"});
    EXPECT_EQ(heights(points("p")), (std::vector<double>{0, 0, 2, 1, 2, 2, 2}));
    mel("undo");
    EXPECT_EQ(strings("sets -q testLift1Set"), Names{"p.vtx[3:7]"});
    EXPECT_EQ(heights(points("p")), lifted);
}

TEST_F(GeometryTest, ADeformerAddedAfterADeleteGoesAfterItAndTheFirstKeepsItsPoints) {
    mel(kPlane);
    mel("deformer -type testLift p.vtx[4:8]; setAttr testLift1.lift 2; delete p.f[0]");
    // Point 0 now is the old point 1.
    mel("deformer -type testLift -n second p.vtx[0]");
    EXPECT_EQ(strings("listRelatives -s p"), (Names{"pShape", "pShapeOrig"}));
    EXPECT_EQ(strings("listConnections -s true -d false second.input[0].inputGeometry"), Names{"deleteComponent1"});
    EXPECT_EQ(heights(points("p")), (std::vector<double>{1, 0, 0, 2, 2, 2, 2, 2}));
    EXPECT_EQ(strings("sets -q testLift1Set"), Names{"p.vtx[3:7]"});
    MObjectArray inputs;
    ASSERT_TRUE(MFnGeometryFilter(node("second")).getInputGeometry(inputs));
    ASSERT_EQ(inputs.length(), 1u);
    EXPECT_EQ(MFnDependencyNode(inputs[0]).name(), "pShapeOrig");
    mel("undo");
    EXPECT_EQ(heights(points("p")), (std::vector<double>{0, 0, 0, 2, 2, 2, 2, 2}));
}

}  // namespace
}  // namespace kttest
