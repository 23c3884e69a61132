// The trail's keys and handles as "vtx" components through the host: naming, moving with
// undo and redo, deleting with undo, and reading them back through controlPoints.
#include "TrailTesting.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MPxGeometryIterator.h>
#include <maya/MPxSurfaceShape.h>
#include <maya/MSelectionMask.h>

#include <memory>

#include <cmath>

namespace kttest {
namespace {

template <typename Values>
void expectNear(const Values& actual, const Values& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
}

// Five keys on all three channels of a top-level object: 15 components.
class TrailComponents : public TrailTest {
protected:
    void SetUp() override {
        TrailTest::SetUp();
        mel("spaceLocator -n ball;"
            "for ($f = 1; $f <= 5; $f++) setKeyframe -t ($f * 4) -v $f -at translate ball;");
        attachTrail("ball");
    }
};

TEST_F(TrailComponents, VtxNamesKeysThenInHandlesThenOutHandles) {
    EXPECT_TRUE(matches(0, 14));
    EXPECT_FALSE(matches(0, 15));
    EXPECT_FALSE(matches(3, 2));
    melFailsWith("select -r trail.vtx[15];", "trail.vtx[15]");
    MSelectionList list;
    ASSERT_TRUE(list.add("trail.vtx[2:4]"));
    MDagPath path;
    MObject component;
    ASSERT_TRUE(list.getDagPath(0, path, component));
    EXPECT_EQ(component.apiType(), MFn::kMeshVertComponent);
    EXPECT_EQ(MFnSingleIndexedComponent(component).elementCount(), 3);
    // Key 2 and its handles.
    EXPECT_EQ(point(2), (std::array<double, 3>{3, 3, 3}));
    const std::array<double, 3> in = point(5 + 2), out = point(10 + 2);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(in[c] + out[c], 6.0, 1e-9) << c;  // smooth tangents
}

// What Maya's own tools reach through the shape's overrides: the geometry iterator over a
// component or over everything, the selection masks and the control-point plugs.
TEST_F(TrailComponents, IteratorMasksAndPlugsSeeTheSamePoints) {
    auto* shape = dynamic_cast<MPxSurfaceShape*>(MFnDependencyNode(node("trail")).userNode());
    ASSERT_NE(shape, nullptr);
    MFnSingleIndexedComponent fn;
    MObject some = fn.create(MFn::kMeshVertComponent);
    for (int i : {12, 2}) fn.addElement(i);
    MObjectArray none;
    std::unique_ptr<MPxGeometryIterator> it(shape->geometryIteratorSetup(none, some));
    ASSERT_TRUE(it && it->hasPoints());
    EXPECT_EQ(it->iteratorCount(), 15);
    std::vector<int> seen;
    for (; !it->isDone(); it->next()) {
        seen.push_back(it->index());
        const MPoint p = it->point();
        const std::array<double, 3> expected = point(it->index());
        EXPECT_NEAR(p.x, expected[0], 1e-9);
        EXPECT_NEAR(p.z, expected[2], 1e-9);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 12}));  // a component holds its elements in order
    MObject nothing;
    MObjectArray list;
    list.append(some);
    std::unique_ptr<MPxGeometryIterator> all(shape->geometryIteratorSetup(list, nothing));
    EXPECT_EQ(all->iteratorCount(), 15);

    EXPECT_TRUE(shape->match(MSelectionMask(MSelectionMask::kSelectMeshes), MObjectArray()));
    EXPECT_FALSE(shape->match(MSelectionMask(MSelectionMask::kSelectMeshVerts), MObjectArray()));
    EXPECT_TRUE(shape->match(MSelectionMask(MSelectionMask::kSelectMeshVerts), list));
    EXPECT_FALSE(shape->match(MSelectionMask(MSelectionMask::kSelectMeshes), list));

    MSelectionList plugs;
    shape->componentToPlugs(some, plugs);
    ASSERT_EQ(plugs.length(), 2u);
    MPlug plug;
    plugs.getPlug(1, plug);
    EXPECT_EQ(plug.partialName().str(), "cp[12]");
}

TEST_F(TrailComponents, MovingAKeyRewritesItsValuesAndUndoRedoFollow) {
    mel("select -r trail.vtx[2]; move -r 1 0 0;");
    EXPECT_EQ(values("ball.tx"), (std::vector<double>{1, 2, 4, 4, 5}));
    EXPECT_EQ(values("ball.ty"), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(point(2)[0], 4.0);
    mel("undo;");
    EXPECT_EQ(values("ball.tx"), (std::vector<double>{1, 2, 3, 4, 5}));
    mel("redo;");
    EXPECT_EQ(values("ball.tx"), (std::vector<double>{1, 2, 4, 4, 5}));
}

TEST_F(TrailComponents, MovingAHandleTurnsTheTangentsOfItsKey) {
    const std::array<double, 3> key = point(2), out = point(12);
    mel("select -r trail.vtx[12]; move -r 0 1 0;");  // the out-handle of key 2, upwards
    const std::array<double, 3> moved = point(12);
    EXPECT_NEAR(moved[1] - key[1], out[1] - key[1] + 1.0, 1e-6);
    EXPECT_NEAR(moved[0], out[0], 1e-6);
    EXPECT_EQ(values("ball.ty"), (std::vector<double>{1, 2, 3, 4, 5}));  // values stay
    mel("undo;");
    EXPECT_NEAR(point(12)[1], out[1], 1e-6);
}

TEST_F(TrailComponents, DeletingKeysAndUndoingPutsThemBack) {
    mel("select -r trail.vtx[1] trail.vtx[7]; delete;");  // a key and a handle
    EXPECT_EQ(times("ball.tx"), (std::vector<double>{4, 12, 16, 20}));
    EXPECT_EQ(times("ball.tz"), (std::vector<double>{4, 12, 16, 20}));
    EXPECT_TRUE(matches(0, 11));
    mel("undo;");
    EXPECT_EQ(times("ball.tx"), (std::vector<double>{4, 8, 12, 16, 20}));
    expectNear(values("ball.ty"), std::vector<double>{1, 2, 3, 4, 5});
    expectNear(point(1), std::array<double, 3>{2, 2, 2});
    mel("redo;");
    EXPECT_EQ(times("ball.ty"), (std::vector<double>{4, 12, 16, 20}));
}

TEST_F(TrailComponents, AKeyOfStaggeredCurvesIsKeyedOnEveryChannel) {
    mel("cutKey -t 8 ball.ty ball.tz; setAttr trail.lineWidth 3;");
    mel("select -r trail.vtx[1]; move -r 0 0 1;");  // the key at 8, only X keyed there
    EXPECT_EQ(times("ball.tz"), (std::vector<double>{4, 8, 12, 16, 20}));
    EXPECT_NEAR(values("ball.tz")[1], 2.5 + 1.0, 0.5);  // the curve's value there plus 1
}

TEST_F(TrailComponents, AParentedObjectMovesInItsParentsSpace) {
    // The parent scales by 2: a world move of 2 is a move of 1 in the parent's space.
    mel("group -em -n rig; setAttr rig.sx 2; setAttr rig.sy 2; setAttr rig.sz 2; parent -r ball rig;");
    mel("setAttr trail.lineWidth 3; select -r trail.vtx[0]; move -r 2 0 0;");
    EXPECT_DOUBLE_EQ(values("ball.tx")[0], 2.0);
}

}  // namespace
}  // namespace kttest
