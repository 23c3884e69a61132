/*
 * Checks Euler rotations and quaternions against matrices multiplied out from single-axis
 * rotations, over all six rotation orders. A shared sampler supplies angle triples, including the
 * awkward ones at and near gimbal lock, and most round trips are judged on the resulting matrix
 * because different angles or quaternions can describe one rotation. Angles are compared directly
 * where the answer must be one particular triple, as in the principal range, the nearest
 * equivalent angles or continuous turning. The quaternion tests then tie products, axis and angle,
 * slerp, log and exp to the same conventions.
 */
#include <maya/MEulerRotation.h>
#include <maya/MQuaternion.h>

#include "MathTestSupport.h"

#include <vector>

using namespace mathtest;

namespace {

using Order = MEulerRotation::RotationOrder;
// The tests loop over this list, but kMiddleAxis is looked up by the enumerator's own value, so
// that table has to follow the enum's numbering. For example, kYZX has value 1 and its entry is 2,
// the Z axis.
const Order kOrders[] = {MEulerRotation::kXYZ, MEulerRotation::kYZX, MEulerRotation::kZXY,
                         MEulerRotation::kXZY, MEulerRotation::kYXZ, MEulerRotation::kZYX};
// The axis (0 X, 1 Y, 2 Z) each order applies second, indexed by order.
const unsigned kMiddleAxis[] = {1, 2, 0, 2, 0, 1};

// The order's product written out with the hand-built axis rotations.
MMatrix handProduct(double x, double y, double z, Order order) {
    // Points are row vectors, so the leftmost factor in each product below acts first and the
    // order's name reads left to right.
    const MMatrix rx = rotX(x), ry = rotY(y), rz = rotZ(z);
    switch (order) {
        case MEulerRotation::kXYZ:
            return rx * ry * rz;
        case MEulerRotation::kYZX:
            return ry * rz * rx;
        case MEulerRotation::kZXY:
            return rz * rx * ry;
        case MEulerRotation::kXZY:
            return rx * rz * ry;
        case MEulerRotation::kYXZ:
            return ry * rx * rz;
        case MEulerRotation::kZYX:
            return rz * ry * rx;
    }
    // Reached only for a value outside the six orders; it gives the function a result on every
    // path.
    return MMatrix();
}

// Angle triples that exercise every order: seeded random ones over full turns, every
// combination of quarter turns, and gimbal lock (middle axis at ±90°) for each order.
std::vector<MEulerRotation> sampleRotations(Order order) {
    std::vector<MEulerRotation> samples;
    std::mt19937 rng = seededRandom();
    // With the 125 quarter-turn triples and 12 near gimbal lock, this makes 237 samples for each
    // order.
    for (int i = 0; i < 100; ++i)
        samples.emplace_back(uniform(rng, -2 * kPi, 2 * kPi), uniform(rng, -2 * kPi, 2 * kPi),
                             uniform(rng, -2 * kPi, 2 * kPi), order);
    // Steps of -2 to 2 quarter turns give -180° to 180° on each axis, so many triples sit exactly
    // on gimbal lock or on the ±180° seam.
    for (int a = -2; a <= 2; ++a)
        for (int b = -2; b <= 2; ++b)
            for (int c = -2; c <= 2; ++c)
                samples.emplace_back(a * kPi / 2, b * kPi / 2, c * kPi / 2, order);
    // Two values sit on ±90° and two miss it by 1e-9 and 1e-7, which exercises a decomposition on
    // both sides of its gimbal-lock threshold, where dividing by a tiny cosine would lose
    // accuracy.
    for (double middle : {kPi / 2, -kPi / 2, kPi / 2 - 1e-9, -kPi / 2 + 1e-7}) {
        for (double outer : {0.0, 0.4, -2.5}) {
            MEulerRotation e(outer, outer * 0.5 + 0.1, -outer, order);
            // The three angles are filled first and the middle one is then overwritten, so the
            // same line works whichever axis the order applies second.
            e[kMiddleAxis[order]] = middle;
            samples.push_back(e);
        }
    }
    return samples;
}

}  // namespace

TEST(MEulerRotation, AsMatrixAppliesTheOrdersFirstAxisFirst) {
    for (Order order : kOrders) {
        const MEulerRotation e(0.3, -1.1, 2.4, order);
        EXPECT_TRUE(matricesNear(e.asMatrix(), handProduct(0.3, -1.1, 2.4, order), kExact)) << e;
    }
    // A hand-worked case: XYZ (90°, 90°, 0) takes X to -Z, ZYX takes it to Y.
    const MEulerRotation xyz(kPi / 2, kPi / 2, 0, MEulerRotation::kXYZ);
    // X turns to -Z about Y in both orders. Under kXYZ the X turn has already happened and left X
    // alone; under kZYX it comes last and carries -Z on to Y.
    const MEulerRotation zyx(kPi / 2, kPi / 2, 0, MEulerRotation::kZYX);
    EXPECT_TRUE(vectorsNear(MVector::xAxis * xyz.asMatrix(), MVector::zNegAxis, kExact));
    EXPECT_TRUE(vectorsNear(MVector::xAxis * zyx.asMatrix(), MVector::yAxis, kExact));
}

TEST(MEulerRotation, MatrixRoundTripsThroughEveryOrder) {
    for (Order order : kOrders) {
        for (const MEulerRotation& e : sampleRotations(order)) {
            const MEulerRotation back = MEulerRotation::decompose(e.asMatrix(), order);
            EXPECT_EQ(back.order, order);
            // Decomposition picks the solution whose middle angle lies within ±90°. The samples go
            // up to ±360°, so the angles that come back often differ from those put in.
            EXPECT_LE(std::fabs(back[kMiddleAxis[order]]), kPi / 2 + kTrig);
            // Matrices are compared, not angles: at gimbal lock only a combination of the outer
            // two angles is determined.
            EXPECT_TRUE(matricesNear(back.asMatrix(), e.asMatrix(), kTrig)) << e << " -> " << back;
        }
    }
}

TEST(MEulerRotation, DecomposeRecoversAnglesInsideThePrincipalRange) {
    std::mt19937 rng = seededRandom();
    for (Order order : kOrders) {
        for (int i = 0; i < 50; ++i) {
            MEulerRotation e(uniform(rng, -3, 3), uniform(rng, -3, 3), uniform(rng, -3, 3), order);
            // The outer angles stay inside ±π and the middle one inside ±1.5, just short of π/2 ≈
            // 1.571. In that range one triple fits each matrix, so the angles themselves can be
            // compared.
            e[kMiddleAxis[order]] = uniform(rng, -1.5, 1.5);
            EXPECT_TRUE(MEulerRotation::decompose(e.asMatrix(), order).isEquivalent(e, kTrig)) << e;
        }
    }
}

TEST(MEulerRotation, DecomposeIgnoresScale) {
    const MEulerRotation e(0.5, -0.25, 1.0, MEulerRotation::kYXZ);
    // The scale stands on the left and stretches the rotation's rows to lengths 2, 3 and 0.5.
    // Decomposition has to normalise those rows and ignore the translation row to recover e.
    const MMatrix scaled = rows({{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 0.5, 0}, {0, 0, 0, 1}}) *
                           e.asMatrix() * translate(4, 5, 6);
    EXPECT_TRUE(MEulerRotation::decompose(scaled, MEulerRotation::kYXZ).isEquivalent(e, kTrig));
    // Assigning a matrix keeps the order the target already has, so it must be set to kYXZ
    // beforehand for the angles to match e.
    MEulerRotation assigned(0, 0, 0, MEulerRotation::kYXZ);
    assigned = scaled;
    EXPECT_TRUE(assigned.isEquivalent(e, kTrig));
}

TEST(MEulerRotation, ReorderKeepsTheRotation) {
    for (Order from : kOrders) {
        for (Order to : kOrders) {
            for (const MEulerRotation& e : sampleRotations(from)) {
                // A copy is reordered because reorderIt changes its object in place and e is still
                // needed for the comparison.
                MEulerRotation r = e;
                r.reorderIt(to);
                EXPECT_EQ(r.order, to);
                EXPECT_TRUE(matricesNear(r.asMatrix(), e.asMatrix(), kTrig)) << e << " -> " << r;
            }
        }
    }
}

TEST(MEulerRotation, InverseAndAlternateSolutionsDescribeTheSameRotations) {
    for (Order order : kOrders) {
        const MEulerRotation e(0.7, -0.4, 2.9, order);
        // The inverse of a pure rotation is its transpose, which gives an expected value that does
        // not rely on the inverse code.
        EXPECT_TRUE(matricesNear(e.inverse().asMatrix(), e.asMatrix().transpose(), kExact));
        EXPECT_TRUE(matricesNear((e * e.inverse()).asMatrix(), MMatrix::identity, kTrig));
        // The second solution adds a half turn to both outer angles and takes the middle one to π
        // minus itself, then wraps. For kXYZ, (0.7, -0.4, 2.9) becomes about (-2.44, -2.74,
        // -0.24).
        const MEulerRotation alt = e.alternateSolution();
        EXPECT_FALSE(alt.isEquivalent(e, 1e-3));
        EXPECT_TRUE(matricesNear(alt.asMatrix(), e.asMatrix(), kTrig)) << alt;
        for (unsigned i = 0; i < 3; ++i) EXPECT_LE(std::fabs(alt[i]), kPi);
    }
}

TEST(MEulerRotation, BoundCutAndClosestSolutionPickEquivalentAngles) {
    // Each angle is brought into ±π by whole turns: 3π - 0.5 loses one turn and 0.25 + 4π loses
    // two.
    const MEulerRotation wound(3 * kPi - 0.5, -kPi / 2 - 2 * kPi, 0.25 + 4 * kPi);
    EXPECT_TRUE(wound.bound().isEquivalent(MEulerRotation(kPi - 0.5, -kPi / 2, 0.25), kTrig));

    // closestCut shifts each angle by whole turns on its own: -5° becomes 355° to lie near 350°,
    // and 355° becomes -5° to lie near -10°.
    const MEulerRotation near350(radians(350), 0, radians(-10));
    const MEulerRotation cut = MEulerRotation(radians(-5), 0, radians(355)).closestCut(near350);
    EXPECT_TRUE(cut.isEquivalent(MEulerRotation(radians(355), 0, radians(-5)), kTrig)) << cut;

    // (180°, 180°, 180°) is the identity; closest to (0, 0, 0) it must become zeros.
    const MEulerRotation flipped(kPi, kPi, kPi);
    EXPECT_TRUE(flipped.closestSolution(MEulerRotation::identity).isZero(kTrig));
    const MEulerRotation target(0.1, 0.2, 0.3);
    // Whole turns alone cannot lead from the alternate triple back to the target, so
    // closestSolution has to consider the second solution as well.
    EXPECT_TRUE(target.alternateSolution().closestSolution(target).isEquivalent(target, kTrig));
}

TEST(MEulerRotation, IncrementalRotationStaysContinuousPastHalfATurn) {
    // The angles are compared, since a matrix could not tell 190° from -170°. After the first step
    // the value must be 170 + 20 = 190, and after the second 360 rather than 0.
    MEulerRotation e(0, 0, radians(170));
    e.incrementalRotateBy(MVector::zAxis, radians(20));
    EXPECT_TRUE(e.isEquivalent(MEulerRotation(0, 0, radians(190)), kTrig)) << e;
    e.incrementalRotateBy(MVector::zAxis, radians(170));
    EXPECT_TRUE(e.isEquivalent(MEulerRotation(0, 0, radians(360)), kTrig)) << e;
}

TEST(MEulerRotation, ArithmeticWorksPerAngle) {
    const MEulerRotation a(0.1, 0.2, 0.3), b(1, 2, 3);
    EXPECT_TRUE((a + b).isEquivalent(MEulerRotation(1.1, 2.2, 3.3), kExact));
    EXPECT_TRUE((b - a).isEquivalent(MEulerRotation(0.9, 1.8, 2.7), kExact));
    // Doubling and negating are exact in binary floating point, so these can use EXPECT_EQ where
    // the sums above need a tolerance.
    EXPECT_EQ(2.0 * a, MEulerRotation(0.2, 0.4, 0.6));
    EXPECT_EQ(-a, MEulerRotation(-0.1, -0.2, -0.3));
    // The order is part of the value: equal angles in another order are neither equal nor
    // equivalent.
    EXPECT_NE(a, MEulerRotation(0.1, 0.2, 0.3, MEulerRotation::kZYX));
    EXPECT_FALSE(a.isEquivalent(MEulerRotation(0.1, 0.2, 0.3, MEulerRotation::kZYX)));
    EXPECT_EQ(text(a), "[0.1, 0.2, 0.3] kXYZ");
}

TEST(MQuaternion, ProductsComposeLikeMatrices) {
    const MQuaternion a(0.7, MVector(1, 2, 3)), b(-1.9, MVector(0, 1, -1));
    // As with matrices, the left quaternion acts first.
    EXPECT_TRUE(matricesNear((a * b).asMatrix(), a.asMatrix() * b.asMatrix(), kTrig));
    EXPECT_TRUE(matricesNear((a * a.inverse()).asMatrix(), MMatrix::identity, kTrig));
    EXPECT_TRUE((a * a.conjugate()).isEquivalent(MQuaternion::identity, kTrig));
    // 90° about Z takes X to Y.
    EXPECT_TRUE(vectorsNear(MVector::xAxis * MQuaternion(kPi / 2, MVector::zAxis).asMatrix(),
                            MVector::yAxis, kExact));
}

TEST(MQuaternion, AgreesWithEulerAnglesAndMatrices) {
    for (Order order : kOrders) {
        for (const MEulerRotation& e : sampleRotations(order)) {
            const MQuaternion q = e.asQuaternion();
            EXPECT_TRUE(matricesNear(q.asMatrix(), e.asMatrix(), kTrig)) << e;
            // The quaternion is default-built and then assigned so that the assignment from a
            // matrix is what gets tested.
            MQuaternion fromMatrix;
            fromMatrix = e.asMatrix();
            EXPECT_TRUE(matricesNear(fromMatrix.asMatrix(), e.asMatrix(), kTrig)) << e;
            MEulerRotation fromQuaternion(0, 0, 0, order);
            fromQuaternion = q;
            EXPECT_TRUE(matricesNear(fromQuaternion.asMatrix(), e.asMatrix(), kTrig)) << e;
        }
    }
    const MQuaternion q(1.2, MVector(-1, 0.5, 2));
    EXPECT_TRUE(matricesNear(q.asEulerRotation().asMatrix(), q.asMatrix(), kTrig));
}

TEST(MQuaternion, AxisAngleRoundTripsAndIdentityHasNoAxis) {
    MQuaternion q;
    // The axis has length 5 and must be normalised on the way in, so it reads back as (0, 0.6,
    // 0.8).
    q.setAxisAngle(MVector(0, 3, 4), 2.5);
    MVector axis;
    double angle = 0;
    EXPECT_TRUE(q.getAxisAngle(axis, angle));
    EXPECT_TRUE(vectorsNear(axis, MVector(0, 0.6, 0.8), kTrig));
    EXPECT_NEAR(angle, 2.5, kTrig);
    // -q is the same rotation; the angle is still reported in [0, π].
    EXPECT_TRUE((-q).getAxisAngle(axis, angle));
    EXPECT_NEAR(angle, 2.5, kTrig);

    // Without a turn no axis is defined: the call returns false and the angle is set to zero.
    EXPECT_FALSE(MQuaternion::identity.getAxisAngle(axis, angle));
    EXPECT_EQ(angle, 0.0);
    // A zero axis cannot be normalised; the result is the identity, not a quaternion of NaNs.
    EXPECT_EQ(MQuaternion().setAxisAngle(MVector::zero, 1.0), MQuaternion::identity);
}

TEST(MQuaternion, TwoVectorConstructorTakesTheFirstOntoTheSecond) {
    // The factor 0.5 takes half of the 90° arc, so X stops at 45°, the direction of (1, 1, 0).
    const MQuaternion half(MVector::xAxis, MVector::yAxis, 0.5);
    EXPECT_TRUE(vectorsNear(MVector::xAxis.rotateBy(half), MVector(1, 1, 0).normal(), kTrig));
    EXPECT_EQ(MQuaternion(MVector::zero, MVector::xAxis), MQuaternion::identity);
}

TEST(MQuaternion, SlerpFollowsTheShorterArc) {
    const MQuaternion from = MQuaternion::identity, to(kPi / 2, MVector::zAxis);
    EXPECT_TRUE(slerp(from, to, 0.0).isEquivalent(from, kTrig));
    EXPECT_TRUE(slerp(from, to, 1.0).isEquivalent(to, kTrig));
    const MQuaternion mid(kPi / 4, MVector::zAxis);
    EXPECT_TRUE(slerp(from, to, 0.5).isEquivalent(mid, kTrig));
    // -to is the same rotation; slerp must not take the long way round.
    EXPECT_TRUE(matricesNear(slerp(from, -to, 0.5).asMatrix(), mid.asMatrix(), kTrig));
    // Equal ends make the arc zero, where the usual formula would divide by sin 0.
    EXPECT_TRUE(slerp(to, to, 0.3).isEquivalent(to, kTrig));
}

TEST(MQuaternion, LogAndExpAreInverse) {
    const MQuaternion q(1.3, MVector(1, -2, 0.5));
    const MQuaternion logQ = q.log();
    // The log of a unit quaternion has no scalar part, and its vector part is the axis times half
    // the angle: 1.3 / 2 = 0.65.
    EXPECT_NEAR(logQ.w, 0.0, kTrig);
    EXPECT_NEAR(MVector(logQ.x, logQ.y, logQ.z).length(), 0.65, kTrig);
    EXPECT_TRUE(logQ.exp().isEquivalent(q, kTrig));
    // The identity has a zero vector part, so neither log nor exp may divide by its length.
    EXPECT_TRUE(MQuaternion::identity.log().exp().isEquivalent(MQuaternion::identity, kTrig));
}
