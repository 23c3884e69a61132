// Plug-in surface shapes through the calls a module makes: creation under a transform,
// drawing through the UI class's requests with the display status, component names
// matched by the shape itself, and components moved and deleted through the shape.
#include "UiTesting.h"

#include "TestShape.h"

#include "ui/ColorTables.h"

#include <maya/MFnDagNode.h>
#include <maya/MFnSingleIndexedComponent.h>

namespace kttest {

namespace {

const Rgba kDormant{0, 0.016, 0.376, 1}, kActive{1, 1, 1, 1};

class SurfaceShapeTest : public ViewportTest {
  protected:
    void SetUp() override {
        ViewportTest::SetUp();
        registerTestShape();
        TestShape::calls.clear();
        TestShapeUI::statuses.clear();
        mel("createNode testShape; select -cl");
    }

    static TestShape& shape() {
        return *static_cast<TestShape*>(MFnDependencyNode(node("testShape1")).userNode());
    }
};

}  // namespace

TEST_F(SurfaceShapeTest, IsCreatedUnderItsOwnTransform) {
    EXPECT_EQ(strings("listRelatives -p testShape1"), std::vector<std::string>{"transform1"});
    EXPECT_EQ(str("nodeType testShape1"), "testShape");
    EXPECT_TRUE(node("testShape1").hasFn(MFn::kPluginShape));
    EXPECT_TRUE(node("testShape1").hasFn(MFn::kSurface));
    // Every surface shape has control points; this one answers for them itself (internal).
    EXPECT_EQ(strings("getAttr testShape1.cp[1]"), (std::vector<std::string>{"1", "0", "0"}));
    shape().points[1] = MPoint(4, 5, 6);
    EXPECT_EQ(strings("getAttr testShape1.controlPoints[1]"), (std::vector<std::string>{"4", "5", "6"}));
    shape().points[1] = MPoint(1, 0, 0);
    // Its box is the shape's own, through the transform.
    mel("move 0 1 0 transform1");
    MDoubleArray box;
    ASSERT_TRUE(MGlobal::executeCommand("exactWorldBoundingBox transform1", box));
    EXPECT_EQ(std::vector<double>(box.begin(), box.end()), (std::vector<double>{0, 1, 0, 3, 1, 0}));
    EXPECT_EQ(MFnDagNode(node("testShape1")).boundingBox().max(), MPoint(3, 0, 0));
    // The box attributes and xform -bb ask the shape at every read.
    shape().points[2] = MPoint(2, 4, 0);
    EXPECT_EQ(strings("getAttr testShape1.boundingBoxMax"), (std::vector<std::string>{"3", "4", "0"}));
    EXPECT_EQ(strings("getAttr transform1.center"), (std::vector<std::string>{"1.5", "2", "0"}));
    EXPECT_EQ(strings("xform -q -bb transform1"), (std::vector<std::string>{"0", "0", "0", "3", "4", "0"}));
}

TEST_F(SurfaceShapeTest, ControlPointChildrenGoThroughTheShape) {
    mel("setAttr testShape1.cp[1] 4 5 6; setAttr testShape1.cp[2].yv 9");
    EXPECT_EQ(TestShape::calls, (std::vector<std::string>{"setInternalValue cp[1].xv", "setInternalValue cp[1].yv",
                                                          "setInternalValue cp[1].zv", "setInternalValue cp[2].yv"}));
    EXPECT_EQ(shape().points[1], MPoint(4, 5, 6));
    EXPECT_EQ(shape().points[2], MPoint(2, 9, 0));
    // The shape answers for the element only: its children read through it.
    shape().points[3] = MPoint(7, 8, 9);
    EXPECT_EQ(str("getAttr testShape1.cp[3].zv"), "9");
    EXPECT_EQ(str("getAttr testShape1.controlPoints[3].xValue"), "7");
    // Past its points the shape declines, and the value is stored as usual.
    mel("setAttr testShape1.cp[7].xv 2");
    EXPECT_EQ(str("getAttr testShape1.cp[7].xv"), "2");
    EXPECT_EQ(shape().points.size(), 4u);
}

TEST_F(SurfaceShapeTest, DrawsThroughItsRequestsWithTheDisplayStatus) {
    refresh();
    ASSERT_FALSE(TestShapeUI::statuses.empty());
    EXPECT_EQ(TestShapeUI::statuses.back(), M3dView::kDormant);
    EXPECT_TRUE(colorNear(2, 0, 0, kDormant, 1));

    auto statusAfter = [&](const std::string& commands) {
        mel(commands);
        refresh();
        return TestShapeUI::statuses.back();
    };
    EXPECT_EQ(statusAfter("select -r transform1"), M3dView::kLead);
    EXPECT_EQ(statusAfter("select -r transform1 persp"), M3dView::kActive);
    EXPECT_TRUE(colorNear(2, 0, 0, kActive, 1));

    // Hilited and selected: in component mode hilite wins, as its components are edited.
    EXPECT_EQ(statusAfter("hilite transform1; select -r transform1"), M3dView::kLead);
    EXPECT_EQ(statusAfter("selectMode -component; hilite transform1; select -r transform1"), M3dView::kHilite);
    EXPECT_EQ(statusAfter("selectMode -object"), M3dView::kLead);

    // The points go where the transform puts them.
    mel("select -cl; move 0 2 0 transform1");
    refresh();
    EXPECT_TRUE(colorNear(2, 2, 0, kDormant, 1));
    EXPECT_FALSE(colorNear(2, 0, 0, kDormant, 1));
}

TEST_F(SurfaceShapeTest, ComponentNamesAreMatchedByTheShape) {
    mel("select -r testShape1.vtx[0:2]");
    EXPECT_EQ(TestShape::calls, std::vector<std::string>{"matchComponent"});
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"transform1.vtx[0:2]"});
    // Through the transform too, and as one element.
    mel("select -r transform1.vtx[3]");
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"transform1.vtx[3]"});
    // Points added to points of the same object join them, in order.
    mel("select -add testShape1.vtx[1]");
    EXPECT_EQ(strings("ls -sl"), (std::vector<std::string>{"transform1.vtx[1]", "transform1.vtx[3]"}));

    // A shape with selected components is hilited and asked for a component request.
    refresh();
    EXPECT_EQ(TestShapeUI::statuses.back(), M3dView::kHilite);
    ASSERT_EQ(shape().activeComponents().length(), 1u);
    EXPECT_EQ(MFnSingleIndexedComponent(shape().activeComponents()[0]).elementCount(), 2);
    const MColor hilite = kthost::statusColor(M3dView::kHilite);
    EXPECT_TRUE(colorNear(2, 0, 0, {hilite.r, hilite.g, hilite.b, 1}, 1));
    EXPECT_TRUE(colorNear(3, 0, 0, kActive, 1));
    EXPECT_FALSE(colorNear(2, 0, 0, kActive, 1));
}

TEST_F(SurfaceShapeTest, ComponentNamesTheShapeRefusesChangeNothing) {
    mel("select -r testShape1.vtx[1]");
    for (const char* name : {"testShape1.vtx[0:4]", "testShape1.vtx[3:1]", "testShape1.vtx[9]",
                             "testShape1.edge[0]"}) {
        melFails(std::string("select -r ") + name);
        EXPECT_EQ(errors().back(), std::string("No object matches name: ") + name);
        EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"transform1.vtx[1]"}) << name;
    }
}


TEST_F(SurfaceShapeTest, MovedComponentsGoThroughTransformUsingWithItsCachingModes) {
    mel("move 0 0 5 transform1; select -r testShape1.vtx[1:2]; move -r 1 0 0");
    EXPECT_EQ(TestShape::calls, (std::vector<std::string>{"matchComponent", "transformUsing kSavePoints"}));
    EXPECT_EQ(shape().points[1], MPoint(2, 0, 0));
    EXPECT_EQ(shape().points[2], MPoint(3, 0, 0));
    EXPECT_EQ(shape().points[0], MPoint(0, 0, 0));
    // In object space, through a rotated transform: one unit along the shape's own axis.
    mel("rotate 0 90 0 transform1; move -r -os 0 0 1 testShape1.vtx[3]");
    EXPECT_TRUE(shape().points[3].isEquivalent(MPoint(3, 0, 1), 1e-9));
    // Undo puts back the cached points exactly, even after the shape changed in between.
    shape().points[1] = MPoint(7, 7, 7);
    TestShape::calls.clear();
    mel("undo; undo; undo");
    EXPECT_EQ(TestShape::calls, (std::vector<std::string>{"transformUsing kRestorePoints", "transformUsing kRestorePoints"}));
    EXPECT_EQ(shape().points[1], MPoint(1, 0, 0));
    EXPECT_EQ(shape().points[3], MPoint(3, 0, 0));
    mel("redo; redo");
    EXPECT_EQ(TestShape::calls.back(), "transformUsing kUpdatePoints");
    EXPECT_EQ(shape().points[1], MPoint(2, 0, 0));
}

TEST_F(SurfaceShapeTest, ComponentsMoveAbsolutelyRotateAndScaleThroughTransformUsing) {
    mel("move 0 0 5 transform1; move -a -y 2 testShape1.vtx[1:2]");
    // Each point goes to its own place, so each goes through its own transformUsing.
    EXPECT_EQ(TestShape::calls, (std::vector<std::string>{"matchComponent", "transformUsing kSavePoints",
                                                          "transformUsing kSavePoints"}));
    EXPECT_EQ(shape().points[1], MPoint(1, 2, 0));
    EXPECT_EQ(shape().points[2], MPoint(2, 2, 0));
    mel("move 4 0 5 testShape1.vtx[3]");
    EXPECT_EQ(shape().points[3], MPoint(4, 0, 0));
    mel("undo; undo");
    EXPECT_EQ(shape().points[1], MPoint(1, 0, 0));
    EXPECT_EQ(shape().points[3], MPoint(3, 0, 0));
    // Turned about the object's pivot, and scaled about a point given in world space.
    mel("rotate -r 0 0 90 testShape1.vtx[1]");
    EXPECT_TRUE(shape().points[1].isEquivalent(MPoint(0, 1, 0), 1e-12));
    TestShape::calls.clear();
    mel("scale -p 2 0 5 2 2 2 testShape1.vtx[2:3]");
    EXPECT_EQ(TestShape::calls, (std::vector<std::string>{"matchComponent", "transformUsing kSavePoints"}));
    EXPECT_EQ(shape().points[2], MPoint(2, 0, 0));
    EXPECT_EQ(shape().points[3], MPoint(4, 0, 0));
    mel("undo; undo");
    EXPECT_EQ(shape().points[1], MPoint(1, 0, 0));
    EXPECT_EQ(shape().points[3], MPoint(3, 0, 0));
}

TEST_F(SurfaceShapeTest, DeletedComponentsGoThroughDeleteAndUndeleteComponents) {
    mel("delete testShape1.vtx[1:2]");
    EXPECT_EQ(TestShape::calls, (std::vector<std::string>{"matchComponent", "deleteComponents"}));
    EXPECT_EQ(shape().points, (std::vector<MPoint>{MPoint(0, 0, 0), MPoint(3, 0, 0)}));
    EXPECT_EQ(str("objExists testShape1"), "1");
    mel("undo");
    EXPECT_EQ(TestShape::calls.back(), "undeleteComponents");
    EXPECT_EQ(shape().points.size(), 4u);
    EXPECT_EQ(shape().points[2], MPoint(2, 0, 0));
    mel("redo");
    EXPECT_EQ(shape().points.size(), 2u);
}

}  // namespace kttest
