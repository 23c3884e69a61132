// World and parent matrices down the hierarchy: composition, dirty propagation from
// ancestors and connections, re-parenting, instances, deletion, and reads at another time.
#include "DagTesting.h"

#include "dg/DataObjects.h"
#include "dg/NodeType.h"

#include <maya/MDGContext.h>
#include <maya/MDataBlock.h>
#include <maya/MDagPathArray.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MTime.h>

using namespace mathtest;

namespace kttest {

namespace {

// Outputs ten times the time it is evaluated at, in seconds; in the normal context, its
// input.
struct TimeProbe : MPxNode {
    static MObject input, output;
    static MStatus initialize() {
        MFnNumericAttribute n;
        input = n.create("input", "in", MFnNumericData::kDouble, 0.0);
        output = n.create("output", "out", MFnNumericData::kDouble, 0.0);
        addAttribute(input);
        addAttribute(output);
        return attributeAffects(input, output);
    }
    MStatus compute(const MPlug& plug, MDataBlock& data) override {
        if (plug != output) return MS::kUnknownParameter;
        MTime when;
        const double value = data.context().getTime(when) ? 10.0 * when.as(MTime::kSeconds)
                                                          : data.inputValue(input).asDouble();
        data.outputValue(output).set(value);
        data.setClean(plug);
        return MS::kSuccess;
    }
};
MObject TimeProbe::input, TimeProbe::output;

MMatrix scaled(double s) {
    return rows({{s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, s, 0}, {0, 0, 0, 1}});
}

// a (t 1 0 0, rz 90) > b (t 0 2 0, s 2) > c (t 0 0 3) > cShape
const char* kThreeLevels =
    "createNode transform -n a; setAttr a.t 1 0 0; setAttr a.rz 90;"
    "createNode transform -n b -p a; setAttr b.t 0 2 0; setAttr b.s 2 2 2;"
    "spaceLocator -n c; parent -r c b; setAttr c.t 0 0 3;";

const MMatrix La = rotZ(radians(90)) * translate(1, 0, 0);
const MMatrix Lb = scaled(2) * translate(0, 2, 0);
const MMatrix Lc = translate(0, 0, 3);

MMatrix matrixAt(const MPlug& plug, MDGContext& context) {
    MObject data;
    EXPECT_TRUE(plug.getValue(data, context));
    auto* m = kthost::objectAs<kthost::MatrixData>(data);
    return m ? m->value : MMatrix();
}

class HierarchyTest : public DagTest {
  protected:
    static void SetUpTestSuite() {
        DagTest::SetUpTestSuite();
        if (kthost::NodeTypeRegistry::instance().find("testTimeProbe")) return;
        auto type = std::make_unique<kthost::NodeType>();
        type->name = "testTimeProbe";
        type->id = MTypeId(0x7F101);
        type->apiType = MFn::kPluginDependNode;
        type->creator = [] { return new TimeProbe; };
        ASSERT_TRUE(kthost::NodeTypeRegistry::instance().registerType(std::move(type), "dependNode",
                                                                      TimeProbe::initialize));
    }
};

}  // namespace

TEST_F(HierarchyTest, WorldMatricesComposeDownThreeLevels) {
    mel(kThreeLevels);
    EXPECT_TRUE(matricesNear(matrix("c.matrix"), Lc, kExact));
    EXPECT_TRUE(matricesNear(world("a"), La, kTrig));
    EXPECT_TRUE(matricesNear(world("b"), Lb * La, kTrig));
    EXPECT_TRUE(matricesNear(world("c"), Lc * Lb * La, kTrig));
    EXPECT_TRUE(matricesNear(world("cShape"), Lc * Lb * La, kTrig));
    EXPECT_TRUE(matricesNear(matrix("c.parentMatrix[0]"), Lb * La, kTrig));
    EXPECT_TRUE(matricesNear(matrix("c.parentInverseMatrix[0]") * (Lb * La), MMatrix(), kTrig));
    EXPECT_TRUE(matricesNear(matrix("c.worldInverseMatrix[0]") * world("c"), MMatrix(), kTrig));
    EXPECT_TRUE(matricesNear(matrix("a.parentMatrix[0]"), MMatrix(), 0.0));

    const MDagPath shape = path("|a|b|c|cShape");
    EXPECT_TRUE(matricesNear(shape.inclusiveMatrix(), Lc * Lb * La, kTrig));
    EXPECT_TRUE(matricesNear(shape.exclusiveMatrix(), Lc * Lb * La, kTrig));
    EXPECT_TRUE(matricesNear(path("c").exclusiveMatrixInverse() * (Lb * La), MMatrix(), kTrig));
    EXPECT_TRUE(matricesNear(path("c").inclusiveMatrixInverse() * world("c"), MMatrix(), kTrig));
}

TEST_F(HierarchyTest, ChangesAboveReachEveryDescendant) {
    mel(kThreeLevels);
    world("cShape");  // computed and cached now
    mel("setAttr a.tx 10;");
    EXPECT_TRUE(
        matricesNear(world("cShape"), Lc * Lb * rotZ(radians(90)) * translate(10, 0, 0), kTrig));

    // Through a connection into an ancestor's channel.
    mel("createNode testTimeProbe -n d; connectAttr d.output a.ty;");
    world("c");
    mel("setAttr d.input 4;");
    EXPECT_TRUE(matricesNear(world("c"), Lc * Lb * rotZ(radians(90)) * translate(10, 4, 0), kTrig));

    // Not inheriting cuts the chain above.
    mel("setAttr b.inheritsTransform 0;");
    EXPECT_TRUE(matricesNear(world("c"), Lc * Lb, kTrig));
    EXPECT_TRUE(matricesNear(matrix("b.parentMatrix[0]"), MMatrix(), 0.0));
}

TEST_F(HierarchyTest, ReparentingKeepsTheWorldPlacementUnlessRelative) {
    struct Case {
        const char* command;
        bool keepsWorld;
    } cases[] = {
        {"parent c a", true},  {"parent -a c a", true},   {"parent -r c a", false},
        {"parent -w c", true}, {"parent -w -r c", false},
    };
    for (const Case& k : cases) {
        kthost::resetScene();
        mel(kThreeLevels);
        mel("setAttr c.rx 30; setAttr c.rotatePivot 1 1 0; setAttr c.scale 1 3 1;");
        const MMatrix worldBefore = world("c"), localBefore = matrix("c.matrix");
        mel(k.command);
        if (k.keepsWorld) {
            EXPECT_TRUE(matricesNear(world("c"), worldBefore, 1e3 * kTrig)) << k.command;
        } else {
            EXPECT_TRUE(matricesNear(matrix("c.matrix"), localBefore, kExact)) << k.command;
            EXPECT_TRUE(matricesNear(world("c"), localBefore * matrix("c.parentMatrix[0]"), kTrig))
                << k.command;
        }
    }
}

TEST_F(HierarchyTest, JointsUnderJointsCompensateTheParentScale) {
    mel("joint -n j1 -p 0 0 0; joint -n j2 -p 2 0 0; select -cl; joint -n loose -p 0 1 0;"
        "setAttr j1.s 2 2 2;");
    EXPECT_EQ(num("isConnected j1.scale j2.inverseScale"), 1);
    // j2 is not stretched by j1's scale, only moved: its world scale stays 1.
    EXPECT_TRUE(vectorsNear(vec("xform -q -ws -s j2"), MVector(1, 1, 1), kTrig));
    EXPECT_TRUE(vectorsNear(origin("j2"), MVector(4, 0, 0), kTrig));

    const MMatrix before = world("loose");
    mel("parent loose j1;");
    EXPECT_EQ(num("isConnected j1.scale loose.inverseScale"), 1);
    EXPECT_TRUE(matricesNear(world("loose"), before, kTrig));
    mel("parent -w loose;");
    EXPECT_EQ(num("isConnected j1.scale loose.inverseScale"), 0);
    EXPECT_TRUE(matricesNear(world("loose"), before, kTrig));
}

TEST_F(HierarchyTest, WorldMatrixAtAnotherTimeIsRightAllTheWayUp) {
    mel(kThreeLevels);
    mel("createNode testTimeProbe -n probe; connectAttr probe.output a.tx;");
    const MMatrix normal = world("cShape");
    MDGContext atFrame12(MTime(12.0, MTime::kFilm));  // half a second: a.tx = 5
    const MMatrix expected = Lc * Lb * rotZ(radians(90)) * translate(5, 0, 0);
    MSelectionList list;
    ASSERT_TRUE(list.add("cShape.worldMatrix[0]"));
    MPlug plug;
    ASSERT_TRUE(list.getPlug(0, plug));
    EXPECT_TRUE(matricesNear(matrixAt(plug, atFrame12), expected, kTrig));
    // The normal context is untouched by the read.
    EXPECT_TRUE(matricesNear(world("cShape"), normal, 0.0));
    EXPECT_TRUE(matricesNear(matrixAt(plug, MDGContext::fsNormal), normal, 0.0));
    // getAttr -time reads the same way.
    std::vector<double> m = numbers("getAttr -time 12 cShape.worldMatrix[0]");
    ASSERT_EQ(m.size(), 16u);
    EXPECT_NEAR(m[12], expected[3][0], kTrig);
}

TEST_F(HierarchyTest, InstancesHaveTheirOwnPathsAndWorldMatrices) {
    mel(kThreeLevels);
    mel("createNode transform -n g; setAttr g.tz -7; parent -add c g;");
    MDagPathArray paths;
    ASSERT_TRUE(MDagPath::getAllPathsTo(object("cShape"), paths));
    ASSERT_EQ(paths.length(), 2u);
    EXPECT_EQ(paths[0].fullPathName().str(), "|a|b|c|cShape");
    EXPECT_EQ(paths[1].fullPathName().str(), "|g|c|cShape");
    EXPECT_EQ(paths[1].partialPathName().str(), "g|c|cShape");
    EXPECT_EQ(paths[1].instanceNumber(), 1u);
    EXPECT_TRUE(paths[0].isInstanced());
    EXPECT_TRUE(matricesNear(matrix("c.worldMatrix[1]"), Lc * translate(0, 0, -7), kTrig));
    EXPECT_TRUE(matricesNear(paths[1].inclusiveMatrix(), Lc * translate(0, 0, -7), kTrig));
    EXPECT_TRUE(matricesNear(paths[0].inclusiveMatrix(), Lc * Lb * La, kTrig));
    // ls names an instanced node by its first path unless every path is asked for.
    EXPECT_EQ(strings("ls -l -ap c"), (std::vector<std::string>{"|a|b|c", "|g|c"}));
    EXPECT_EQ(strings("ls -ap c"), (std::vector<std::string>{"b|c", "g|c"}));
    EXPECT_EQ(strings("ls -l c"), (std::vector<std::string>{"|a|b|c"}));
}

TEST_F(HierarchyTest, DeletingATransformTakesItsChildrenAndUndoPutsThemBack) {
    mel(kThreeLevels);
    mel("createNode transform -n b2 -p a;");  // b's younger sibling
    const MMatrix before = world("cShape");
    mel("delete b;");
    for (const char* gone : {"b", "c", "cShape"})
        EXPECT_EQ(num(std::string("objExists ") + gone), 0) << gone;
    EXPECT_EQ(strings("listRelatives a"), std::vector<std::string>{"b2"});
    mel("undo;");
    EXPECT_EQ(strings("listRelatives a"), (std::vector<std::string>{"b", "b2"}));
    EXPECT_EQ(strings("listRelatives -ad -f a"),
              (std::vector<std::string>{"|a|b2", "|a|b|c|cShape", "|a|b|c", "|a|b"}));
    EXPECT_TRUE(matricesNear(world("cShape"), before, 0.0));
    mel("redo;");
    EXPECT_EQ(num("objExists cShape"), 0);
}

}  // namespace kttest

namespace kttest {

// Chains deeper than recursion could walk: paths, counts and world positions stay right,
// and undo of a delete puts every link back in order.
TEST_F(HierarchyTest, DeepChainsHaveOnePathAndTheirWorldPosition) {
    mel("select -cl; string $p = `createNode joint -n j0`;"
        "for ($i = 1; $i <= 2100; $i++) { $p = `createNode joint -p $p -n (\"j\" + $i)`;"
        " setAttr ($p + \".tx\") 1; }");
    const MDagPath tip = path("j2100");
    EXPECT_EQ(tip.length(), 2101u);
    MDagPathArray all;
    ASSERT_TRUE(MDagPath::getAllPathsTo(tip.node(), all));
    EXPECT_EQ(all.length(), 1u);
    EXPECT_TRUE(vectorsNear(vec("xform -q -ws -t j2100"), MVector(2100, 0, 0), 1e-9));
    EXPECT_EQ(str("ls -l j3").rfind("|j0|j1|j2|j3", 0), 0u);
    mel("delete j1;");
    EXPECT_EQ(num("objExists j2100"), 0);
    mel("undo;");
    EXPECT_TRUE(vectorsNear(vec("xform -q -ws -t j2100"), MVector(2100, 0, 0), 1e-9));
}

TEST_F(HierarchyTest, ChildOrderSurvivesDeleteAndUndo) {
    mel("group -em -n g; for ($i = 0; $i < 6; $i++) createNode transform -p g -n (\"c\" + $i);"
        "delete c1 c4; undo;");
    EXPECT_EQ(strings("listRelatives -c g"),
              (std::vector<std::string>{"c0", "c1", "c2", "c3", "c4", "c5"}));
    mel("parent -w c0 c5; undo;");
    EXPECT_EQ(strings("listRelatives -c g"),
              (std::vector<std::string>{"c0", "c1", "c2", "c3", "c4", "c5"}));
}

}  // namespace kttest
