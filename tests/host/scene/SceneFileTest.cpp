// Round trips through a scene file: what is saved opens as it was, in every value and in
// evaluation; the file command's flags, names and modified state; saving is atomic.
#include "SceneTesting.h"

#include <maya/MFileIO.h>
#include <maya/MFnMesh.h>

#include <cmath>

using namespace kttest;

namespace {

class SceneFile : public SceneTest {
protected:
    /// Every plug's numbers, before and after a round trip, must be the same bits.
    void expectSameAfterRoundTrip(const std::vector<std::string>& commands) {
        std::vector<std::vector<double>> before;
        for (const std::string& c : commands) before.push_back(numbers(c));
        roundTrip();
        for (size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(numbers(commands[i]), before[i]) << commands[i];
    }
};

TEST_F(SceneFile, TransformsAndJointsKeepEveryTransformAttribute) {
    mel("createNode transform -n grp; createNode transform -n t -p grp; createNode joint -n j -p t;"
        "setAttr t.t 0.1 -1e-7 3.14159265358979; setAttr t.r 33.3 -45.5 1000.25; setAttr t.s 2 0.3 -1;"
        "setAttr t.sh 0.1 0.2 0.3; setAttr t.rp 1 2 3; setAttr t.rpt 0.5 0.25 0.125;"
        "setAttr t.sp -1 -2 -3; setAttr t.spt 0.7 0.8 0.9; setAttr t.ra 10 20 30; setAttr t.ro 4;"
        "setAttr j.jo 12.5 -7.25 90; setAttr j.t 1 0 0; setAttr j.r 0 0 17;");
    expectSameAfterRoundTrip({"getAttr t.t", "getAttr t.r", "getAttr t.s", "getAttr t.sh", "getAttr t.rp",
                              "getAttr t.rpt", "getAttr t.sp", "getAttr t.spt", "getAttr t.ra", "getAttr t.ro",
                              "getAttr j.jo", "getAttr j.r", "getAttr j.worldMatrix[0]"});
    EXPECT_EQ(str("listRelatives -p j"), "t");
    EXPECT_EQ(str("listRelatives -p t"), "grp");
}

TEST_F(SceneFile, AnimationCurvesKeepTangentsWeightsInfinitiesAndEvaluation) {
    mel("createNode transform -n a;"
        "setKeyframe -t 1 -v 0 -itt spline -ott linear a.tx; setKeyframe -t 5 -v 2.5 -itt flat -ott step a.tx;"
        "setKeyframe -t 9 -v -1 -itt clamped -ott plateau a.tx; setKeyframe -t 14 -v 4 -itt fixed -ott auto a.tx;"
        "setAttr a_translateX.pre 3; setAttr a_translateX.pst 4;"
        "setKeyframe -t 1 -v 10 a.ry; setKeyframe -t 7 -v 95 a.ry; setKeyframe -t 12 -v -30 a.ry;"
        "keyTangent -e -wt 1 a_rotateY; keyTangent -e -t 7 -wl 0 -l 0 -ia 20 -iw 3.5 -oa -40 -ow 0.75 a_rotateY;"
        "setAttr a_rotateY.pre 1; setAttr a_rotateY.pst 2;");
    std::vector<std::string> commands;
    for (const char* plug : {"a.tx", "a.ry"}) {
        for (const char* flag : {"-tc", "-vc"}) commands.push_back(std::string("keyframe -q ") + flag + " " + plug);
        for (const char* flag : {"-ia", "-oa", "-iw", "-ow"}) commands.push_back(std::string("keyTangent -q ") + flag + " " + plug);
        for (double t = -20; t <= 40; t += 0.7) commands.push_back("getAttr -t " + std::to_string(t) + " " + plug);
    }
    const auto inTypes = strings("keyTangent -q -itt a.tx"), outTypes = strings("keyTangent -q -ott a.tx");
    expectSameAfterRoundTrip(commands);
    EXPECT_EQ(strings("keyTangent -q -itt a.tx"), inTypes);
    EXPECT_EQ(strings("keyTangent -q -ott a.tx"), outTypes);
    EXPECT_EQ(num("getAttr a_rotateY.wgt"), 1);
    EXPECT_EQ(num("getAttr a_translateX.pst"), 4);
}

TEST_F(SceneFile, MeshesKeepPointsPolygonsUvsAndTweaks) {
    mel("polyCube -ch 0 -sx 2 -n box; move -r 0.1 0.2 0.3 box.vtx[3]; polyPlane -n plane;");
    std::vector<std::vector<double>> before;
    for (const char* c : {"pointPosition box.vtx[3]", "pointPosition box.vtx[11]", "pointPosition plane.vtx[60]"})
        before.push_back(numbers(c));
    roundTrip();
    size_t i = 0;
    for (const char* c : {"pointPosition box.vtx[3]", "pointPosition box.vtx[11]", "pointPosition plane.vtx[60]"})
        EXPECT_EQ(numbers(c), before[i++]) << c;
    MSelectionList list;
    list.add("boxShape");
    MDagPath shape;
    list.getDagPath(0, shape);
    MFnMesh mesh(shape);
    EXPECT_EQ(mesh.numVertices(), 12);
    EXPECT_EQ(mesh.numPolygons(), 10);
    EXPECT_EQ(mesh.numUVs(), 19);
    EXPECT_EQ(str("listConnections -s 1 -d 0 planeShape.inMesh"), "polyPlane1");
}

TEST_F(SceneFile, DynamicAttributesKeepTheirTypesLimitsAndValues) {
    mel("createNode transform -n d;"
        "addAttr -ln weight -at double -min -1 -max 5 -dv 0.5 -k 1 d; setAttr d.weight 4.25;"
        "addAttr -ln count -at long -dv 3 d; setAttr d.count 17;"
        "addAttr -ln flag -at bool d; setAttr d.flag 1;"
        "addAttr -ln mode -at enum -en \"off:on:auto\" d; setAttr d.mode 2;"
        "addAttr -ln label -dt \"string\" d; setAttr d.label -type \"string\" \"a \\\"quoted\\\" text\";"
        "addAttr -ln dist -at doubleLinear d; setAttr d.dist 0.1;"
        "addAttr -ln list -dt doubleArray d; setAttr d.list -type doubleArray 3 0.1 0.2 1e-30;");
    expectSameAfterRoundTrip({"getAttr d.weight", "getAttr d.count", "getAttr d.flag", "getAttr d.mode",
                              "getAttr d.dist", "getAttr d.list"});
    EXPECT_EQ(str("getAttr d.label"), "a \"quoted\" text");
    mel("setAttr d.weight 10;");
    EXPECT_EQ(num("getAttr d.weight"), 5);  // the limit came back
}

TEST_F(SceneFile, PlugsKeepTheirOwnLockKeyableAndChannelBoxFlags) {
    mel("createNode transform -n f; createNode transform -n g;"
        "setAttr -k off f.v; setAttr -cb on f.ro; setAttr f.tx 2.5; setAttr -l on f.tx;");
    roundTrip();
    EXPECT_EQ(num("getAttr -k f.v"), 0);
    EXPECT_EQ(num("getAttr -cb f.ro"), 1);
    EXPECT_EQ(num("getAttr -l f.tx"), 1);
    EXPECT_EQ(num("getAttr f.tx"), 2.5);
    EXPECT_EQ(num("getAttr -k g.v"), 1);  // the flags belong to f's plugs, not to the attribute
    EXPECT_EQ(num("getAttr -l g.tx"), 0);
}

TEST_F(SceneFile, SelectingASetSelectsItsMembersUnlessNoExpand) {
    mel("createNode transform -n a; createNode transform -n b; sets -n s a b;");
    mel("select s;");
    EXPECT_EQ(strings("ls -sl"), (std::vector<std::string>{"a", "b"}));
    mel("select -ne s;");
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"s"});
    mel("select -ne :time1;");
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"time1"});
}

TEST_F(SceneFile, NamesTheFileAndTracksTheModifiedState) {
    EXPECT_EQ(num("file -q -mf"), 0);
    EXPECT_EQ(str("file -q -sn"), "");
    mel("createNode transform -n x;");
    EXPECT_EQ(num("file -q -mf"), 1);
    melFails("file -new;");  // unsaved changes
    EXPECT_TRUE(str("ls x").size());
    save(file("named.ma"));
    EXPECT_EQ(num("file -q -mf"), 0);
    EXPECT_EQ(str("file -q -sn"), file("named.ma"));
    EXPECT_EQ(str("file -q -sn -shn"), "named.ma");
    EXPECT_EQ(strings("file -q -type"), std::vector<std::string>{"mayaAscii"});
    EXPECT_EQ(MFileIO::currentFile().str(), file("named.ma"));
    EXPECT_EQ(MFileIO::fileType().str(), "mayaAscii");
    mel("file -f -new;");
    EXPECT_EQ(str("file -q -sn"), "");
    ASSERT_TRUE(MFileIO::open(MString(file("named.ma")).asChar(), nullptr, true));
    EXPECT_EQ(str("ls x"), "x");
    EXPECT_EQ(num("file -q -mf"), 0);
}

TEST_F(SceneFile, ImportsIntoANamespaceAndExportsTheSelection) {
    mel("createNode transform -n a; createNode transform -n b -p a; createNode transform -n c;"
        "connectAttr a.tx c.ty; select -r a;");
    mel("file -es " + quoted(file("selected.ma")) + "; file -ea " + quoted(file("all.ma")) + ";");
    const std::string selected = read(file("selected.ma"));
    EXPECT_NE(selected.find("createNode transform -n \"b\" -p \"a\";"), std::string::npos) << selected;
    EXPECT_EQ(selected.find("\"c\""), std::string::npos) << selected;
    mel("file -f -new; createNode transform -n a;");
    mel("file -i -ns \"imp\" " + quoted(file("all.ma")) + ";");
    EXPECT_EQ(str("listRelatives -p imp:b"), "imp:a");
    EXPECT_EQ(str("listConnections -p 1 imp:c.ty"), "imp:a.translateX");
    EXPECT_EQ(str("ls a"), "a");
    EXPECT_EQ(strings("ls \"imp:persp\""), std::vector<std::string>{});  // shared nodes are the scene's own
}

TEST_F(SceneFile, BinaryScenesAndOtherTypesAreRefused) {
    write("old.mb", "binary");
    melFails("file -f -o " + quoted(file("old.mb")) + ";");
    melFails("file -rename " + quoted(file("x.mb")) + "; file -save;");
    melFails("file -rename " + quoted(file("x.ma")) + "; file -save -type \"mayaBinary\";");
    EXPECT_FALSE(std::filesystem::exists(file("x.mb")));
}

TEST_F(SceneFile, AFailedSaveKeepsTheOldFileWhole) {
    mel("createNode transform -n first;");
    save(file("keep.ma"));
    const std::string before = read(file("keep.ma"));
    mel("createNode transform -n second;");
    // A folder in the place of the file: the write succeeds, the rename cannot.
    std::filesystem::create_directory(file("taken.ma"));
    melFails("file -rename " + quoted(file("taken.ma")) + "; file -save;");
    EXPECT_TRUE(std::filesystem::is_directory(file("taken.ma")));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"keep.ma", "taken.ma"}));  // no temporary file left
    EXPECT_EQ(read(file("keep.ma")), before);
}

TEST_F(SceneFile, WritesThePackagesLayout) {
    mel("createNode transform -n t; setAttr t.tx 1.5; createNode transform -n u; connectAttr t.tx u.ty;"
        "setAttr time1.outTime 12;");
    save(file("layout.ma"));
    const std::string text = read(file("layout.ma"));
    const std::vector<std::string> inOrder = {
        "//Maya ASCII 2013 scene\n//Name: layout.ma\n", "requires maya \"2013\";\n",
        "currentUnit -l centimeter -a degree -t film;\n", "fileInfo \"application\" \"maya\";\n",
        "createNode transform -n \"t\";\n\tsetAttr \".t\" -type \"double3\" 1.5 0 0;\n", "select -ne :time1;\n\tsetAttr \".o\" 12;\n",
        "connectAttr \"t.tx\" \"u.ty\";\n", "// End of layout.ma\n"};
    size_t at = 0;
    for (const std::string& part : inOrder) {
        const size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n---\n" << text;
        at = found + part.size();
    }
}

}  // namespace
