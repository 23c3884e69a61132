// A node's output data is its own: a node that passes its input mesh on and edits the copy
// leaves the mesh upstream as it was.
#include "GeometryTesting.h"

#include <maya/MFnTypedAttribute.h>

namespace kttest {

namespace {

// outMesh = inMesh with point 0 raised by 100.
struct MeshMover : MPxNode {
    static MObject inMesh, outMesh;
    static MStatus initialize() {
        MFnTypedAttribute t;
        inMesh = t.create("inMesh", "im", MFnData::kMesh);
        outMesh = t.create("outMesh", "om", MFnData::kMesh);
        t.setWritable(false);
        addAttribute(inMesh);
        addAttribute(outMesh);
        return attributeAffects(inMesh, outMesh);
    }
    MStatus compute(const MPlug& plug, MDataBlock& data) override {
        if (plug != outMesh) return MS::kUnknownParameter;
        MDataHandle out = data.outputValue(outMesh);
        out.set(data.inputValue(inMesh).asMesh());
        MFnMesh mesh(out.asMesh());
        MPoint p;
        mesh.getPoint(0, p);
        p.y += 100.0;
        mesh.setPoint(0, p);
        data.setClean(plug);
        return MS::kSuccess;
    }
};
MObject MeshMover::inMesh, MeshMover::outMesh;

class DataOwnershipTest : public GeometryTest {
protected:
    static void SetUpTestSuite() {
        GeometryTest::SetUpTestSuite();
        if (kthost::NodeTypeRegistry::instance().find("testMeshMover")) return;
        auto type = std::make_unique<kthost::NodeType>();
        type->name = "testMeshMover";
        type->id = MTypeId(0x7F102);
        type->apiType = MFn::kPluginDependNode;
        type->creator = [] { return new MeshMover; };
        ASSERT_TRUE(kthost::NodeTypeRegistry::instance().registerType(std::move(type), "dependNode",
                                                                      MeshMover::initialize));
    }
};

}  // namespace

TEST_F(DataOwnershipTest, EditingAnOutputSetFromTheInputLeavesTheSourceAlone) {
    mel("polyCube; createNode testMeshMover -n mover;"
        "connectAttr pCubeShape1.outMesh mover.inMesh;");
    MObject moved;
    ASSERT_TRUE(MPlug(node("mover"), MeshMover::outMesh).getValue(moved));
    MPoint p;
    ASSERT_TRUE(MFnMesh(moved).getPoint(0, p));
    EXPECT_DOUBLE_EQ(p.y, 99.5);
    EXPECT_DOUBLE_EQ(points("pCube1")[0].y, -0.5);
    MObject upstream;
    ASSERT_TRUE(MPlug(node("pCubeShape1"), MFnDependencyNode(node("pCubeShape1")).attribute("outMesh")).getValue(upstream));
    ASSERT_TRUE(MFnMesh(upstream).getPoint(0, p));
    EXPECT_DOUBLE_EQ(p.y, -0.5);
}

}  // namespace kttest
