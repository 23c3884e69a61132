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

// Raises every point by `lift` through whole-array reads and writes, keeping its arrays
// between evaluations as a deformer would, and scribbles over both once the geometry has
// them: the points each array shares with geometry must not change with it.
struct ArrayLiftDeformer : MPxDeformerNode {
    static MObject lift, weight;
    MPointArray read, written;

    static MStatus initialize() {
        MFnNumericAttribute n;
        lift = n.create("lift", "lf", MFnNumericData::kDouble, 1.0);
        weight = n.create("homogeneousWeight", "hw", MFnNumericData::kDouble, 1.0);
        addAttribute(lift);
        addAttribute(weight);
        attributeAffects(lift, outputGeom);
        return attributeAffects(weight, outputGeom);
    }
    MStatus deform(MDataBlock& block, MItGeometry& iter, const MMatrix&, unsigned int) override {
        const double height = block.inputValue(lift).asDouble(), w = block.inputValue(weight).asDouble();
        if (!iter.allPositions(read)) return MS::kFailure;
        written.setLength(read.length());
        for (unsigned int i = 0; i < read.length(); ++i) {
            written[i] = read[i] + MVector(0, height, 0);
            written[i].w = w;
        }
        if (!iter.setAllPositions(written)) return MS::kFailure;
        for (unsigned int i = 0; i < read.length(); ++i) read[i].x = written[i].x = 1000;
        return MS::kSuccess;
    }
};
MObject ArrayLiftDeformer::lift, ArrayLiftDeformer::weight;

class DataOwnershipTest : public GeometryTest {
protected:
    static void SetUpTestSuite() {
        GeometryTest::SetUpTestSuite();
        registerTestNode<MeshMover>("testMeshMover", 0x7F102, "dependNode");
        registerTestNode<ArrayLiftDeformer>("testArrayLift", 0x7F103, "geometryFilter", MPxNode::kDeformerNode);
    }
};


}  // namespace

TEST_F(DataOwnershipTest, ArraysThatShareAGeometrysPointsLeaveItAsItWasWhenWritten) {
    mel("polyCube; deformer -type testArrayLift -n lifter pCube1;");
    const std::vector<MPoint> cube = points("pCubeShape1Orig");
    for (const double lift : {1.0, 2.0, 5.0}) {
        mel("setAttr lifter.lift " + std::to_string(lift));
        const std::vector<MPoint> lifted = points("pCube1");
        ASSERT_EQ(lifted.size(), cube.size());
        for (size_t i = 0; i < cube.size(); ++i) EXPECT_EQ(lifted[i], cube[i] + MVector(0, lift, 0)) << i;
        EXPECT_EQ(points("pCubeShape1Orig"), cube);
    }
    // Geometry keeps no w but 1, however a plug-in's points carry one.
    mel("setAttr lifter.homogeneousWeight 0.5");
    const std::vector<MPoint> lifted = points("pCube1");
    for (size_t i = 0; i < cube.size(); ++i) EXPECT_EQ(lifted[i], cube[i] + MVector(0, 5, 0)) << i;
}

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
