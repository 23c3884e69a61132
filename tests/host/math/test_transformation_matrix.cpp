/*
 * Checks how a transformation built from translation, rotation, rotate axis, scale, shear and two
 * pivots composes into one matrix and comes apart again. Small helpers set single components, and
 * everything() builds one value with all of them non-default, which most later tests copy or
 * rebuild as a starting point. The tests go from hand-worked matrices through decomposition and
 * incremental rotation to pivots and vectors expressed in different spaces. The last ones cover
 * bad arguments, accumulation and equivalence. Points are row vectors, so scaling acts before
 * rotation and translation comes last.
 */
#include <maya/MEulerRotation.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

#include "MathTestSupport.h"

#include <functional>
#include <string>

using namespace mathtest;

namespace {

constexpr MSpace::Space kTransform = MSpace::kTransform;

// ASSERT_EQ returns from the enclosing function, so the helper has to return void, and a failure
// ends the helper but not the test that called it.
void setScale(MTransformationMatrix& m, double x, double y, double z) {
    const double s[3] = {x, y, z};
    ASSERT_EQ(m.setScale(s, kTransform), MS::kSuccess);
}

// The three values go in as xy, xz, yz, the same sequence in which getShear returns them.
void setShear(MTransformationMatrix& m, double xy, double xz, double yz) {
    const double s[3] = {xy, xz, yz};
    ASSERT_EQ(m.setShear(s, kTransform), MS::kSuccess);
}

// Angles are in radians and are listed as x, y, z whatever the order; the order only decides which
// turn is applied first.
void setRotation(MTransformationMatrix& m, double x, double y, double z,
                 MTransformationMatrix::RotationOrder order) {
    const double r[3] = {x, y, z};
    ASSERT_EQ(m.setRotation(r, order), MS::kSuccess);
}

// A transformation with every component away from its default.
MTransformationMatrix everything() {
    MTransformationMatrix m;
    m.setTranslation(MVector(1, -2, 3), kTransform);
    setRotation(m, 0.4, -0.9, 1.7, MTransformationMatrix::kYZX);
    m.setRotationOrientation(MQuaternion(0.6, MVector(1, 1, 0)));
    setScale(m, 1.5, 0.5, 2.0);
    setShear(m, 0.3, -0.2, 0.1);
    // The false argument turns balancing off, so the pivot moves without the class adjusting the
    // pivot translation to compensate. The pivot translations set on the lines after each pivot
    // are then exactly the stated ones.
    m.setScalePivot(MPoint(0.5, 1, -1), kTransform, false);
    m.setScalePivotTranslation(MVector(0.2, 0, 0.1), kTransform);
    m.setRotatePivot(MPoint(-1, 0.5, 2), kTransform, false);
    m.setRotatePivotTranslation(MVector(0, 0.3, -0.4), kTransform);
    return m;
}

}  // namespace

TEST(MTransformationMatrix, ComposesHandWorkedMatrices) {
    struct Case {
        std::string name;
        // Each case configures a fresh transformation through this callback, so one table can hold
        // cases that touch quite different setters.
        std::function<void(MTransformationMatrix&)> setUp;
        MMatrix expected;
    };
    const Case cases[] = {
        {"identity", [](MTransformationMatrix&) {}, MMatrix()},
        {"translation",
         [](MTransformationMatrix& m) { m.setTranslation(MVector(1, 2, 3), kTransform); },
         translate(1, 2, 3)},
        // Scaling by 2 about x = 1 sends the origin to x = -1.
        {"scale about pivot",
         [](MTransformationMatrix& m) {
             // The last row follows from (0 - 1) · 2 + 1 = -1 on X. Y and Z have their pivot at
             // zero, so nothing shifts there.
             setScale(m, 2, 3, 4);
             m.setScalePivot(MPoint(1, 0, 0), kTransform, false);
         },
         rows({{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {-1, 0, 0, 1}})},
        // 90° about Z around (1, 0, 0): the origin swings to (1, -1, 0).
        {"rotate about pivot",
         [](MTransformationMatrix& m) {
             // Relative to the pivot the origin is (-1, 0, 0); the turn takes it to (0, -1, 0),
             // and adding the pivot back gives (1, -1, 0).
             setRotation(m, 0, 0, kPi / 2, MTransformationMatrix::kXYZ);
             m.setRotatePivot(MPoint(1, 0, 0), kTransform, false);
         },
         rows({{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, -1, 0, 1}})},
        {"order XYZ",
         [](MTransformationMatrix& m) {
             // Each row is where an axis ends up. Y goes to Z about X and then to X about Y, which
             // gives the second row (1, 0, 0).
             setRotation(m, kPi / 2, kPi / 2, 0, MTransformationMatrix::kXYZ);
         },
         rows({{0, 0, -1, 0}, {1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}})},
        {"order ZYX",
         [](MTransformationMatrix& m) {
             // With the same angles but Y applied before X, the X axis goes to -Z and then on to
             // Y, giving the first row (0, 1, 0).
             setRotation(m, kPi / 2, kPi / 2, 0, MTransformationMatrix::kZYX);
         },
         rows({{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}})},
        // The rotate axis (90° about Z) applies before the rotation (90° about X).
        {"rotate axis",
         [](MTransformationMatrix& m) {
             // X goes to Y about Z and then to Z about X, so the first row is (0, 0, 1). In the
             // opposite sequence X would end at Y.
             m.setRotationOrientation(MQuaternion(kPi / 2, MVector::zAxis));
             setRotation(m, kPi / 2, 0, 0, MTransformationMatrix::kXYZ);
         },
         rows({{0, 0, 1, 0}, {-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}})},
        // Shear rows (1 0 0), (xy 1 0), (xz yz 1) after the scale.
        {"shear after scale",
         [](MTransformationMatrix& m) {
             // The sequence shows in the rows: shearing before the scale would make the second row
             // (2, 1, 0) and the third (4, 3, 1).
             setScale(m, 2, 1, 1);
             setShear(m, 1, 2, 3);
         },
         rows({{2, 0, 0, 0}, {1, 1, 0, 0}, {2, 3, 1, 0}, {0, 0, 0, 1}})},
        // Scale 2 about (1,0,0), then +(0,1,0), then 90° about Z around (0,0,1), then
        // +(1,0,0), then +(0,0,5): the origin goes (-1,0,0), (-1,1,0), (-1,-1,0), (0,-1,0),
        // (0,-1,5).
        {"pivots and their translations",
         [](MTransformationMatrix& m) {
             // The upper part is the 90° turn times 2, and the last row is where the origin ends
             // up at the end of the walk above.
             setScale(m, 2, 2, 2);
             m.setScalePivot(MPoint(1, 0, 0), kTransform, false);
             m.setScalePivotTranslation(MVector(0, 1, 0), kTransform);
             m.setRotatePivot(MPoint(0, 0, 1), kTransform, false);
             setRotation(m, 0, 0, kPi / 2, MTransformationMatrix::kXYZ);
             m.setRotatePivotTranslation(MVector(1, 0, 0), kTransform);
             m.setTranslation(MVector(0, 0, 5), kTransform);
         },
         rows({{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {0, -1, 5, 1}})},
    };
    for (const Case& c : cases) {
        // A new object per case keeps components from one setup out of the next.
        MTransformationMatrix m;
        c.setUp(m);
        EXPECT_TRUE(matricesNear(m.asMatrix(), c.expected, kExact)) << c.name;
    }
}

TEST(MTransformationMatrix, StagesMultiplyToTheWhole) {
    const MTransformationMatrix m = everything();
    const MVector t = m.getTranslation(kTransform);
    // The third factor carries nothing but the translation, so the pivots and their translations
    // have to be inside the scale and rotate stages for the product to match.
    EXPECT_TRUE(matricesNear(m.asScaleMatrix() * m.asRotateMatrix() * translate(t.x, t.y, t.z),
                             m.asMatrix(), kExact));
    EXPECT_TRUE(matricesNear(m.asMatrixInverse() * m.asMatrix(), MMatrix::identity, kTrig));
    // The argument is the fraction of the transformation to apply: 0 gives the identity, 1 the
    // whole. Half of the move (2, 4, 6) below is (1, 2, 3).
    EXPECT_TRUE(matricesNear(m.asMatrix(0.0), MMatrix::identity, kExact));
    EXPECT_TRUE(matricesNear(m.asMatrix(1.0), m.asMatrix(), kTrig));

    MTransformationMatrix moved;
    moved.setTranslation(MVector(2, 4, 6), kTransform);
    EXPECT_TRUE(matricesNear(moved.asMatrix(0.5), translate(1, 2, 3), kExact));
}

TEST(MTransformationMatrix, DecomposesComposedMatricesIntoTheirComponents) {
    struct Case {
        std::string name;
        MVector translation;
        // The default order is used throughout the table, and the expected rotation is compared as
        // a matrix because the gimbal case has no unique angles.
        MEulerRotation rotation;
        double scale[3];
        double shear[3];
    };
    const Case cases[] = {
        {"identity", MVector(), MEulerRotation(), {1, 1, 1}, {0, 0, 0}},
        {"translation", MVector(4, -5, 6), MEulerRotation(), {1, 1, 1}, {0, 0, 0}},
        {"rotation", MVector(), MEulerRotation(0.3, -1.2, 2.8), {1, 1, 1}, {0, 0, 0}},
        {"non-uniform scale",
         MVector(1, 2, 3),
         MEulerRotation(-0.5, 0.7, 0.1),
         {2, 0.5, 3},
         {0, 0, 0}},
        {"shear",
         MVector(-1, 0, 1),
         MEulerRotation(1.0, 0.2, -2.0),
         {1.5, 2, 0.75},
         {0.4, -0.3, 0.8}},
        {"mirror", MVector(0, 1, 0), MEulerRotation(0.2, 0.3, 0.4), {-1, 1, 1}, {0, 0, 0}},
        {"tiny scale", MVector(0, 0, 0), MEulerRotation(0.6, 0, 0), {1e-6, 1, 1}, {0, 0, 0}},
        {"gimbal", MVector(7, 8, 9), MEulerRotation(0.4, kPi / 2, -0.3), {1, 2, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        MTransformationMatrix source;
        // Pivots and the rotate axis stay at their defaults, since a single matrix cannot tell
        // them apart from translation and rotation.
        source.setTranslation(c.translation, kTransform);
        source.rotateTo(c.rotation);
        source.setScale(c.scale, kTransform);
        source.setShear(c.shear, kTransform);
        const MMatrix composed = source.asMatrix();

        // Nothing but the composed matrix is passed on, so every component read below has been
        // recovered from it.
        const MTransformationMatrix decomposed(composed);
        EXPECT_TRUE(matricesNear(decomposed.asMatrix(), composed, kTrig)) << c.name;
        EXPECT_TRUE(vectorsNear(decomposed.getTranslation(kTransform), c.translation, kExact))
            << c.name;
        double scale[3], shear[3];
        decomposed.getScale(scale, kTransform);
        decomposed.getShear(shear, kTransform);
        for (int i = 0; i < 3; ++i) {
            // A matrix fixes the sign of the scales' product, not which axis is mirrored. The
            // mirror case therefore also pins the convention that the minus sign lands on X, and
            // the rotation check further down agrees with that choice.
            EXPECT_NEAR(scale[i], c.scale[i], kTrig) << c.name << " scale " << i;
            EXPECT_NEAR(shear[i], c.shear[i], kTrig) << c.name << " shear " << i;
        }
        // With a scale of 1e-6 on X, the first row is nearly zero, yet its direction must still be
        // recovered for this to hold.
        EXPECT_TRUE(
            matricesNear(decomposed.eulerRotation().asMatrix(), c.rotation.asMatrix(), kTrig))
            << c.name;
    }
}

TEST(MTransformationMatrix, DecomposesAFlattenedMatrixWithoutLosingWhatRemains) {
    // Scale 0 on Y: the rotation about it is undetermined, yet the matrix must come back.
    const MMatrix flat =
        rows({{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 3, 0}, {1, 2, 3, 1}}) * rotZ(0.5) * rotX(0.3);
    // Only the recomposed matrix is checked; the angles and shear chosen for the lost axis are
    // left open.
    EXPECT_TRUE(matricesNear(MTransformationMatrix(flat).asMatrix(), flat, kTrig));
}

TEST(MTransformationMatrix, RotateByTurnsAboutParentOrObjectAxes) {
    MTransformationMatrix base;
    base.setRotationOrientation(MQuaternion(0.8, MVector(0, 1, 1)));
    setRotation(base, 0.3, 0.5, -0.2, MTransformationMatrix::kXZY);
    // The rotate axis and the rotation are kept apart because the two spaces insert q at different
    // places in their product.
    const MMatrix ra = base.rotationOrientation().asMatrix();
    const MMatrix r = base.eulerRotation().asMatrix();
    const MQuaternion q(0.9, MVector(1, -1, 2));

    MTransformationMatrix inTransform = base;
    // In transform space the new turn follows the existing rotation, so it multiplies on the right
    // and the rotate axis plays no part.
    inTransform.rotateBy(q, MSpace::kTransform);
    EXPECT_TRUE(matricesNear(inTransform.eulerRotation().asMatrix(), r * q.asMatrix(), kTrig));
    // The new angles are expressed in the order the object already had.
    EXPECT_EQ(inTransform.rotationOrder(), MTransformationMatrix::kXZY);

    MTransformationMatrix inObject = base;
    MStatus status;
    // In object space q comes before everything, the rotate axis included. The axis itself stays
    // fixed, so the rotation has to absorb the change until ra times the new rotation equals q ·
    // ra · r.
    inObject.rotateBy(q, MSpace::kObject, &status);
    EXPECT_EQ(status, MS::kSuccess);
    EXPECT_TRUE(
        matricesNear(ra * inObject.eulerRotation().asMatrix(), q.asMatrix() * ra * r, kTrig));

    MTransformationMatrix byEuler = base;
    const double angles[3] = {0.1, 0.2, 0.3};
    // The increment's angles are read in their own order, kZYX, although the object itself uses
    // kXZY.
    byEuler.addRotation(angles, MTransformationMatrix::kZYX, MSpace::kTransform);
    const MMatrix increment = MEulerRotation(0.1, 0.2, 0.3, MEulerRotation::kZYX).asMatrix();
    EXPECT_TRUE(matricesNear(byEuler.eulerRotation().asMatrix(), r * increment, kTrig));
}

TEST(MTransformationMatrix, RotateByKeepsAnglesContinuous) {
    MTransformationMatrix m;
    // Twenty-seven steps of 10° add up to 270°. A conversion back to angles at each step would
    // jump to -170° after passing 180°, so each new result must be chosen near the previous
    // angles.
    for (int step = 0; step < 27; ++step)
        m.rotateBy(MQuaternion(radians(10), MVector::zAxis), MSpace::kTransform);
    EXPECT_TRUE(m.eulerRotation().isEquivalent(MEulerRotation(0, 0, radians(270)), kTrig))
        << m.eulerRotation();
}

TEST(MTransformationMatrix, RotationAccessorsAgreeAndReorderKeepsTheMatrix) {
    // All components are set, so a change to the rotation that disturbed any other part would show
    // up in the full matrix.
    MTransformationMatrix m = everything();
    const MMatrix before = m.asMatrix();
    double angles[3];
    MTransformationMatrix::RotationOrder order;
    ASSERT_EQ(m.getRotation(angles, order), MS::kSuccess);
    EXPECT_EQ(order, MTransformationMatrix::kYZX);
    // The raw angles come back in the reported order, here the kYZX that everything() uses, and
    // must equal the stored rotation without any tolerance.
    EXPECT_EQ(MEulerRotation(angles[0], angles[1], angles[2], MEulerRotation::kYZX),
              m.eulerRotation());
    EXPECT_TRUE(matricesNear(m.rotation().asMatrix(), m.eulerRotation().asMatrix(), kTrig));

    // Reordering finds new angles for the same rotation, so the order changes and the matrix does
    // not.
    ASSERT_EQ(m.reorderRotation(MTransformationMatrix::kZXY), MS::kSuccess);
    EXPECT_EQ(m.rotationOrder(), MTransformationMatrix::kZXY);
    EXPECT_EQ(m.eulerRotation().order, MEulerRotation::kZXY);
    EXPECT_TRUE(matricesNear(m.asMatrix(), before, kTrig));

    double x, y, z, w;
    m.getRotationQuaternion(x, y, z, w);
    MTransformationMatrix copy = m;
    // A quaternion carries no order, so the copy keeps kZXY, and its pivots, scale and rotate axis
    // are left as they were.
    copy.setRotationQuaternion(x, y, z, w);
    EXPECT_TRUE(matricesNear(copy.asMatrix(), before, kTrig));
    EXPECT_EQ(copy.rotationOrder(), MTransformationMatrix::kZXY);

    MTransformationMatrix axis;
    // The axis has length 2 and is normalised first. A zero axis, tried below, has no direction
    // and is refused.
    ASSERT_EQ(axis.setToRotationAxis(MVector(0, 0, 2), kPi / 2), MS::kSuccess);
    EXPECT_TRUE(matricesNear(axis.asMatrix(), rotZ(kPi / 2), kTrig));
    EXPECT_EQ(axis.setToRotationAxis(MVector::zero, 1.0), MS::kInvalidParameter);
}

TEST(MTransformationMatrix, BalancedPivotMovesKeepTheMatrix) {
    const MPoint target(3, -1, 2);
    // The pivot is given in each space in turn and must read back as the same point in that space.
    for (MSpace::Space space :
         {MSpace::kTransform, MSpace::kObject, MSpace::kPostTransform, MSpace::kWorld}) {
        MTransformationMatrix rotate = everything();
        const MMatrix before = rotate.asMatrix();
        // With balancing on, the pivot translation takes up whatever the new pivot would have
        // changed, so the composed matrix stays the same while the pivot moves.
        ASSERT_EQ(rotate.setRotatePivot(target, space, true), MS::kSuccess);
        EXPECT_TRUE(matricesNear(rotate.asMatrix(), before, kTrig)) << space;
        EXPECT_TRUE(pointsNear(rotate.rotatePivot(space), target, kTrig)) << space;

        // everything() yields the same value on each call, so the matrix saved from the first
        // object serves for this one too.
        MTransformationMatrix scale = everything();
        ASSERT_EQ(scale.setScalePivot(target, space, true), MS::kSuccess);
        EXPECT_TRUE(matricesNear(scale.asMatrix(), before, kTrig)) << space;
        EXPECT_TRUE(pointsNear(scale.scalePivot(space), target, kTrig)) << space;
    }
}

TEST(MTransformationMatrix, UnbalancedPivotMovesLandOnTheRequestedPoint) {
    const MPoint target(3, -1, 2);
    for (MSpace::Space space : {MSpace::kTransform, MSpace::kObject, MSpace::kPostTransform}) {
        MTransformationMatrix rotate = everything();
        // Saved because, without balancing, the pivot translation must not be touched. The matrix
        // is allowed to change, so it is not compared here.
        const MVector rptBefore = rotate.rotatePivotTranslation(kTransform);
        ASSERT_EQ(rotate.setRotatePivot(target, space, false), MS::kSuccess);
        EXPECT_TRUE(pointsNear(rotate.rotatePivot(space), target, kTrig)) << space;
        EXPECT_EQ(rotate.rotatePivotTranslation(kTransform), rptBefore);

        MTransformationMatrix scale = everything();
        ASSERT_EQ(scale.setScalePivot(target, space, false), MS::kSuccess);
        EXPECT_TRUE(pointsNear(scale.scalePivot(space), target, kTrig)) << space;
    }
}

TEST(MTransformationMatrix, PivotsInPostTransformSpaceAreWhereTheyLand) {
    const MTransformationMatrix m = everything();
    const MPoint rp = m.rotatePivot(kTransform);
    const MVector rpt = m.rotatePivotTranslation(kTransform);
    const MVector t = m.getTranslation(kTransform);
    // The pivot is the fixed point of the rotation, so only its own translation and the final one
    // move it: (-1, 0.5, 2) + (0, 0.3, -0.4) + (1, -2, 3) = (0, -1.2, 4.6).
    EXPECT_TRUE(pointsNear(m.rotatePivot(MSpace::kPostTransform), rp + rpt + t, kExact));
    // An object-space pivot carried through the whole matrix lands on the same point.
    EXPECT_TRUE(pointsNear(m.rotatePivot(MSpace::kObject) * m.asMatrix(),
                           m.rotatePivot(MSpace::kPostTransform), kTrig));
    // The same holds for the scale pivot: its object-space position and its final position are one
    // point seen before and after the whole matrix.
    EXPECT_TRUE(pointsNear(m.scalePivot(MSpace::kObject) * m.asMatrix(),
                           m.scalePivot(MSpace::kPostTransform), kTrig));
}

TEST(MTransformationMatrix, VectorComponentsRoundTripThroughEverySpace) {
    // The value differs from what everything() sets for each of these vectors, so a setter that
    // did nothing would be noticed.
    const MVector v(0.5, -2, 1.5);
    for (MSpace::Space space : {MSpace::kTransform, MSpace::kObject, MSpace::kPostTransform}) {
        MTransformationMatrix m = everything();
        // Each vector is read back right after it is set, before the next setter changes a
        // component that the conversion between spaces may depend on.
        m.setTranslation(v, space);
        EXPECT_TRUE(vectorsNear(m.getTranslation(space), v, kTrig)) << space;
        m.setScalePivotTranslation(v, space);
        EXPECT_TRUE(vectorsNear(m.scalePivotTranslation(space), v, kTrig)) << space;
        m.setRotatePivotTranslation(v, space);
        EXPECT_TRUE(vectorsNear(m.rotatePivotTranslation(space), v, kTrig)) << space;
    }
}

TEST(MTransformationMatrix, ObjectSpaceTranslationFollowsTheLocalAxes) {
    MTransformationMatrix m;
    setRotation(m, 0, 0, kPi / 2, MTransformationMatrix::kXYZ);
    setScale(m, 2, 2, 2);
    // One unit along the object's X is stretched to 2 by the scale and turned onto Y, so it
    // becomes (0, 2, 0) in transform space. Reading it in object space undoes both steps.
    ASSERT_EQ(m.addTranslation(MVector(1, 0, 0), MSpace::kObject), MS::kSuccess);
    EXPECT_TRUE(vectorsNear(m.getTranslation(kTransform), MVector(0, 2, 0), kExact));
    EXPECT_TRUE(vectorsNear(m.getTranslation(MSpace::kObject), MVector(1, 0, 0), kExact));
}

TEST(MTransformationMatrix, ObjectSpaceQueriesOfAFlattenedTransformFail) {
    MTransformationMatrix m;
    // A zero scale on Y leaves no inverse with which to get back to object space.
    setScale(m, 1, 0, 1);
    m.setTranslation(MVector(1, 2, 3), kTransform);
    MStatus status;
    // On failure the getter still returns the transform-space vector, so callers have to look at
    // the status to tell it from a converted one.
    EXPECT_EQ(m.getTranslation(MSpace::kObject, &status), MVector(1, 2, 3));
    EXPECT_EQ(status, MS::kFailure);
    m.rotatePivot(MSpace::kObject, &status);
    EXPECT_EQ(status, MS::kFailure);
}

TEST(MTransformationMatrix, InvalidSpacesAndOrdersChangeNothing) {
    MTransformationMatrix m = everything();
    const MMatrix before = m.asMatrix();
    // These values differ from the ones everything() sets, so a scale, shear or rotation wrongly
    // accepted would alter the matrix compared at the end.
    const double three[3] = {1, 2, 3};
    double out[3];
    MTransformationMatrix::RotationOrder order;
    // kInvalid and kLast bracket the usable spaces in the enum, so they stand for values off
    // either end.
    for (MSpace::Space bad : {MSpace::kInvalid, MSpace::kLast}) {
        MStatus status;
        EXPECT_EQ(m.setTranslation(MVector(9, 9, 9), bad), MS::kInvalidParameter);
        EXPECT_EQ(m.addTranslation(MVector(9, 9, 9), bad), MS::kInvalidParameter);
        EXPECT_EQ(m.setScale(three, bad), MS::kInvalidParameter);
        EXPECT_EQ(m.addScale(three, bad), MS::kInvalidParameter);
        EXPECT_EQ(m.setShear(three, bad), MS::kInvalidParameter);
        EXPECT_EQ(m.getScale(out, bad), MS::kInvalidParameter);
        EXPECT_EQ(m.setRotation(three, MTransformationMatrix::kXYZ, bad), MS::kInvalidParameter);
        EXPECT_EQ(m.addRotation(three, MTransformationMatrix::kXYZ, bad), MS::kInvalidParameter);
        EXPECT_EQ(m.getRotation(out, order, bad), MS::kInvalidParameter);
        EXPECT_EQ(m.setScalePivot(MPoint(9, 9, 9), bad, true), MS::kInvalidParameter);
        EXPECT_EQ(m.setRotatePivot(MPoint(9, 9, 9), bad, true), MS::kInvalidParameter);
        EXPECT_EQ(m.setScalePivotTranslation(MVector(9, 9, 9), bad), MS::kInvalidParameter);
        EXPECT_EQ(m.setRotatePivotTranslation(MVector(9, 9, 9), bad), MS::kInvalidParameter);
        // This call reports through the status argument, unlike the setters above, which return
        // theirs.
        m.rotateBy(MQuaternion(1.0, MVector::xAxis), bad, &status);
        EXPECT_EQ(status, MS::kInvalidParameter);
        m.getTranslation(bad, &status);
        EXPECT_EQ(status, MS::kInvalidParameter);
    }
    for (auto badOrder : {MTransformationMatrix::kInvalid, MTransformationMatrix::kLast}) {
        // The order is checked as well as the space, both when angles are set and when existing
        // ones are reordered.
        EXPECT_EQ(m.setRotation(three, badOrder), MS::kInvalidParameter);
        EXPECT_EQ(m.reorderRotation(badOrder), MS::kInvalidParameter);
    }
    // Exact equality is fair here: a refused call must return before writing anything, so there is
    // no rounding to allow for.
    EXPECT_EQ(m.asMatrix(), before);
}

TEST(MTransformationMatrix, ScaleAndShearAccumulate) {
    MTransformationMatrix m;
    setScale(m, 2, 3, 4);
    // Scale accumulates by multiplication: 2 · 0.5 = 1, 3 · 2 = 6 and 4 · -1 = -4. A negative
    // factor is accepted and mirrors that axis.
    const double by[3] = {0.5, 2, -1};
    m.addScale(by, kTransform);
    double scale[3];
    m.getScale(scale, MSpace::kWorld);
    EXPECT_EQ(scale[0], 1.0);
    EXPECT_EQ(scale[1], 6.0);
    EXPECT_EQ(scale[2], -4.0);
    m.addShear(by, kTransform);
    double shear[3];
    m.getShear(shear, kTransform);
    // Shear accumulates by addition: it starts at zero, so a product would have stayed at 0
    // instead of reaching 2.
    EXPECT_EQ(shear[1], 2.0);
}

TEST(MTransformationMatrix, EquivalenceComparesTheComposedMatrix) {
    MTransformationMatrix a, b;
    a.setTranslation(MVector(1, 0, 0), kTransform);
    // Nothing is rotated, so a rotate pivot translation moves points just as a plain translation
    // does. The components differ while the composed matrices agree.
    b.setRotatePivotTranslation(MVector(1, 0, 0), kTransform);
    EXPECT_TRUE(a.isEquivalent(b));
    EXPECT_TRUE(a == b);
    // An offset of 1e-9 already exceeds the default tolerance.
    b.setTranslation(MVector(0, 1e-9, 0), kTransform);
    EXPECT_FALSE(a.isEquivalent(b));
    EXPECT_EQ(MTransformationMatrix::identity.asMatrix(), MMatrix::identity);
}
