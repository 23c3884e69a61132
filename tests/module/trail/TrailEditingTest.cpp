// Editing the curves from trail components without the host: key moves, handle moves,
// deletion and its undo, and the bake of a trail's own transformation.
#include <trail/logic/TrailEditing.h>

#include "TestTrailCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kt::trail {
namespace {

constexpr double kQuarterTurn = M_PI / 4.0;

// A top-level object: world matrix = its translation, identity parent.
struct EditRig {
    TestCurve x, y, z;
    MotionGeom geom;
    TrailInputs inputs;
    BuildOptions options;
    bool keySetChanged = true;

    EditRig() {
        inputs.translate = {&x, &y, &z};
        inputs.readMatrix = [this](MatrixInput which, double frame) {
            if (which != MatrixInput::World) return identityMatrix();
            return translation(x.evaluate(frame), y.evaluate(frame), z.evaluate(frame));
        };
        options.adaptive = false;  // always evaluate: the world matrix follows the curves
    }
    EditableCurves curves() { return {&x, &y, &z}; }
    void build() { geom.build(inputs, options, keySetChanged); }
    Matrix4 worldAt(double frame) { return inputs.readMatrix(MatrixInput::World, frame); }
};

TEST(TrailEditing, MovingAKeyRewritesOnlyTheChannelsItMovesAlong) {
    EditRig rig;
    for (double t : {1.0, 2.0, 3.0, 4.0, 5.0}) rig.x.key(t, t), rig.y.key(t, 2.0), rig.z.key(t, -1.0);
    rig.build();
    applyOffset(rig.geom, 2, {1.0, 0.0, 0.0}, rig.curves());
    EXPECT_DOUBLE_EQ(rig.x.keys.at(3.0).value, 4.0);
    EXPECT_DOUBLE_EQ(rig.y.keys.at(3.0).value, 2.0);
    EXPECT_DOUBLE_EQ(rig.z.keys.at(3.0).value, -1.0);
    EXPECT_DOUBLE_EQ(rig.geom.keyPosition(2).x, 4.0);  // shown moved before the rebuild
    EXPECT_TRUE(rig.x.added.empty());
}

TEST(TrailEditing, MovingAKeyKeysTheChannelsThatHadNoKeyThere) {
    EditRig rig;
    rig.x.key(1, 0).key(10, 9);
    rig.y.key(5, 2);
    rig.build();
    ASSERT_EQ(rig.geom.keyCount(), 3u);
    applyOffset(rig.geom, 1, {0.5, 0.0, 3.0}, rig.curves());  // the key at 5
    EXPECT_DOUBLE_EQ(rig.x.keys.at(5.0).value, 4.0 + 0.5);     // evaluation at 5 plus the move
    EXPECT_DOUBLE_EQ(rig.y.keys.at(5.0).value, 2.0);
    EXPECT_DOUBLE_EQ(rig.z.keys.at(5.0).value, 3.0);
}

TEST(TrailEditing, AMovedHandleLandsWhereItWasDraggedOnTheKeyedChannelsOnly) {
    EditRig rig;
    rig.options.tangentScale = 2.0;
    rig.x.key(1, 0, {kQuarterTurn, 1.0, kQuarterTurn, 1.0}).key(10, 9);
    rig.y.key(10, 1);  // no key at 1: its tangent cannot move
    rig.build();
    const std::size_t n = rig.geom.keyCount();
    // The in-handle of key 0, dragged to key + (-3, 4, 0).
    applyOffset(rig.geom, n + 0, {-3.0, 4.0, 0.0}, rig.curves());
    EXPECT_NEAR(rig.x.keys.at(1.0).tangents.inAngle, std::atan(1.5), 1e-12);  // -(-3) / 2
    EXPECT_DOUBLE_EQ(rig.x.keys.at(1.0).tangents.outAngle, kQuarterTurn);
    EXPECT_FALSE(rig.y.keys.count(1.0));
    rig.build();
    EXPECT_NEAR(rig.geom.inHandle(0).x - rig.geom.keyPosition(0).x, -3.0, 1e-9);
    // The out-handle the same way, with the opposite sign.
    applyOffset(rig.geom, 2 * n + 0, {1.0, 0.0, 0.0}, rig.curves());
    rig.build();
    EXPECT_NEAR(rig.geom.outHandle(0).x - rig.geom.keyPosition(0).x, 1.0, 1e-9);
}

TEST(TrailEditing, ComponentsPastTheEndAndMissingCurvesAreLeftAlone) {
    EditRig rig;
    rig.x.key(1, 0).key(2, 1);
    rig.build();
    applyOffset(rig.geom, 6, {1, 1, 1}, rig.curves());
    applyOffset(rig.geom, 0, {1, 1, 1}, {&rig.x, nullptr, nullptr});
    EXPECT_DOUBLE_EQ(rig.x.keys.at(1.0).value, 1.0);
    EXPECT_TRUE(rig.y.keys.empty());
    MotionGeom empty;
    applyOffset(empty, 0, {1, 1, 1}, rig.curves());  // no keys: nothing to address
}

TEST(TrailEditing, DeletingKeysAndPuttingThemBack) {
    EditRig rig;
    rig.x.key(1, 0).key(5, 4).key(10, 9);
    rig.y.key(5, 2);
    rig.z.key(1, 1).key(10, 3);
    rig.build();
    const std::size_t n = rig.geom.keyCount();
    // A handle is ignored; the key at 5 goes from every curve that has one there.
    const std::vector<DeletedKey> deleted = deleteKeys(rig.geom, {n + 1, 1}, rig.curves());
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_DOUBLE_EQ(deleted[0].frame, 5.0);
    EXPECT_DOUBLE_EQ(deleted[0].position.x, 4.0);
    EXPECT_DOUBLE_EQ(deleted[0].position.y, 2.0);
    EXPECT_FALSE(rig.x.keys.count(5.0) || rig.y.keys.count(5.0));
    const double zBefore = rig.z.evaluate(5.0);

    restoreKeys(rig.geom, deleted, rig.curves(), [&](double f) { return rig.worldAt(f); });
    EXPECT_DOUBLE_EQ(rig.x.keys.at(5.0).value, 4.0);
    EXPECT_DOUBLE_EQ(rig.y.keys.at(5.0).value, 2.0);
    EXPECT_DOUBLE_EQ(rig.z.keys.at(5.0).value, zBefore);  // keyed where it already was
    rig.build();
    EXPECT_EQ(rig.geom.keyCount(), 3u);
    EXPECT_DOUBLE_EQ(rig.geom.keyPosition(1).x, 4.0);
}

// The bake: a temporary geometry built with key insertion, moved by the trail's matrix.
struct BakeRig : EditRig {
    BakeRig() { options.addKeys = true; }
    void bake(const Matrix4& world) {
        build();
        bakeTransform(geom, world, [](double) { return identityMatrix(); }, curves());
    }
};

TEST(TrailBake, ATranslatedTrailMovesEveryKeyAndKeepsTheTangents) {
    BakeRig rig;
    rig.x.key(1, 0, {0.3, 1, 0.3, 1}).key(10, 9, {0.2, 1, 0.2, 1});
    rig.z.key(1, 2).key(10, 4);
    rig.bake(translation(0, 0, 5));
    EXPECT_DOUBLE_EQ(rig.z.keys.at(1.0).value, 7.0);
    EXPECT_DOUBLE_EQ(rig.z.keys.at(10.0).value, 9.0);
    EXPECT_DOUBLE_EQ(rig.x.keys.at(10.0).value, 9.0);
    EXPECT_NEAR(rig.x.keys.at(1.0).tangents.outAngle, 0.3, 1e-12);
    EXPECT_NEAR(rig.x.keys.at(10.0).tangents.inAngle, 0.2, 1e-12);
}

TEST(TrailBake, KeysEveryTranslateChannelAtEveryKeyTime) {
    BakeRig rig;
    rig.x.key(1, 0).key(10, 9);
    rig.y.key(5, 2);
    rig.bake(identityMatrix());
    for (const TestCurve* c : {&rig.x, &rig.y, &rig.z}) {
        EXPECT_EQ(c->keys.size(), 3u);
        EXPECT_TRUE(c->keys.count(1.0) && c->keys.count(5.0) && c->keys.count(10.0));
    }
    EXPECT_DOUBLE_EQ(rig.x.keys.at(5.0).value, 4.0);  // the values it passed through
}

TEST(TrailBake, AQuarterTurnAboutYTurnsKeysAndHandles) {
    BakeRig rig;
    rig.x.key(0, 0, {0, 1, kQuarterTurn, 1}).key(10, 10, {kQuarterTurn, 1, 0, 1});
    // Ry(90) in the row-vector convention: (x, y, z) -> (z, y, -x).
    const Matrix4 turn{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    rig.bake(turn);
    EXPECT_NEAR(rig.x.keys.at(10.0).value, 0.0, 1e-12);
    EXPECT_NEAR(rig.z.keys.at(10.0).value, -10.0, 1e-12);
    // Key 0's out-handle pointed along +X by 1; it now points along -Z.
    EXPECT_NEAR(rig.x.keys.at(0.0).tangents.outAngle, 0.0, 1e-12);
    EXPECT_NEAR(rig.z.keys.at(0.0).tangents.outAngle, -kQuarterTurn, 1e-12);
    // The first in-handle and the last out-handle are not drawn and are left alone.
    EXPECT_DOUBLE_EQ(rig.x.keys.at(0.0).tangents.inAngle, 0.0);
    EXPECT_DOUBLE_EQ(rig.x.keys.at(10.0).tangents.outAngle, 0.0);
}

TEST(TrailBake, ATrailWithoutCurvesBakesNothing) {
    BakeRig rig;
    rig.inputs.translate = {nullptr, nullptr, nullptr};
    rig.build();
    bakeTransform(rig.geom, translation(1, 2, 3), [](double) { return identityMatrix(); },
                  {nullptr, nullptr, nullptr});
    EXPECT_EQ(rig.geom.keyCount(), 0u);
}

}  // namespace
}  // namespace kt::trail
