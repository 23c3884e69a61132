// Deleting mesh faces, edges and vertices with `delete`: what is left of the mesh (points,
// faces, UVs, tweaks), a deleteComponent node in the history of a mesh that has one so that
// upstream edits and deformers go on working, undo and redo that give the scene back
// exactly, the selection, and the input that is refused without changing anything.
#include "GeometryTesting.h"
#include "SceneSnapshot.h"
#include "TempFolder.h"

#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>

#include <fstream>
#include <sstream>

namespace kttest {
namespace {

struct MeshCounts {
    int vertices, faces, uvs;
};

class MeshDeleteTest : public GeometryTest {
  protected:
    MeshCounts counts(const std::string& object) {
        return {int(num("polyEvaluate -v " + object)), int(num("polyEvaluate -f " + object)),
                int(num("polyEvaluate -uv " + object))};
    }
    // Corner vertices of every face, as "a b c d" lines.
    std::vector<std::string> faces(const std::string& object) {
        MFnMesh mesh(path(object));
        MIntArray perFace, connects;
        EXPECT_TRUE(mesh.getVertices(perFace, connects));
        std::vector<std::string> out;
        for (unsigned int f = 0, at = 0; f < perFace.length(); ++f) {
            std::string line;
            for (int k = 0; k < perFace[f]; ++k) line += (k ? " " : "") + std::to_string(connects[at++]);
            out.push_back(line);
        }
        return out;
    }
};

void expectCounts(const MeshCounts& got, const MeshCounts& want) {
    EXPECT_EQ(got.vertices, want.vertices);
    EXPECT_EQ(got.faces, want.faces);
    EXPECT_EQ(got.uvs, want.uvs);
}

// A 2 × 2 plane: points 0 1 2 / 3 4 5 / 6 7 8 row by row, faces 0 1 / 2 3 (face 0 is
// 0 1 4 3). Its border points between two faces are on three edges, its corners on two.
// Its inner edges are 1 (faces 0 and 1), 2 (0 and 2), 6 (1 and 3) and 7 (2 and 3).
const char* kPlane = "polyPlane -sx 2 -sy 2 -n p";

struct Deletion {
    const char* name;
    const char* what;
    MeshCounts left;
    std::vector<std::string> faces;
};

void PrintTo(const Deletion& d, std::ostream* out) { *out << d.name; }

class MeshDeletions : public MeshDeleteTest, public ::testing::WithParamInterface<std::tuple<Deletion, bool>> {};

TEST_P(MeshDeletions, LeaveTheRestOfTheMeshWithOrWithoutHistory) {
    const auto& [d, history] = GetParam();
    mel(std::string(kPlane) + " -ch " + (history ? "1" : "0"));
    const std::vector<MPoint> before = points("p");
    const std::string start = sceneSnapshot();
    mel(std::string("delete ") + d.what);
    expectCounts(counts("p"), d.left);
    EXPECT_EQ(faces("p"), d.faces);
    // Every point left is one of the old points, in the old order.
    const std::vector<MPoint> after = points("p");
    size_t next = 0;
    for (const MPoint& p : after) {
        while (next < before.size() && before[next] != p) ++next;
        EXPECT_LT(next++, before.size()) << p.x << " " << p.z;
    }
    EXPECT_EQ(strings("ls -type deleteComponent").size(), history ? 1u : 0u);
    const std::string end = sceneSnapshot();
    mel("undo");
    EXPECT_EQ(sceneSnapshot(), start);
    mel("redo");
    EXPECT_EQ(sceneSnapshot(), end);
}

const Deletion kDeletions[] = {
    {"OneFace", "p.f[0]", {8, 3, 8}, {"0 1 4 3", "2 3 6 5", "3 4 7 6"}},
    {"TwoFacesAndTheirOwnPoints", "p.f[0:1]", {6, 2, 6}, {"0 1 4 3", "1 2 5 4"}},
    {"ACornerPoint", "p.vtx[0]", {8, 4, 8}, {"0 3 2", "0 1 4 3", "2 3 6 5", "3 4 7 6"}},
    {"AnotherCornerPoint", "p.vtx[2]", {8, 4, 8}, {"0 1 3 2", "1 4 3", "2 3 6 5", "3 4 7 6"}},
    {"FacesAndPointsAtOnce", "p.f[3] p.vtx[0]", {7, 3, 7}, {"0 3 2", "0 1 4 3", "2 3 6 5"}},
    // The two faces become one; point 1, left on two edges, goes too.
    {"AnInnerEdge", "p.e[1]", {8, 3, 8}, {"0 1 4 3 2", "2 3 6 5", "3 4 7 6"}},
    {"EveryInnerEdge", "p.e[1:2] p.e[6:7]", {4, 1, 4}, {"0 1 3 2"}},
};

INSTANTIATE_TEST_SUITE_P(Plane, MeshDeletions, ::testing::Combine(::testing::ValuesIn(kDeletions), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WithHistory" : "WithoutHistory");
                         });

TEST_F(MeshDeleteTest, HistoryGainsADeleteComponentNodeThatUpstreamEditsFlowThrough) {
    mel(kPlane);
    mel("delete p.f[0:1] p.f[3]");
    EXPECT_EQ(strings("listConnections -p true -s true -d false pShape.inMesh"),
              std::vector<std::string>{"deleteComponent1.outputGeometry"});
    EXPECT_EQ(strings("listConnections -p true -s true -d false deleteComponent1"),
              std::vector<std::string>{"polyPlane1.output"});
    EXPECT_EQ(strings("getAttr deleteComponent1.deleteComponents"), (std::vector<std::string>{"f[0:1]", "f[3]"}));
    // A wider plane: the same face is left, wider.
    mel("setAttr polyPlane1.width 4");
    expectCounts(counts("p"), {4, 1, 4});
    EXPECT_EQ(points("p")[0], MPoint(-2, 0, 0));
    // A second delete goes after the first.
    mel("delete p.vtx[0]");
    EXPECT_EQ(strings("listConnections -s true -d false pShape.inMesh"), std::vector<std::string>{"deleteComponent2"});
    expectCounts(counts("p"), {3, 1, 3});
    mel("undo; undo; undo");
    EXPECT_EQ(strings("listConnections -p true -s true -d false pShape.inMesh"),
              std::vector<std::string>{"polyPlane1.output"});
    EXPECT_EQ(str("objExists deleteComponent1"), "0");
    expectCounts(counts("p"), {9, 4, 9});
}

TEST_F(MeshDeleteTest, TheListIsSetAsAComponentListAsInTheFiles) {
    mel(std::string(kPlane) + "; delete p.f[0]");
    mel("setAttr deleteComponent1.deleteComponents -type componentList 2 \"f[1:2]\" \"vtx[0]\"");
    // The entries name the input's components: faces 0 (less its corner 0) and 3 are left.
    expectCounts(counts("p"), {6, 2, 6});
    EXPECT_EQ(faces("p"), (std::vector<std::string>{"0 2 1", "2 3 5 4"}));
}

TEST_F(MeshDeleteTest, TheHistoryIsKeptInSceneFilesAndReadAsTheFilesOfThePackageWriteIt) {
    TempFolder folder;
    const std::string saved = folder.path() + "/deleted.ma";
    mel(std::string(kPlane) + "; delete p.f[0] p.e[6]; file -rename \"" + saved + "\"; file -save");
    std::stringstream text;
    text << std::ifstream(saved).rdbuf();
    std::string file = text.str();
    const size_t type = file.find("\"stringArray\" 2 \"f[0]\" \"e[6]\"");
    ASSERT_NE(type, std::string::npos) << file;
    file.replace(type, 13, "\"componentList\"");
    const std::string written = folder.write("written.ma", file);
    for (const std::string& path : {saved, written}) {
        mel("file -f -new; file -f -o \"" + path + "\"");
        expectCounts(counts("p"), {7, 2, 7});
        mel("setAttr polyPlane1.width 2");
        EXPECT_EQ(points("p")[0].x, 0) << path;
        EXPECT_EQ(points("p")[1].x, 1) << path;
    }
}

TEST_F(MeshDeleteTest, TweaksFollowTheirPoints) {
    mel(std::string(kPlane) + "; move -r 0 1 0 p.vtx[8]; delete p.vtx[0]");
    EXPECT_EQ(points("p")[7], MPoint(0.5, 1, -0.5));
    mel("setAttr polyPlane1.width 2");
    EXPECT_EQ(points("p")[7], MPoint(1, 1, -0.5));
}

TEST_F(MeshDeleteTest, DeformersKeepWorkingOnTheNewPointCount) {
    // A deformer upstream: the delete goes after it.
    mel("polyCube; deformer -type testLift pCube1; delete pCube1.f[0]");
    expectCounts(counts("pCube1"), {8, 5, 14});
    mel("setAttr testLift1.lift 3");
    for (const MPoint& p : points("pCube1")) EXPECT_GE(p.y, 2.5);
    // A deformer added after the delete deforms what is left.
    mel(std::string(kPlane) + "; delete p.f[0:2]; deformer -type testLift p");
    const std::vector<MPoint> lifted = points("p");
    ASSERT_EQ(lifted.size(), 4u);
    for (const MPoint& p : lifted) EXPECT_EQ(p.y, 1);
}

TEST_F(MeshDeleteTest, DeletedComponentsLeaveTheSelection) {
    mel(std::string(kPlane) + "; polyCube; select -r p.f[0] p.vtx[8] pCube1 pCube1.vtx[1]; delete p.f[0]");
    EXPECT_EQ(strings("ls -sl"), (std::vector<std::string>{"pCube1", "pCube1.vtx[1]"}));
    mel("undo");
    EXPECT_EQ(strings("ls -sl"), (std::vector<std::string>{"p.f[0]", "p.vtx[8]", "pCube1", "pCube1.vtx[1]"}));
    // With nothing named, the selected components go.
    mel("select -r p.f[1]; delete");
    expectCounts(counts("p"), {8, 3, 8});
    EXPECT_TRUE(strings("ls -sl").empty());
}

TEST_F(MeshDeleteTest, EdgesAreNamedSelectedAndSortedLikeTheOtherComponents) {
    mel(kPlane);
    EXPECT_EQ(num("polyEvaluate -e p"), 12);
    mel("select -r p.e[1] p.e[6:7] p.vtx[0]");
    EXPECT_EQ(strings("filterExpand -sm 32"), (std::vector<std::string>{"p.e[1]", "p.e[6]", "p.e[7]"}));
    // Faces 0, 1 and 3 become one; points 1, 4 and 5 are left on two edges and go too.
    mel("select -r p.e[1] p.e[6]; delete");
    expectCounts(counts("p"), {6, 2, 6});
    EXPECT_EQ(faces("p"), (std::vector<std::string>{"0 1 5 4 2", "2 4 3"}));
    EXPECT_TRUE(strings("ls -sl").empty());
}

TEST_F(MeshDeleteTest, BadInputIsRefusedAndChangesNothing) {
    mel("polyCube; polyPlane -n q; polyPlane -sx 3 -sy 3 -n r");
    const std::string start = sceneSnapshot();
    const std::pair<const char*, const char*> cases[] = {
        {"delete pCube1.vtx[8]", "No object matches name: pCube1.vtx[8]"},
        {"delete pCube1.f[2:6]", "No object matches name: pCube1.f[2:6]"},
        {"delete pCube1.e[12]", "No object matches name: pCube1.e[12]"},
        {"delete q.e[0]", "delete: qShape.e[0] is on the border and cannot be deleted."},
        {"delete pCube1.f[0] q", "delete: cannot delete components and objects together."},
        {"delete pCube1.f[*]", "delete: deleting these components would leave pCubeShape1 without faces; "
                               "delete the object instead."},
        {"delete pCube1.f[0:2] pCube1.f[3:5]", "delete: deleting these components would leave pCubeShape1 "
                                               "without faces; delete the object instead."},
        {"delete pCube1.vtx[0]", "delete: pCubeShape1.vtx[0] is shared by more than two edges and cannot be deleted."},
        // Faces 0, 1, 4 and 3 would meet along edge 2, which stays.
        {"delete r.e[1] r.e[6] r.e[10]",
         "delete: cannot delete these edges of rShape: the faces around the edges would not make one polygon."},
        // The eight faces round the middle one of a 3 × 3 plane would make a ring.
        {"delete r.e[1:2] r.e[5] r.e[9] r.e[11] r.e[16:17] r.e[20]",
         "delete: cannot delete these edges of rShape: the faces around the edges would not make one polygon."},
        // The second object's refusal takes back what the first one did.
        {"delete q.f[0] pCube1.vtx[3]", "delete: pCubeShape1.vtx[3] is shared by more than two edges and cannot be "
                                        "deleted."},
    };
    for (const auto& [command, message] : cases) {
        melFailsWith(command, message);
        EXPECT_EQ(sceneSnapshot(), start) << command;
    }
}

}  // namespace
}  // namespace kttest
