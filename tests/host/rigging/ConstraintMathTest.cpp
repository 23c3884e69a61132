// The constraint arithmetic alone: blends of points and rotations, the aim rotation and
// the hand-over into the constrained object's parent space, against hand-built values.
#include "rigging/ConstraintMath.h"

#include "MathTestSupport.h"

using namespace kthost::rig;
using namespace mathtest;

namespace {

TEST(ConstraintMath, PointsBlendByWeightAndNoWeightGivesNothing) {
    MPoint out;
    ASSERT_TRUE(blendPoints({MPoint(2, 0, 0), MPoint(0, 4, 0)}, {1.0, 3.0}, out));
    EXPECT_TRUE(pointsNear(out, MPoint(0.5, 3, 0), kExact));
    EXPECT_FALSE(blendPoints({MPoint(2, 0, 0)}, {0.0}, out));
    EXPECT_FALSE(blendPoints({}, {}, out));
}

TEST(ConstraintMath, RotationsBlendOnTheShortSideWhateverTheSignOfEach) {
    const MQuaternion quarter(radians(90), MVector(0, 0, 1));
    // The same rotation written with the opposite sign must not cancel the blend.
    const MQuaternion flipped(-quarter.x, -quarter.y, -quarter.z, -quarter.w);
    for (const MQuaternion& second : {quarter, flipped}) {
        MQuaternion out;
        ASSERT_TRUE(blendRotations({MQuaternion(), second}, {1.0, 1.0}, out));
        EXPECT_TRUE(matricesNear(out.asMatrix(), rotZ(radians(45)), kTrig));
    }
    MQuaternion out;
    EXPECT_FALSE(blendRotations({quarter}, {0.0}, out));
}

TEST(ConstraintMath, AimTurnsTheAimAxisAtTheDirectionAndTheUpAxisTowardsWorldUp) {
    struct Case {
        const char* name;
        MVector aim, up, direction, worldUp;
        MMatrix expected;
    } cases[] = {
        {"x at +y", {1, 0, 0}, {0, 1, 0}, {0, 5, 0}, {0, 1, 0}, rotZ(radians(90))},
        {"x at +y, up to -x", {1, 0, 0}, {0, 1, 0}, {0, 5, 0}, {-1, 0, 0}, rotZ(radians(90))},
        {"x at +y, up to +z", {1, 0, 0}, {0, 1, 0}, {0, 5, 0}, {0, 0, 1},
         rows({{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}})},
        {"y at -z", {0, 1, 0}, {0, 0, 1}, {0, 0, -3}, {0, 1, 0}, rotX(radians(-90))},
    };
    for (const Case& c : cases) {
        const MQuaternion q = aimRotation(c.aim, c.up, c.direction, c.worldUp, true);
        EXPECT_TRUE(matricesNear(q.asMatrix(), c.expected, kTrig)) << c.name;
    }
    // Without an up vector only the aim axis is turned, the shortest way.
    EXPECT_TRUE(matricesNear(aimRotation({1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {0, 1, 0}, false).asMatrix(),
                             rotY(radians(-90)), kTrig));
    // A zero direction leaves the rotation alone.
    EXPECT_TRUE(matricesNear(aimRotation({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, true).asMatrix(),
                             MMatrix(), kExact));
}

TEST(ConstraintMath, LocalValuesUndoTheParentAndTheJointOrient) {
    // Parent turned 90° about Z and moved; a world point and orientation seen from inside it.
    const MMatrix parent = rotZ(radians(90)) * translate(1, 2, 3);
    const MVector t = localTranslate(MPoint(1, 5, 3), parent.inverse(), MVector(0.5, 0, 0),
                                     MVector(0, 0.25, 0));
    EXPECT_TRUE(vectorsNear(t, MVector(3 - 0.5, 0 - 0.25, 0), kTrig));
    const MVector r = localRotate(MQuaternion(radians(90), MVector(0, 0, 1)), parent.inverse(),
                                  MVector(0, 0, 0), MEulerRotation::kXYZ);
    EXPECT_TRUE(vectorsNear(r, MVector(0, 0, 0), kTrig));
    const MVector withOrient = localRotate(MQuaternion(radians(180), MVector(0, 0, 1)),
                                           parent.inverse(), MVector(0, 0, radians(30)),
                                           MEulerRotation::kXYZ);
    EXPECT_TRUE(vectorsNear(withOrient, MVector(0, 0, radians(60)), kTrig));
}

TEST(ConstraintMath, ParentOffsetsReproduceTheFrameTheyWereTakenFrom) {
    TargetInput t;
    t.translate = MVector(1, 2, 3);
    t.rotate = MVector(radians(10), radians(-40), radians(75));
    t.rotateOrder = MEulerRotation::kZXY;
    t.scale = MVector(2, 1, 0.5);
    t.rotatePivot = MVector(0.5, 0, 0);
    t.parentMatrix = rotX(radians(30)) * translate(0, -1, 4);
    Frame wanted;
    wanted.position = MPoint(-3, 7, 2);
    wanted.rotation = MQuaternion(radians(33), MVector(1, 1, 0).normal());
    parentOffsets(t, wanted);
    const Frame got = parentFrame(t);
    EXPECT_TRUE(pointsNear(got.position, wanted.position, 1e-12));
    EXPECT_TRUE(matricesNear(got.rotation.asMatrix(), wanted.rotation.asMatrix(), 1e-12));
}

}  // namespace
