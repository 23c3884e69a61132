// The scene commands users reach for first: ls and select filters, bounding boxes,
// polyEvaluate, joint editing and queries, duplicate's flags, instance, delete
// -constructionHistory, about and evalDeferred. A table of cases per command, errors included.
#include "DagTesting.h"

#include <kthost/Session.h>

using namespace mathtest;

namespace kttest {

namespace {

using Strings = std::vector<std::string>;
using Numbers = std::vector<double>;

class SceneCommandTest : public DagTest {
  protected:
    void expectNumbers(const std::string& mel, const Numbers& expected, double tolerance = kTrig) {
        const Numbers got = numbers(mel);
        ASSERT_EQ(got.size(), expected.size()) << mel;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], tolerance) << mel << " [" << i << "]";
    }
    void expectError(const std::string& mel, const std::string& text) {
        clearOutput();
        melFails(mel);
        ASSERT_FALSE(errors().empty()) << mel;
        EXPECT_EQ(errors().front(), text) << mel;
    }
};

// g > a > aShape, with aShape also under h; box (2 × 4 × 6 at 1 1 1, turned 90° about z).
const char* kScene =
    "group -em -n g; spaceLocator -n a; parent a g; group -em -n h; parent -add -s g|a|aShape h;"
    "polyCube -w 2 -h 4 -d 6 -n box; setAttr box.t 1 1 1; setAttr box.rz 90; select -cl;";

}  // namespace

TEST_F(SceneCommandTest, LsFlagsNameWhatTheyFilter) {
    mel(kScene);
    mel("select box.vtx[0:2] box.f[1];");
    struct Case {
        const char* mel;
        Strings expected;
    } cases[] = {
        {"ls -type locator", {"a|aShape"}},
        {"ls -ap -type locator", {"a|aShape", "h|aShape"}},
        {"ls -l -ap -type locator", {"|g|a|aShape", "|h|aShape"}},
        {"ls -l -sn -type locator", {"a|aShape"}},
        {"ls -sl", {"box.vtx[0:2]", "box.f[1]"}},
        {"ls -sl -fl", {"box.vtx[0]", "box.vtx[1]", "box.vtx[2]", "box.f[1]"}},
        {"ls -sl -o", {"boxShape"}},
        {"ls -tr g a box boxShape", {"g", "a", "box"}},
        {"ls -s \"box*\"", {"boxShape"}},
        {"ls -dag -ap h", {"h|aShape", "h"}},  // in the order the nodes were made
        {"ls -dag -ap g", {"g", "a", "a|aShape"}},
        {"ls -dag -ap aShape", {"a|aShape", "h|aShape"}},
        {"select -r box.f[1]; select -add g box.vtx[0]; ls -os", {"box.f[1]", "g", "box.vtx[0]"}},
    };
    for (const Case& c : cases) EXPECT_EQ(strings(c.mel), c.expected) << c.mel;
    mel("select box.vtx[*];");
    EXPECT_EQ(strings("ls -sl -fl").size(), 8u);
}

TEST_F(SceneCommandTest, SelectAllAndHierarchyNameTheObjectsAndUndo) {
    mel(kScene);
    struct Case {
        const char* mel;
        Strings selected;
    } cases[] = {
        {"select -all", {"g", "h", "box"}},
        {"select -hi g", {"g", "a", "a|aShape"}},
        {"select -hi h box", {"h", "h|aShape", "box", "boxShape"}},
        {"select h; select -hi", {"h", "h|aShape"}},
        {"select g; select -add -hi h", {"g", "h", "h|aShape"}},
        {"select -cl; select -hi", {}},
    };
    for (const Case& c : cases) {
        mel("select -cl;");
        mel(std::string(c.mel) + ";");
        EXPECT_EQ(strings("ls -sl"), c.selected) << c.mel;
    }
    mel("select box; select -hi g; undo;");
    EXPECT_EQ(strings("ls -sl"), Strings{"box"});
}

// Elements of one kind on one object make one component: added ones join it, -d takes
// elements out of it and -tgl flips them, leaving what else is selected alone.
TEST_F(SceneCommandTest, SelectJoinsTakesOutAndTogglesTheElementsOfAnObject) {
    mel(kScene);
    struct Case {
        const char* mel;
        Strings selected;
    } cases[] = {
        {"select -r box.vtx[4] box.vtx[2]", {"box.vtx[2]", "box.vtx[4]"}},
        {"select -r box.e[1]; select -add box.e[0] box.f[0]", {"box.e[0:1]", "box.f[0]"}},
        {"select -r box.vtx[0:3]; select -d box.vtx[1:2]", {"box.vtx[0]", "box.vtx[3]"}},
        {"select -r box.vtx[0:3]; select -tgl box.vtx[3:5]", {"box.vtx[0:2]", "box.vtx[4:5]"}},
        {"select -r box box.vtx[1]; select -d box.vtx[1]", {"box"}},
        {"select -r box.f[1] box.vtx[1]; select -d box.f[1]", {"box.vtx[1]"}},
        {"select -r box.vtx[1]; select -tgl box.vtx[1]", {}},
    };
    for (const Case& c : cases) {
        mel(std::string(c.mel) + ";");
        EXPECT_EQ(strings("ls -sl"), c.selected) << c.mel;
    }
    mel("select -r box.vtx[0:3]; select -d box.vtx[1]; undo");
    EXPECT_EQ(strings("ls -sl"), Strings{"box.vtx[0:3]"});
}

TEST_F(SceneCommandTest, BoundingBoxesInObjectAndWorldSpace) {
    mel(kScene);
    mel("group -n boxes box; setAttr boxes.sx 2;");
    // boxShape spans ±1, ±2, ±3; box turns it 90° about z and moves it by (1,1,1), so in
    // boxes' space x ∈ [-1,3], y ∈ [0,2], z ∈ [-2,4]; boxes doubles x.
    struct Case {
        const char* mel;
        Numbers box;
    } cases[] = {
        {"xform -q -bb box", {-1, -2, -3, 1, 2, 3}},
        {"xform -q -bb boxes", {-1, 0, -2, 3, 2, 4}},
        {"xform -q -ws -bb box", {-2, 0, -2, 6, 2, 4}},
        {"exactWorldBoundingBox box", {-2, 0, -2, 6, 2, 4}},
        {"exactWorldBoundingBox boxes g", {-2, -1, -2, 6, 2, 4}},  // the locator spans ±1
        {"polyEvaluate -b box", {-1, 1, -2, 2, -3, 3}},
    };
    for (const Case& c : cases) expectNumbers(c.mel, c.box);
    // The box attributes hold the object-space box, following what lies below.
    expectNumbers("getAttr boxes.boundingBoxMin", {-1, 0, -2});
    expectNumbers("getAttr boxes.bbsi", {4, 2, 6});
    expectNumbers("getAttr boxes.center", {1, 1, 1});
    expectNumbers("setAttr box.tx 2; getAttr boxes.bbmx", {4, 2, 4});
    expectNumbers("getAttr boxShape.bbnz", {-3});
    // Hidden objects count for -boundingBoxInvisible only.
    mel("setAttr box.v 0;");
    expectNumbers("xform -q -bb boxes", {0, 0, 0, 0, 0, 0});
    expectNumbers("xform -q -bbi boxes", {0, 0, -2, 4, 2, 4});
    mel("setAttr box.v 1; setAttr box.tx 1;");
    // A turn of 45° shows the difference: the exact box follows the points, the
    // transformed box grows around the turned corners.
    mel("setAttr boxes.sx 1; setAttr box.r 0 0 45; setAttr box.t 0 0 0;");
    const double h = std::sqrt(0.5);
    expectNumbers("exactWorldBoundingBox box", {-3 * h, -3 * h, -3, 3 * h, 3 * h, 3});
    expectNumbers("xform -q -ws -bb box", {-3 * h, -3 * h, -3, 3 * h, 3 * h, 3});
    expectError("xform -bb box;", "xform: -boundingBox can only be queried");
    expectError("xform -bbi box;", "xform: -boundingBoxInvisible can only be queried");
    expectError("select -cl; exactWorldBoundingBox;", "exactWorldBoundingBox: No object was specified or selected.");
}

TEST_F(SceneCommandTest, PolyEvaluateCountsInTheOrderAsked) {
    mel("polyCube -n cube; polyPlane -sx 2 -sy 3 -n plane; spaceLocator -n loc;");
    struct Case {
        const char* mel;
        Numbers counts;
    } cases[] = {
        {"polyEvaluate -v cube", {8}},
        {"polyEvaluate -e cube", {12}},
        {"polyEvaluate -f -v cube", {6, 8}},
        {"polyEvaluate -uv cube", {14}},
        {"polyEvaluate -t cube", {12}},
        // 3 × 4 vertices, 2·4 + 3·3 edges, 6 quads, 12 UVs; every count when none is asked.
        {"polyEvaluate plane", {12, 17, 6, 12, 12}},
        {"polyEvaluate -v -e cube plane", {20, 29}},
        {"select cube; polyEvaluate -f", {6}},
        // A mesh named more than once, or through its components, counts once.
        {"select -r cube.e[0] cube.f[1] cube.vtx[2]; polyEvaluate -v", {8}},
        {"polyEvaluate -f cube cubeShape plane", {12}},
        // The components named, kind by kind.
        {"select -r cube.vtx[1:3] cube.f[0] plane.vtx[0] cube.vtx[5]; polyEvaluate -vc -fc -ec", {5, 1, 0}},
    };
    for (const Case& c : cases) expectNumbers(c.mel, c.counts, 0.0);
    expectError("polyEvaluate -v loc;", "polyEvaluate: 'loc' is not a polygon mesh");
    expectError("select -cl; polyEvaluate -v;", "polyEvaluate: No polygon object is named or selected.");
    expectError("polyEvaluate -v -b cube;",
                "polyEvaluate: counts and bounding boxes cannot be asked for together");
}

TEST_F(SceneCommandTest, JointQueriesAndEdits) {
    mel("select -cl; joint -n j1 -p 0 0 0; joint -n j2 -p 2 2 0; joint -n j3 -p 4 2 0 -rad 2;"
        "select -cl;");
    struct Query {
        const char* mel;
        Numbers value;
    } queries[] = {
        {"joint -q -p j2", {2, 2, 0}},
        {"joint -q -r -p j3", {2, 0, 0}},
        {"joint -q -rad j3", {2}},
        {"joint -q -rad j1", {1}},
        {"joint -q -o j1", {0, 0, 0}},
    };
    for (const Query& q : queries) expectNumbers(q.mel, q.value);

    // x at the child, y towards the world's +y: j1 turns 45° about z; j2 points along +x,
    // so its orient undoes j1's; the end joint takes its parent's orientation.
    mel("joint -e -oj xyz -sao yup -ch -zso j1;");
    struct Edit {
        const char* mel;
        Numbers value;
    } orients[] = {
        {"joint -q -o j1", {0, 0, 45}}, {"joint -q -o j2", {0, 0, -45}},
        {"joint -q -o j3", {0, 0, 0}},  {"getAttr j1.r", {0, 0, 0}},
        {"joint -q -p j2", {2, 2, 0}},  {"joint -q -p j3", {4, 2, 0}},
    };
    for (const Edit& e : orients) expectNumbers(e.mel, e.value);
    EXPECT_TRUE(matricesNear(matrix("j1.worldMatrix[0]"), rotZ(radians(45)), kTrig));

    // y at the child, z towards the world's -z: j1's y axis along (1,1,0)/√2.
    mel("joint -e -oj yzx -sao zdown j1;");
    const MMatrix w = matrix("j1.worldMatrix[0]");
    EXPECT_TRUE(vectorsNear(MVector(w[1][0], w[1][1], w[1][2]), MVector(1, 1, 0).normal(), kTrig));
    EXPECT_TRUE(vectorsNear(MVector(w[2][0], w[2][1], w[2][2]), MVector(0, 0, -1), kTrig));
    expectNumbers("joint -q -p j3", {4, 2, 0});

    mel("joint -e -oj none -ch j1; joint -e -rad 3 -o 0 90 0 j3; joint -e -p 0 1 0 j1;");
    expectNumbers("joint -q -o j2", {0, 0, 0});
    expectNumbers("joint -q -o j3", {0, 90, 0});
    expectNumbers("joint -q -rad j3", {3});
    expectNumbers("joint -q -p j3", {4, 3, 0});  // children move with their parent
    mel("undo; undo;");
    expectNumbers("joint -q -p j3", {4, 2, 0});
    expectNumbers("joint -q -o j2", {0, 0, 0});

    mel("spaceLocator -n notJoint;");
    struct Bad {
        const char* mel;
        const char* error;
    } bad[] = {
        {"joint -e -oj xxy j1", "joint: 'xxy' is not an axis order (xyz, yzx, zxy, xzy, yxz, zyx or none)"},
        {"joint -e -oj xyz -sao up j1", "joint: 'up' is not a secondary axis (xup, xdown, yup, ydown, zup, zdown or none)"},
        {"joint -e -rad 0 j1", "joint: the radius must be greater than zero"},
        {"joint -q -p notJoint", "joint: 'notJoint' is not a joint"},
        {"joint -oj xyz", "joint: -orientJoint, -secondaryAxisOrient, -zeroScaleOrient and -children are edit flags"},
    };
    for (const Bad& b : bad) expectError(std::string(b.mel) + ";", b.error);
}

TEST_F(SceneCommandTest, DuplicateFlagsCarryConnectionsAndSteps) {
    mel("spaceLocator -n a; setKeyframe -t 1 -v 0 a.tx; setKeyframe -t 11 -v 10 a.tx;"
        "spaceLocator -n driver; connectAttr driver.ty a.ty;");
    EXPECT_EQ(strings("duplicate -un a"), (Strings{"a1", "aShape1", "a_translateX1"}));
    EXPECT_EQ(strings("listConnections -s 1 -d 0 a1.tx"), Strings{"a_translateX1"});
    EXPECT_EQ(strings("listConnections -s 1 -d 0 a1.ty"), Strings{"driver"});
    EXPECT_EQ(strings("duplicate -ic -rr a"), Strings{"a2"});
    EXPECT_EQ(strings("listConnections -s 1 -d 0 a2.tx"), Strings{"a_translateX"});
    mel("duplicate a;");
    EXPECT_EQ(strings("listConnections -s 1 -d 0 a3.tx"), Strings{});
    mel("undo; undo; undo;");
    EXPECT_EQ(num("objExists a_translateX1"), 0.0);

    mel("spaceLocator -n s; duplicate -st s; move -r 1 0 0 s1; rotate -r 0 10 0 s1; scale 2 2 2 s1;"
        "duplicate -st s1; duplicate -st s2;");
    expectNumbers("getAttr s2.t", {2, 0, 0});
    expectNumbers("getAttr s2.r", {0, 20, 0});
    expectNumbers("getAttr s2.s", {4, 4, 4});
    expectNumbers("getAttr s3.t", {3, 0, 0});
}

TEST_F(SceneCommandTest, InstanceSharesTheChildrenUnderANewTransform) {
    mel("polyCube -n box; setAttr box.tx 3;");
    EXPECT_EQ(strings("instance box"), Strings{"box1"});
    EXPECT_EQ(strings("ls -sl"), Strings{"box1"});
    EXPECT_EQ(strings("ls -l -ap -type mesh"), (Strings{"|box|boxShape", "|box1|boxShape"}));
    mel("setAttr box1.tx -3;");
    expectNumbers("exactWorldBoundingBox box1", {-3.5, -0.5, -0.5, -2.5, 0.5, 0.5});
    expectNumbers("exactWorldBoundingBox box", {2.5, -0.5, -0.5, 3.5, 0.5, 0.5});
    EXPECT_EQ(str("instance -n copy box"), "copy");
    mel("undo; undo; undo;");
    EXPECT_EQ(strings("ls -l -ap -type mesh"), Strings{"|box|boxShape"});
    EXPECT_EQ(num("objExists box1"), 0.0);
    mel("createNode transform -n t; select -cl;");
    expectError("instance;", "instance: Select or name the objects to instance.");
    expectError("instance boxShape;", "instance: 'boxShape' is not a transform");
}

TEST_F(SceneCommandTest, DeleteHistoryKeepsWhatTheShapeShowsAndItsAnimation) {
    mel("polyCube -n box; move -r 0 1 0 box.vtx[0]; setKeyframe -t 1 -v 2 box.tx;");
    const Numbers before = numbers("pointPosition box.vtx[0]");
    mel("delete -ch box;");
    EXPECT_EQ(strings("ls -type polyCube"), Strings{});
    EXPECT_EQ(strings("listConnections -s 1 -d 0 boxShape.inMesh"), Strings{});
    EXPECT_EQ(numbers("pointPosition box.vtx[0]"), before);
    expectNumbers("polyEvaluate -v -f box", {8, 6}, 0.0);
    EXPECT_EQ(strings("listConnections -s 1 -d 0 box.tx"), Strings{"box_translateX"});
    mel("delete -ch box;");  // nothing left to delete
    mel("undo; undo;");
    EXPECT_EQ(strings("listConnections -s 1 -d 0 boxShape.inMesh"), Strings{"polyCube1"});
    EXPECT_EQ(numbers("pointPosition box.vtx[0]"), before);
    mel("redo;");
    EXPECT_EQ(strings("ls -type polyCube"), Strings{});
}

TEST_F(SceneCommandTest, AboutDescribesTheHost) {
    struct Case {
        const char* mel;
        std::string expected;
    } cases[] = {
        {"about -nt", "0"}, {"about -win", "0"}, {"about -mac", "0"},   {"about -li", "1"},
        {"about -x64", "1"}, {"about -os", "linux64"}, {"about -api", "201300"},
    };
    for (const Case& c : cases) EXPECT_EQ(str(c.mel), c.expected) << c.mel;
    EXPECT_FALSE(str("about -v").empty());
}

TEST_F(SceneCommandTest, DeferredScriptsRunOnceTheTopLevelTextHasRun) {
    ASSERT_TRUE(kthost::runMel(
        "global string $order[];"
        "evalDeferred -lp \"$order[size($order)] = \\\"last\\\"\";"
        "evalDeferred \"$order[size($order)] = \\\"second\\\"; evalDeferred \\\"$order[size($order)] = \\\\\\\"fourth\\\\\\\"\\\"\";"
        "evalDeferred -en \"$order[size($order)] = \\\"first\\\"\";"
        "$order[size($order)] = size(`evalDeferred -ls`);"));
    EXPECT_EQ(strings("global string $order[]; $order = $order;"),
              (Strings{"3", "first", "second", "fourth", "last"}));
    EXPECT_EQ(strings("evalDeferred -ls"), Strings{});
    expectError("evalDeferred;", "evalDeferred: give the MEL to run later as one string");
}

}  // namespace kttest
