// The geometry iterator over a shape, over a component of it and over geometry data: order,
// indices, both spaces, and writes that reach the shape.
#include "GeometryTesting.h"

#include <maya/MFnMeshData.h>
#include <maya/MFnSingleIndexedComponent.h>

namespace kttest {
namespace {

TEST_F(GeometryTest, IteratesAComponentInIndexOrderInBothSpaces) {
    mel("polyCube; setAttr pCube1.tx 10;");
    MFnSingleIndexedComponent fn;
    MObject component = fn.create(MFn::kMeshVertComponent);
    for (int i : {5, 1, 3, 1}) fn.addElement(i);
    MItGeometry it(path("pCube1"), component);
    EXPECT_EQ(it.count(), 3);
    std::vector<int> indices;
    for (; !it.isDone(); it.next()) {
        indices.push_back(it.index());
        const MPoint local = it.position(MSpace::kObject), world = it.position(MSpace::kWorld);
        EXPECT_EQ(world, local + MVector(10, 0, 0));
    }
    EXPECT_EQ(indices, (std::vector<int>{1, 3, 5}));
    MPointArray all;
    ASSERT_TRUE(it.allPositions(all, MSpace::kObject));
    ASSERT_EQ(all.length(), 3u);
    EXPECT_EQ(all[2], points("pCube1")[5]);

    MItGeometry everything(path("pCube1"));
    EXPECT_EQ(everything.count(), 8);
    MObject polygons = MFnSingleIndexedComponent().create(MFn::kMeshPolygonComponent);
    MStatus status;
    MItGeometry wrongKind(path("pCube1"), polygons, &status);
    EXPECT_FALSE(status);
}

TEST_F(GeometryTest, WritesThroughTheIteratorReachTheShape) {
    mel("polyCube; setAttr pCube1.tx 10;");
    {
        MItGeometry it(path("pCube1"));
        ASSERT_TRUE(it.setPosition(MPoint(10, 2, 0), MSpace::kWorld));  // point 0
        // The iterator reads back what it wrote before the shape has it.
        EXPECT_EQ(it.position(MSpace::kObject), MPoint(0, 2, 0));
    }
    EXPECT_EQ(points("pCube1")[0], MPoint(0, 2, 0));

    MFnSingleIndexedComponent fn;
    MObject component = fn.create(MFn::kMeshVertComponent);
    fn.addElement(6);
    fn.addElement(7);
    MItGeometry it(path("pCube1"), component);
    MPointArray two;
    two.append(MPoint(1, 1, 1));
    EXPECT_EQ(it.setAllPositions(two), MS::kInvalidParameter);
    two.append(MPoint(2, 2, 2));
    ASSERT_TRUE(it.setAllPositions(two));
    EXPECT_EQ(points("pCube1")[6], MPoint(1, 1, 1));
    EXPECT_EQ(points("pCube1")[7], MPoint(2, 2, 2));
    EXPECT_EQ(points("pCube1")[5], MPoint(0.5, 0.5, -0.5));
}

TEST_F(GeometryTest, DataIteratorsReadWithTheDataMatrixAndOnlyWriteOutputs) {
    mel("polyCube;");
    MFnMeshData data;
    MObject copy = data.create();
    MFnMesh fn;
    fn.copy(path("pCubeShape1").node(), copy);
    MMatrix moved;
    moved(3, 1) = 4.0;
    data.setMatrix(moved);
    MItGeometry it(copy);
    EXPECT_EQ(it.count(), 8);
    EXPECT_EQ(it.position(MSpace::kWorld), MPoint(-0.5, 3.5, 0.5));
    // Data reached as an object, not through an output handle, is only read.
    EXPECT_EQ(it.setPosition(MPoint()), MS::kFailure);
}

}  // namespace
}  // namespace kttest
