// The DAG's C++ API: paths, the DAG node, transform and joint function sets, the DAG
// iterator, selection lists of paths, plug-in locators and the view they draw in.
#include "DagTesting.h"

#include "dg/PluginBaseTypes.h"
#include "dg/NodeType.h"

#include <maya/MDagPathArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnIkJoint.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTransform.h>
#include <maya/MItDag.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MStringArray.h>

using namespace mathtest;

namespace kttest {

namespace {

// a (t 1 0 0, rz 90) > b (t 0 2 0, s 2) > c (t 0 0 3) > cShape
const char* kScene =
    "createNode transform -n a; setAttr a.t 1 0 0; setAttr a.rz 90;"
    "createNode transform -n b -p a; setAttr b.t 0 2 0; setAttr b.s 2 2 2;"
    "spaceLocator -n c; parent -r c b; setAttr c.t 0 0 3; select -cl;";

// A plug-in locator with a size of its own, bounded by it.
struct SizedLocator : MPxLocatorNode {
    static MObject size;
    static MStatus initialize() {
        MFnNumericAttribute n;
        size = n.create("size", "sz", MFnNumericData::kDouble, 2.0);
        return addAttribute(size);
    }
    MStatus compute(const MPlug&, MDataBlock&) override { return MS::kUnknownParameter; }
    bool isBounded() const override { return true; }
    MBoundingBox boundingBox() const override {
        const double s = MPlug(thisMObject(), size).asDouble();
        return MBoundingBox(MPoint(-s, -s, -s), MPoint(s, s, s));
    }
};
MObject SizedLocator::size;

std::vector<std::string> walk(MItDag& it) {
    std::vector<std::string> out;
    for (; !it.isDone(); it.next()) out.push_back(it.fullPathName().str());
    return out;
}

class DagApiTest : public DagTest {
  protected:
    static void SetUpTestSuite() {
        DagTest::SetUpTestSuite();
        kthost::NodeTypeRegistry& registry = kthost::NodeTypeRegistry::instance();
        if (registry.find("testSizedLocator")) return;
        auto type = std::make_unique<kthost::NodeType>();
        type->name = "testSizedLocator";
        type->id = MTypeId(0x7F201);
        type->kind = MPxNode::kLocatorNode;
        type->apiType = kthost::pluginApiType(MPxNode::kLocatorNode);
        type->creator = [] { return new SizedLocator; };
        type->pluginName = "testPlugin";
        ASSERT_TRUE(registry.registerType(std::move(type),
                                          kthost::pluginBaseType(MPxNode::kLocatorNode),
                                          SizedLocator::initialize));
    }
};

}  // namespace

TEST_F(DagApiTest, PathsNavigateTheHierarchy) {
    mel(kScene);
    mel("createNode testDoubler -n d;");
    MDagPath p;
    ASSERT_TRUE(MDagPath::getAPathTo(object("cShape"), p));
    EXPECT_EQ(p.fullPathName().str(), "|a|b|c|cShape");
    EXPECT_EQ(p.partialPathName().str(), "cShape");
    EXPECT_EQ(p.length(), 4u);
    EXPECT_EQ(p.pathCount(), 1u);
    EXPECT_EQ(p.apiType(), MFn::kLocator);
    EXPECT_TRUE(p.hasFn(MFn::kShape));
    EXPECT_TRUE(p.hasFn(MFn::kDagNode));
    EXPECT_FALSE(p.hasFn(MFn::kTransform));
    EXPECT_EQ(p.transform(), object("c"));
    EXPECT_EQ(p.instanceNumber(), 0u);

    MDagPath top = p;
    ASSERT_TRUE(top.pop(3));
    EXPECT_EQ(top.fullPathName().str(), "|a");
    EXPECT_EQ(top.childCount(), 1u);
    EXPECT_EQ(top.child(0), object("b"));

    ASSERT_TRUE(p.pop());
    EXPECT_EQ(p.node(), object("c"));
    EXPECT_EQ(p.push(object("a")), MStatus(MS::kInvalidParameter));  // not a child of c
    EXPECT_TRUE(p.extendToShape());
    EXPECT_EQ(p.node(), object("cShape"));
    EXPECT_TRUE(p.extendToShape());  // already at a shape
    EXPECT_EQ(top.extendToShape(), MStatus(MS::kFailure));
    EXPECT_EQ(p.pop(9), MStatus(MS::kInvalidParameter));

    MDagPath world = p;
    ASSERT_TRUE(world.pop(p.length()));
    EXPECT_TRUE(world.isValid());
    EXPECT_EQ(world.length(), 0u);
    EXPECT_EQ(world.fullPathName().str(), "");
    EXPECT_TRUE(world.hasFn(MFn::kWorld));
    MStatus status;
    world.transform(&status);
    EXPECT_EQ(status, MStatus(MS::kInvalidParameter));
    EXPECT_FALSE(MDagPath().isValid());

    mel("parent -w c;");
    EXPECT_FALSE(p.isValid());  // |a|b|c no longer exists
    const MObject c = object("c");
    mel("delete c;");
    EXPECT_EQ(MDagPath::getAPathTo(c, p), MStatus(MS::kInvalidParameter));
    EXPECT_EQ(MDagPath::getAPathTo(object("d"), p), MStatus(MS::kInvalidParameter));  // no DAG node
}

TEST_F(DagApiTest, DagNodeFunctionSetCreatesAndRelinks) {
    MFnDagNode fn;
    MStatus status;
    const MObject transform = fn.create("locator", MObject::kNullObj, &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(fn.name().str(), "locator1");  // attached to the shape
    EXPECT_EQ(MFnDagNode(transform).name().str(), "transform1");
    EXPECT_EQ(fn.fullPathName().str(), "|transform1|locator1");
    EXPECT_TRUE(fn.parent(0).hasFn(MFn::kTransform));

    MFnDagNode group;
    const MObject g = group.create("transform", "grp");
    EXPECT_TRUE(MFnDagNode(g).parent(0).hasFn(MFn::kWorld));
    EXPECT_EQ(MFnDagNode(g).parentCount(), 1u);
    MObject t = transform;
    mel("setAttr transform1.tx 4; setAttr grp.ty 1;");
    ASSERT_TRUE(group.addChild(t));
    EXPECT_EQ(group.childCount(), 1u);
    EXPECT_EQ(group.child(0), transform);
    EXPECT_TRUE(MFnDagNode(transform).isChildOf(g));
    EXPECT_TRUE(vectorsNear(origin("transform1"), MVector(4, 1, 0), kExact));  // local kept

    // Refused links change nothing.
    MObject shape = fn.object();
    MObject gg = g;
    EXPECT_EQ(MFnDagNode(transform).addChild(gg), MStatus(MS::kInvalidParameter));  // a cycle
    EXPECT_EQ(MFnDagNode(shape).addChild(gg), MStatus(MS::kInvalidParameter));      // under a shape
    EXPECT_EQ(group.childCount(), 1u);

    // An instance, then back to one parent, then to the world.
    MFnDagNode other;
    other.create("transform", "other");
    ASSERT_TRUE(other.addChild(t, MFnDagNode::kNextPos, true));
    EXPECT_EQ(MFnDagNode(transform).parentCount(), 2u);
    EXPECT_EQ(MFnDagNode(transform).instanceCount(true), 2u);
    ASSERT_TRUE(other.removeChild(t));
    ASSERT_TRUE(group.removeChild(t));
    EXPECT_TRUE(MFnDagNode(transform).parent(0).hasFn(MFn::kWorld));

    // Intermediate shapes are skipped when a path extends to its shape.
    MFnDagNode second;
    second.create("locator", "hidden", transform);
    ASSERT_TRUE(second.setIntermediateObject(true));
    EXPECT_TRUE(second.isIntermediateObject());
    MDagPath p = MFnDagNode(transform).dagPath();
    ASSERT_TRUE(p.extendToShape());
    EXPECT_EQ(p.partialPathName().str(), "locator1");

    EXPECT_EQ(fn.create("dependNode", MObject::kNullObj, &status), MObject());
    EXPECT_EQ(status, MStatus(MS::kInvalidParameter));
}

TEST_F(DagApiTest, BoundingBoxesAreInObjectSpace) {
    mel("spaceLocator -n loc; setAttr locShape.lp 1 0 0; setAttr locShape.los 2 1 1;"
        "createNode transform -n holder; parent -r loc holder; setAttr loc.s 3 1 1;"
        "createNode testSizedLocator -n sized;");
    const MBoundingBox shape = MFnDagNode(object("locShape")).boundingBox();
    EXPECT_TRUE(pointsNear(shape.min(), MPoint(-1, -1, -1), 0.0));
    EXPECT_TRUE(pointsNear(shape.max(), MPoint(3, 1, 1), 0.0));
    const MBoundingBox holder = MFnDagNode(object("holder")).boundingBox();
    EXPECT_TRUE(pointsNear(holder.min(), MPoint(-3, -1, -1), kExact));
    EXPECT_TRUE(pointsNear(holder.max(), MPoint(9, 1, 1), kExact));
    mel("setAttr sized.size 5;");
    EXPECT_TRUE(pointsNear(MFnDagNode(object("sized")).boundingBox().max(), MPoint(5, 5, 5), 0.0));
}

TEST_F(DagApiTest, TransformFunctionSetWorksInEverySpace) {
    mel(kScene);
    MFnTransform fn(path("c"));
    const MMatrix parent = world("b");
    ASSERT_TRUE(fn.setTranslation(MVector(5, 6, 7), MSpace::kWorld));
    EXPECT_TRUE(vectorsNear(origin("c"), MVector(5, 6, 7), kTrig));
    EXPECT_TRUE(vectorsNear(fn.getTranslation(MSpace::kWorld), MVector(5, 6, 7), kTrig));
    ASSERT_TRUE(fn.translateBy(MVector(0, 0, 1), MSpace::kWorld));
    EXPECT_TRUE(vectorsNear(origin("c"), MVector(5, 6, 8), kTrig));
    EXPECT_TRUE(vectorsNear(fn.getTranslation(MSpace::kTransform),
                            MVector(MPoint(5, 6, 8) * parent.inverse()), kTrig));

    // A world orientation in, the same out; the attribute holds it relative to the parent.
    const MQuaternion q = MEulerRotation(0.3, 0.2, 0.1).asQuaternion();
    ASSERT_TRUE(fn.setRotation(q, MSpace::kWorld));
    MQuaternion back;
    ASSERT_TRUE(fn.getRotation(back, MSpace::kWorld));
    EXPECT_TRUE(matricesNear(back.asMatrix(), q.asMatrix(), kTrig));
    EXPECT_TRUE(
        matricesNear(MTransformationMatrix(world("c")).asRotateMatrix(), q.asMatrix(), kTrig));

    // Euler rotations carry their order; reordering may keep or change the orientation.
    ASSERT_TRUE(fn.setRotation(MEulerRotation(0.5, 0.0, 0.5, MEulerRotation::kZXY)));
    EXPECT_EQ(num("getAttr c.rotateOrder"), MEulerRotation::kZXY);
    const MMatrix before = matrix("c.matrix");
    ASSERT_TRUE(fn.setRotationOrder(MTransformationMatrix::kXYZ, true));
    EXPECT_TRUE(matricesNear(matrix("c.matrix"), before, kTrig));
    ASSERT_TRUE(fn.setRotationOrder(MTransformationMatrix::kZYX, false));
    EXPECT_FALSE(matricesNear(matrix("c.matrix"), before, 1e-6));
    ASSERT_TRUE(fn.rotateBy(MEulerRotation(0, 0, 0.25), MSpace::kTransform));

    // Pivots and the rotate axis move with balance without moving the object.
    const MMatrix steady = matrix("c.matrix");
    ASSERT_TRUE(fn.setRotatePivot(MPoint(1, 2, 3), MSpace::kWorld, true));
    EXPECT_TRUE(pointsNear(fn.rotatePivot(MSpace::kWorld), MPoint(1, 2, 3), kTrig));
    ASSERT_TRUE(fn.setScalePivot(MPoint(0, 1, 0), MSpace::kTransform, true));
    EXPECT_TRUE(pointsNear(fn.scalePivot(MSpace::kTransform), MPoint(0, 1, 0), 0.0));
    ASSERT_TRUE(fn.setRotateOrientation(MEulerRotation(0.4, 0, 0).asQuaternion(),
                                        MSpace::kTransform, true));
    EXPECT_TRUE(matricesNear(matrix("c.matrix"), steady, 1e3 * kTrig));
    EXPECT_TRUE(fn.rotateOrientation(MSpace::kTransform)
                    .isEquivalent(MEulerRotation(0.4, 0, 0).asQuaternion(), kTrig));
    EXPECT_TRUE(
        vectorsNear(vec("getAttr c.rotateAxis"), MVector(0.4 * 180 / kPi, 0, 0), 1e3 * kTrig));

    const double s[3] = {1, 2, 3};
    ASSERT_TRUE(fn.setScale(s));
    double got[3];
    ASSERT_TRUE(fn.getScale(got));
    EXPECT_EQ(MVector(got), MVector(1, 2, 3));
    EXPECT_TRUE(matricesNear(fn.transformation().asMatrix(), matrix("c.matrix"), kExact));

    // A driven channel cannot be written; nothing else changes either.
    mel("createNode transform -n driver; connectAttr driver.tx c.tx;");
    const MMatrix locked = matrix("c.matrix");
    EXPECT_EQ(fn.setTranslation(MVector(9, 9, 9), MSpace::kTransform), MStatus(MS::kFailure));
    EXPECT_TRUE(matricesNear(matrix("c.matrix"), locked, 0.0));

    MStatus status;
    MFnTransform onShape(object("cShape"), &status);
    EXPECT_EQ(status, MStatus(MS::kInvalidParameter));
}

TEST_F(DagApiTest, JointFunctionSetKeepsOrientAndScaleOrientation) {
    MFnIkJoint fn;
    MStatus status;
    const MObject joint = fn.create(MObject::kNullObj, &status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(joint.hasFn(MFn::kJoint));
    ASSERT_TRUE(fn.setOrientation(MEulerRotation(0, 0, kPi / 2)));
    ASSERT_TRUE(fn.setScaleOrientation(MEulerRotation(kPi / 4, 0, 0).asQuaternion()));
    const double s[3] = {2, 1, 1};
    ASSERT_TRUE(fn.setSegmentScale(s));
    MEulerRotation jo;
    ASSERT_TRUE(fn.getOrientation(jo));
    EXPECT_TRUE(jo.isEquivalent(MEulerRotation(0, 0, kPi / 2), kTrig));
    MQuaternion so;
    ASSERT_TRUE(fn.getScaleOrientation(so));
    EXPECT_TRUE(so.isEquivalent(MEulerRotation(kPi / 4, 0, 0).asQuaternion(), kTrig));
    EXPECT_TRUE(vectorsNear(vec("getAttr joint1.rotateAxis"), MVector(45, 0, 0), kTrig));
    double got[3];
    ASSERT_TRUE(fn.getSegmentScale(got));
    EXPECT_EQ(MVector(got), MVector(2, 1, 1));
    // The joint's matrix has the orient; the plain transformation does not.
    const MMatrix expected = rows({{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}) *
                             rotX(kPi / 4) * rotZ(kPi / 2);
    EXPECT_TRUE(matricesNear(fn.transformationMatrix(), expected, kTrig));
    EXPECT_FALSE(matricesNear(fn.transformation().asMatrix(), expected, 1e-6));
    MFnIkJoint notAJoint(object("persp"), &status);
    EXPECT_EQ(status, MStatus(MS::kInvalidParameter));
}

TEST_F(DagApiTest, DagIteratorVisitsEveryPathFromTheRoot) {
    mel("file -f -new; delete persp top front side;" + std::string(kScene) +
        "createNode transform -n z;");
    MItDag depth;
    EXPECT_EQ(walk(depth),
              (std::vector<std::string>{"", "|a", "|a|b", "|a|b|c", "|a|b|c|cShape", "|z"}));
    MItDag breadth(MItDag::kBreadthFirst);
    EXPECT_EQ(walk(breadth),
              (std::vector<std::string>{"", "|a", "|z", "|a|b", "|a|b|c", "|a|b|c|cShape"}));
    MItDag shapes(MItDag::kDepthFirst, MFn::kShape);
    EXPECT_EQ(walk(shapes), std::vector<std::string>{"|a|b|c|cShape"});
    MItDag pruned;
    std::vector<std::string> visited;
    for (; !pruned.isDone(); pruned.next()) {
        visited.push_back(pruned.partialPathName().str());
        if (pruned.currentItem() == object("b")) pruned.prune();
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"", "a", "b", "z"}));
    MItDag below;
    ASSERT_TRUE(below.reset(object("b")));
    EXPECT_EQ(below.depth(), 0u);
    below.next();
    EXPECT_EQ(below.depth(), 1u);
    EXPECT_EQ(below.root(), object("b"));
}

TEST_F(DagApiTest, SelectionListsCarryPaths) {
    mel(kScene);
    mel("createNode transform -n g; parent -add c g; createNode testDoubler -n d;");
    MDagPathArray paths;
    ASSERT_TRUE(MDagPath::getAllPathsTo(object("c"), paths));
    MSelectionList list;
    ASSERT_TRUE(list.add(paths[1]));
    ASSERT_TRUE(list.add("|a|b|c"));
    ASSERT_TRUE(list.add("d"));
    MDagPath got;
    ASSERT_TRUE(list.getDagPath(0, got));
    EXPECT_EQ(got.fullPathName().str(), "|g|c");
    EXPECT_EQ(got.instanceNumber(), 1u);
    ASSERT_TRUE(list.getDagPath(1, got));
    EXPECT_EQ(got.fullPathName().str(), "|a|b|c");
    EXPECT_EQ(list.getDagPath(2, got), MStatus(MS::kFailure));  // a graph node has none
    MStringArray names;
    list.getSelectionStrings(names);
    ASSERT_EQ(names.length(), 3u);
    EXPECT_EQ(names[0].str(), "g|c");
    EXPECT_EQ(names[1].str(), "b|c");
    EXPECT_EQ(names[2].str(), "d");

    MSelectionList byObject;
    ASSERT_TRUE(byObject.add(object("c")));
    ASSERT_TRUE(byObject.getDagPath(0, got));  // added as an object: its first path
    EXPECT_EQ(got.fullPathName().str(), "|a|b|c");

    // A function set on a DAG node works as on any other node.
    MFnDependencyNode dep(object("c"));
    EXPECT_EQ(dep.typeName().str(), "transform");
    EXPECT_FALSE(dep.findPlug("tx").isNull());
}

TEST_F(DagApiTest, PluginLocatorsAreShapesWithHostMatrices) {
    mel("createNode transform -n holder; setAttr holder.t 1 2 3;");
    EXPECT_EQ(str("createNode testSizedLocator -p holder"), "testSizedLocator1");
    EXPECT_EQ(str("createNode testSizedLocator"), "testSizedLocator2");
    EXPECT_EQ(strings("ls -l testSizedLocator2"),
              std::vector<std::string>{"|transform1|testSizedLocator2"});
    EXPECT_TRUE(object("testSizedLocator1").hasFn(MFn::kLocator));
    EXPECT_EQ(object("testSizedLocator1").apiType(), MFn::kPluginLocatorNode);
    // Its own compute leaves the matrices to the host.
    EXPECT_TRUE(matricesNear(world("testSizedLocator1"), translate(1, 2, 3), 0.0));
    EXPECT_TRUE(vectorsNear(vec("getAttr testSizedLocator1.localScale"), MVector(1, 1, 1), 0.0));
    EXPECT_FALSE(MPlug(object("testSizedLocator1"), MPxLocatorNode::localPosition).isNull());
}

}  // namespace kttest
