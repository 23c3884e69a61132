// The DAG's MEL commands: their main paths and results, undo and redo of each, and bad
// input that gets a clear error and changes nothing.
#include "DagTesting.h"

#include <maya/MDoubleArray.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <sstream>

using namespace mathtest;

namespace kttest {

namespace {

// a (t 1 0 0, rz 90) > b (t 0 2 0, s 2) > c (t 0 0 3) > cShape;  d a graph node
const char* kScene =
    "createNode transform -n a; setAttr a.t 1 0 0; setAttr a.rz 90;"
    "createNode transform -n b -p a; setAttr b.t 0 2 0; setAttr b.s 2 2 2;"
    "spaceLocator -n c; parent -r c b; setAttr c.t 0 0 3; createNode testDoubler -n d; select -cl;";

MMatrix scaled(double s) {
    return rows({{s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, s, 0}, {0, 0, 0, 1}});
}

MMatrix linearOf(const MMatrix& m) {
    MMatrix linear = m;
    for (int i = 0; i < 3; ++i) linear[3][i] = 0.0;
    return linear;
}

// "xform -ws -m …" with every digit of the matrix.
std::string setWorldMatrix(const MMatrix& m, const std::string& node) {
    std::ostringstream out;
    out << std::setprecision(17) << "xform -ws -m";
    for (int i = 0; i < 16; ++i) out << ' ' << m[i / 4][i % 4];
    out << ' ' << node << ';';
    return out.str();
}

class DagCommandTest : public DagTest {
  protected:
    /// Everything a DAG command may change: every path, local matrices, locator positions,
    /// inverse-scale links and the selection, as text.
    std::string snapshot() {
        std::ostringstream out;
        for (const std::string& p : strings("ls -l -dag -ap")) {
            out << p;
            const std::string type = str("nodeType \"" + p + "\"");
            if (type == "transform" || type == "joint") {
                for (double v : numbers("getAttr \"" + p + ".matrix\"")) out << ' ' << v;
                for (double v : numbers("xform -q -piv \"" + p + "\"")) out << ' ' << v;
            }
            if (type == "locator")
                for (double v : numbers("getAttr \"" + p + ".localPosition\"")) out << ' ' << v;
            if (type == "joint")
                for (const std::string& c :
                     strings("listConnections -p true \"" + p + ".inverseScale\""))
                    out << " from " << c;
            out << '\n';
        }
        for (const std::string& s : strings("ls -sl -l")) out << "selected " << s << '\n';
        return out.str();
    }
};

}  // namespace

TEST_F(DagCommandTest, ShapesGetTransformsAndNamesAsThePackageGivesThem) {
    struct Case {
        const char* mel;
        const char* result;
        const char* fullPath;  // of the node the result names
    } cases[] = {
        {"createNode locator", "locator1", "|transform1|locator1"},
        {"createNode locator -n myShape", "myShape", "|transform2|myShape"},
        {"spaceLocator", "locator2", "|locator2"},
        {"spaceLocator -n pin", "pin", "|pin"},
        {"createNode transform -n grp", "grp", "|grp"},
        {"createNode locator -p grp", "locator3", "|grp|locator3"},
        {"createNode camera", "camera1", "|transform3|camera1"},
        {"select -cl; joint", "joint1", "|joint1"},
        {"joint -n knee", "knee", "|joint1|knee"},
        {"group -em", "group1", "|group1"},
        {"createNode joint -p grp -n hip", "hip", "|grp|hip"},
    };
    for (const Case& c : cases) {
        MStringArray result;
        ASSERT_TRUE(MGlobal::executeCommand(MString(c.mel), result)) << c.mel << "\n" << output();
        ASSERT_EQ(result.length(), 1u) << c.mel;
        EXPECT_EQ(result[0].str(), c.result) << c.mel;
        EXPECT_EQ(strings(std::string("ls -l ") + c.result), std::vector<std::string>{c.fullPath})
            << c.mel;
    }
    EXPECT_EQ(strings("listRelatives -s locator2"), std::vector<std::string>{"locatorShape2"});
    EXPECT_EQ(strings("listRelatives -s pin"), std::vector<std::string>{"pinShape"});
    EXPECT_EQ(num("isConnected joint1.scale knee.inverseScale"), 1);
    // createNode selects what it made unless told not to.
    mel("createNode locator -n sel;");
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"sel"});
    mel("createNode transform -ss -n quiet;");
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"sel"});
    // Undo takes the shape's transform with it.
    mel("undo; undo;");
    EXPECT_EQ(num("objExists sel"), 0);
    EXPECT_EQ(num("objExists transform4"), 0);
    mel("redo;");
    EXPECT_EQ(strings("ls -l sel"), std::vector<std::string>{"|transform4|sel"});
}

TEST_F(DagCommandTest, EveryNewSceneHasTheFourDefaultCameras) {
    mel("file -f -new;");
    EXPECT_EQ(strings("ls -type camera"),
              (std::vector<std::string>{"perspShape", "topShape", "frontShape", "sideShape"}));
    EXPECT_TRUE(vectorsNear(vec("xform -q -ws -t persp"), MVector(28, 21, 28), kTrig));
    EXPECT_TRUE(vectorsNear(vec("xform -q -ro top"), MVector(-90, 0, 0), kTrig));
    EXPECT_EQ(num("getAttr topShape.orthographic"), 1);
    EXPECT_EQ(num("getAttr perspShape.orthographic"), 0);
    EXPECT_EQ(num("getAttr persp.visibility"), 0);
    EXPECT_EQ(strings("listRelatives -p sideShape"), std::vector<std::string>{"side"});
}

TEST_F(DagCommandTest, DagPathsResolveInSelectionsPlugsAndNames) {
    mel(kScene);
    mel("select \"|a|b|c\";");
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"c"});
    EXPECT_EQ(strings("ls -sl -l"), std::vector<std::string>{"|a|b|c"});
    mel("select -add \"b|c|cShape\";");
    EXPECT_EQ(strings("ls -sl -l"), (std::vector<std::string>{"|a|b|c", "|a|b|c|cShape"}));
    struct Exists {
        const char* name;
        int exists;
    } names[] = {{"|a|b|c", 1},         {"b|c", 1},      {"c", 1},    {"|c", 0},
                 {"|a|c", 0},           {"|wrong|c", 0}, {"a||c", 0}, {"|a|b|c.tx", 1},
                 {"|a|b|c.nothing", 0}, {"|a|b|c|", 0}};
    for (const Exists& n : names)
        EXPECT_EQ(num(std::string("objExists \"") + n.name + "\""), n.exists) << n.name;
    mel("setAttr \"|a|b|c.tx\" 2;");
    EXPECT_EQ(num("getAttr c.tx"), 2);
    EXPECT_EQ(num("getAttr \"b|c.translateX\""), 2);
    EXPECT_EQ(str("nodeType \"|a|b|c|cShape\""), "locator");
    EXPECT_EQ(str("nodeType \"|a|b.tx\""), "transform");
    EXPECT_EQ(str("nodeType -api \"|a|b|c|cShape\""), "kLocator");
    mel("select \"|a|*\";");
    EXPECT_EQ(strings("ls -sl -l"), std::vector<std::string>{"|a|b"});
    mel("select \"b|*|*\";");
    EXPECT_EQ(strings("ls -sl -l"), std::vector<std::string>{"|a|b|c|cShape"});
    expectErrors();
    melFails("getAttr \"|wrong|c.tx\";");
    EXPECT_NE(output().find("No object matches name: |wrong|c.tx"), std::string::npos) << output();
}

TEST_F(DagCommandTest, LsAndListRelativesWalkTheHierarchy) {
    mel(kScene);
    mel("joint -n j1; joint -n j2; select -cl;");
    struct Case {
        const char* mel;
        std::vector<std::string> expected;
    } cases[] = {
        {"listRelatives a", {"b"}},
        {"listRelatives -c -f b", {"|a|b|c"}},
        {"listRelatives -p c", {"b"}},
        {"listRelatives -p -f cShape", {"|a|b|c"}},
        {"listRelatives -s c", {"cShape"}},
        {"listRelatives -ad a", {"cShape", "c", "b"}},
        {"listRelatives -ad -type transform a", {"c", "b"}},
        {"listRelatives -ad -s a", {"cShape"}},
        {"listRelatives -p a", {}},
        {"listRelatives c b", {"cShape", "c"}},
        {"ls -dag -l \"c*\"", {"|a|b|c", "|a|b|c|cShape"}},
        {"ls -tr \"j*\"", {"j1", "j2"}},
        {"ls -type joint -l", {"|j1", "|j1|j2"}},
        {"ls -s \"c*\"", {"cShape"}},
        {"ls -dag d", {}},
        {"ls -l d", {"d"}},
    };
    for (const Case& c : cases) EXPECT_EQ(strings(c.mel), c.expected) << c.mel;
}

TEST_F(DagCommandTest, XformReadsAndWritesInObjectAndWorldSpace) {
    mel(kScene);
    // Pivots move without moving the object; rotations then turn about them.
    const MMatrix before = world("c");
    mel("xform -piv 1 0 0 c;");
    EXPECT_TRUE(matricesNear(world("c"), before, kTrig));
    EXPECT_EQ(numbers("xform -q -piv c"), (std::vector<double>{1, 0, 0, 1, 0, 0}));
    mel("xform -ro 0 0 90 c;");
    EXPECT_TRUE(vectorsNear(vec("xform -q -ro c"), MVector(0, 0, 90), kTrig));
    EXPECT_TRUE(
        vectorsNear(MVector(MPoint(0, 0, 0) * matrix("c.matrix")), MVector(1, -1, 3), kTrig));
    // World-space reads and writes go through the parents.
    EXPECT_TRUE(
        vectorsNear(vec("xform -q -ws -rp c"), MVector(MPoint(1, 0, 3) * world("b")), kTrig));
    mel("xform -ws -t 5 6 7 c;");
    EXPECT_TRUE(vectorsNear(vec("xform -q -ws -t c"), MVector(5, 6, 7), kTrig));
    mel("xform -r -t 1 0 0 c;");
    EXPECT_TRUE(vectorsNear(vec("xform -q -t c"),
                            MVector(MPoint(5, 6, 7) * world("b").inverse()) + MVector(1, 0, 0),
                            kTrig));
    mel("xform -ws -ro 0 0 0 c;");
    EXPECT_TRUE(vectorsNear(vec("xform -q -ws -ro c"), MVector(0, 0, 0), kTrig));
    EXPECT_TRUE(matricesNear(linearOf(matrix("c.matrix")), rotZ(radians(-90)), kTrig));
    // A world matrix in, the same world matrix out.
    const MMatrix target = rotX(radians(30)) * scaled(3) * translate(1, 2, 3);
    mel(setWorldMatrix(target, "c"));
    EXPECT_TRUE(matricesNear(world("c"), target, kTrig));
    EXPECT_EQ(numbers("xform -q -m a"), numbers("getAttr a.matrix"));
    // World distances along local axes: b scales by 2, so 4 world units are 2 of c's.
    mel("setAttr c.t 0 0 0; xform -os -wd -t 4 0 0 c;");
    EXPECT_TRUE(vectorsNear(vec("getAttr c.t"), MVector(2, 0, 0), kTrig));
    EXPECT_TRUE(vectorsNear(vec("xform -q -wd -t c"), MVector(4, 0, 0), kTrig));
    // Orders, axes, scale and shear.
    mel("xform -roo zxy a; xform -ra 0 45 0 a; xform -s 2 3 4 a; xform -r -s 2 1 1 a; xform -sh "
        "0.5 0 0 a;");
    EXPECT_EQ(str("xform -q -roo a"), "zxy");
    EXPECT_EQ(num("getAttr a.rotateOrder"), 2);
    EXPECT_TRUE(vectorsNear(vec("xform -q -ra a"), MVector(0, 45, 0), kTrig));
    EXPECT_TRUE(vectorsNear(vec("xform -q -s a"), MVector(4, 3, 4), kTrig));
    EXPECT_TRUE(vectorsNear(vec("xform -q -sh a"), MVector(0.5, 0, 0), kTrig));
}

TEST_F(DagCommandTest, MoveRotateAndScaleObjects) {
    mel(kScene);
    // An absolute move puts the rotate pivot on the point.
    mel("xform -ws -rp 1 1 1 c; move 4 5 6 c;");
    EXPECT_TRUE(vectorsNear(vec("xform -q -ws -rp c"), MVector(4, 5, 6), kTrig));
    mel("move -r 1 0 0 c;");
    EXPECT_TRUE(vectorsNear(vec("xform -q -ws -rp c"), MVector(5, 5, 6), kTrig));
    mel("move -y 0 c;");
    EXPECT_TRUE(vectorsNear(vec("xform -q -ws -rp c"), MVector(5, 0, 6), kTrig));
    mel("setAttr c.t 0 0 0; move -ls 1 2 3 c; move -r -ls -z 1 c;");
    EXPECT_TRUE(vectorsNear(vec("getAttr c.t"), MVector(1, 2, 4), kTrig));
    // Rotations: absolute values, and turns about the object's or the world's axes.
    mel("rotate 0 90 0 c;");
    EXPECT_TRUE(vectorsNear(vec("getAttr c.r"), MVector(0, 90, 0), kTrig));
    const MMatrix beforeTurn = world("c");
    mel("rotate -r -ws 0 0 90 c;");
    EXPECT_TRUE(matricesNear(MTransformationMatrix(world("c")).asRotateMatrix(),
                             MTransformationMatrix(beforeTurn * rotZ(radians(90))).asRotateMatrix(),
                             1e3 * kTrig));
    mel("setAttr c.r 0 0 0; rotate -r -os 90 0 0 c; rotate -r -os 0 90 0 c;");
    EXPECT_TRUE(matricesNear(linearOf(matrix("c.matrix")),
                             linearOf(rotY(radians(90)) * rotX(radians(90))), kTrig));
    mel("rotate -x 45 c;");
    EXPECT_NEAR(num("getAttr c.rx"), 45, kTrig);
    // Scale sets, multiplies, and takes single axes.
    mel("scale 2 2 2 c; scale -r 1 3 1 c; scale -z 5 c;");
    EXPECT_TRUE(vectorsNear(vec("getAttr c.s"), MVector(2, 6, 5), kTrig));
}

TEST_F(DagCommandTest, MakeIdentityResetsOrFreezesTransforms) {
    mel(kScene);
    mel("makeIdentity -a false -t 1 -r 1 -s 1 b;");
    EXPECT_TRUE(matricesNear(matrix("b.matrix"), MMatrix(), 0.0));
    mel("undo; setAttr a.rz 30; setAttr cShape.lp 1 0 0;");
    const MMatrix cWorld = world("c");
    const MVector shapePoint = MVector(MPoint(1, 0, 0) * world("cShape"));
    mel("makeIdentity -apply true a;");
    EXPECT_TRUE(matricesNear(matrix("a.matrix"), MMatrix(), 0.0));
    EXPECT_TRUE(matricesNear(world("c"), cWorld, kTrig));
    mel("makeIdentity -a 1 b;");
    EXPECT_TRUE(matricesNear(world("c"), cWorld, kTrig));
    mel("makeIdentity -a 1 c;");
    // A locator's shape takes over what its transform gave up.
    EXPECT_TRUE(vectorsNear(MVector(MPoint(vec("getAttr cShape.localPosition")) * world("cShape")),
                            shapePoint, 1e3 * kTrig));
    // Only translate: rotation and scale stay.
    mel("setAttr a.t 1 2 3; setAttr a.rx 10; makeIdentity -t 1 a;");
    EXPECT_TRUE(vectorsNear(vec("getAttr a.t"), MVector(0, 0, 0), 0.0));
    EXPECT_NEAR(num("getAttr a.rx"), 10, kTrig);
    // An applied joint rotation moves into the joint orient.
    mel("select -cl; joint -n j; setAttr j.r 10 20 30; setAttr j.jo 0 0 45;");
    const MMatrix jWorld = world("j");
    mel("makeIdentity -a 1 -r 1 j;");
    EXPECT_TRUE(vectorsNear(vec("getAttr j.r"), MVector(0, 0, 0), 0.0));
    EXPECT_TRUE(matricesNear(world("j"), jWorld, kTrig));
    // A frozen joint scale reaches the child through its inverse-scale link too.
    mel("joint -n tip -p 3 0 0; setAttr j.s 2 1 1; setAttr tip.r 0 30 0;");
    const MMatrix tipWorld = world("tip");
    mel("makeIdentity -a 1 -s 1 j;");
    EXPECT_TRUE(vectorsNear(vec("getAttr j.s"), MVector(1, 1, 1), 0.0));
    EXPECT_TRUE(matricesNear(world("tip"), tipWorld, kTrig));
}

// A transform renamed takes the shapes named after it along, unless -ignoreShape.
TEST_F(DagCommandTest, RenamingATransformRenamesItsShapes) {
    mel("spaceLocator -n b; spaceLocator -n pCube1; createNode locator -n other -p pCube1;");
    EXPECT_EQ(str("rename b c"), "c");
    EXPECT_EQ(strings("listRelatives -s c"), std::vector<std::string>{"cShape"});
    mel("rename pCube1 ball2;");
    EXPECT_EQ(strings("listRelatives -s ball2"), (std::vector<std::string>{"ballShape2", "other"}));
    mel("rename -is ball2 round;");
    EXPECT_EQ(strings("listRelatives -s round"), (std::vector<std::string>{"ballShape2", "other"}));
    mel("undo; undo;");
    EXPECT_EQ(strings("listRelatives -s pCube1"), (std::vector<std::string>{"pCubeShape1", "other"}));
}

TEST_F(DagCommandTest, JointPositionsAreWorldPointsUnlessRelative) {
    mel("createNode transform -n rig; setAttr rig.t 0 10 0; setAttr rig.ry 90; select -cl;"
        "joint -n root -p 0 10 0; parent root rig; select root;"
        "joint -n tip -p 1 10 0; select root; joint -n arm -r -p 0 0 2 -o 0 0 90;");
    EXPECT_TRUE(vectorsNear(origin("tip"), MVector(1, 10, 0), kTrig));
    EXPECT_TRUE(vectorsNear(vec("getAttr arm.t"), MVector(0, 0, 2), kTrig));
    EXPECT_TRUE(vectorsNear(vec("getAttr arm.jo"), MVector(0, 0, 90), kTrig));
}

// Each command's undo puts back exactly what was there, and redo makes it again.
TEST_F(DagCommandTest, UndoAndRedoOfEveryCommand) {
    const char* commands[] = {
        "parent c a",
        "parent -r c a",
        "parent -w c",
        "parent -add c a",
        "parent -s -r cShape a",
        "group -n g c a",
        "group -em -n e",
        "spaceLocator -p 1 2 3",
        "select -cl; joint -p 1 0 0; joint -p 2 0 0",
        "createNode locator -p b",
        "delete b",
        "delete cShape a",
        "xform -ws -t 1 2 3 c",
        "xform -piv 1 0 0 c",
        "xform -roo yxz -ra 10 0 0 c",
        "move -r 1 0 0 c",
        "rotate -r -ws 0 90 0 c",
        "scale 2 2 2 c",
        "makeIdentity -a true a",
        "makeIdentity c",
        "rename c ball",
        "connectAttr -f c.ty c.sz; xform -ws -t 4 5 6 c",
        "setKeyframe -t 7 -v 2 -at ry c",
    };
    for (const char* command : commands) {
        kthost::resetScene();
        mel(kScene);
        const std::string before = snapshot();
        mel(command);
        const std::string after = snapshot();
        EXPECT_NE(after, before) << command;
        // A command line of several commands undoes one command at a time.
        const int steps =
            static_cast<int>(std::count(command, command + std::strlen(command), ';')) + 1;
        for (int i = 0; i < steps; ++i) mel("undo;");
        EXPECT_EQ(snapshot(), before) << command;
        for (int i = 0; i < steps; ++i) mel("redo;");
        EXPECT_EQ(snapshot(), after) << command;
    }
}

TEST_F(DagCommandTest, BadInputIsRefusedAndChangesNothing) {
    mel(kScene);
    mel("connectAttr d.output b.tx;");
    const std::string before = snapshot();
    struct Case {
        const char* mel;
        const char* error;
    } cases[] = {
        {"parent nobody a", "No object matches name: nobody"},
        {"parent a c", "'a' cannot be parented under its own descendant 'c'"},
        {"parent a a", "Not enough objects or values."},
        {"parent a cShape", "the shape 'cShape' cannot have children"},
        {"parent cShape a", "'cShape' is a shape; parent it with -shape (-s)"},
        {"parent -s c a", "-shape only parents shapes"},
        {"parent c b", "'c' is already a child of 'b'"},
        {"parent -w a", "'a' is already a child of the world"},
        {"parent d a", "'d' is not a DAG node"},
        {"parent c", "Not enough objects or values."},
        {"delete \"|\"", "the world cannot be deleted"},
        {"group -p c a", "the group cannot go under 'c'"},
        {"group cShape", "'cShape' is a shape"},
        {"createNode locator -p cShape", "'cShape' cannot be the parent of a DAG node"},
        {"createNode transform -p nobody", "No object matches name: nobody"},
        {"createNode transform -n \"bad name\"", "is not a valid node name"},
        {"spaceLocator -n \"9lives\"", "is not a valid node name"},
        {"listRelatives nobody", "No object matches name: nobody"},
        {"listRelatives d", "'d' is not a DAG node"},
        {"joint -p 1 2", "must be passed 3 argument(s)"},
        {"xform -t 1 2 c", "must be passed 3 numbers"},
        {"xform -q -t d", "'d' is not a DAG node"},
        {"xform -q -t cShape", "'cShape' is not a transform"},
        {"xform -roo abc c", "'abc' is not a rotate order"},
        {"xform -q c", "query one value at a time"},
        {"xform -bogus c", "Invalid flag '-bogus'"},
        {"xform -r -m 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 c", "-matrix cannot be relative"},
        {"xform -t 1 2 3 b", "'b.translateX' is driven by a connection"},
        {"move 1 2 c", "give three values"},
        {"move 1 2 3 nobody", "No object matches name: nobody"},
        {"move -r -a 1 2 3 c", "-relative and -absolute cannot be used together"},
        {"move -ls 5 0 0 b", "driven by a connection"},
        {"rotate 0 0 90 cShape", "'cShape' is not a transform"},
        {"scale 1 1 1 d", "'d' is not a DAG node"},
        {"makeIdentity d", "'d' is not a DAG node"},
        {"makeIdentity -a 1 a", "driven by a connection"},
    };
    for (const Case& c : cases) {
        clearOutput();
        melFails(c.mel);
        EXPECT_NE(output().find(c.error), std::string::npos) << c.mel << "\n" << output();
        EXPECT_EQ(snapshot(), before) << c.mel;
    }
}

}  // namespace kttest
