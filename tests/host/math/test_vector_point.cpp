#include <maya/MEulerRotation.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include "MathTestSupport.h"

using namespace mathtest;

TEST(MVector, CrossProductIsRightHandedAndDotProductProjects) {
    EXPECT_EQ(MVector::xAxis ^ MVector::yAxis, MVector::zAxis);
    EXPECT_EQ(MVector::yAxis ^ MVector::zAxis, MVector::xAxis);
    EXPECT_EQ(MVector::zAxis ^ MVector::xAxis, MVector::yAxis);
    EXPECT_EQ(MVector::yAxis ^ MVector::xAxis, MVector::zNegAxis);
    EXPECT_DOUBLE_EQ(MVector(1, 2, 3) * MVector(4, -5, 6), 12.0);
    EXPECT_EQ(MVector(1, 2, 3) * 2, MVector(2, 4, 6));
    EXPECT_EQ(2 * MVector(1, 2, 3), MVector(2, 4, 6));
    EXPECT_EQ(0.5f * MVector(2, 4, 6), MVector(1, 2, 3));
}

TEST(MVector, NormalizingTheZeroVectorFailsAndKeepsIt) {
    MVector v = MVector::zero;
    EXPECT_EQ(v.normalize(), MS::kFailure);
    EXPECT_EQ(v, MVector::zero);
    EXPECT_EQ(MVector::zero.normal(), MVector::zero);

    MVector w(3, 0, 4);
    EXPECT_EQ(w.normalize(), MS::kSuccess);
    EXPECT_TRUE(vectorsNear(w, MVector(0.6, 0, 0.8), kExact));
    EXPECT_DOUBLE_EQ(MVector(3, 0, 4).length(), 5.0);
}

TEST(MVector, AngleIsUnsignedAndAccurateNearZero) {
    struct Case {
        MVector a, b;
        double expected;
    };
    const Case cases[] = {
        {MVector::xAxis, MVector(5, 0, 0), 0.0},
        {MVector::xAxis, MVector::yAxis, kPi / 2},
        {MVector::yAxis, MVector::xAxis, kPi / 2},
        {MVector::xAxis, MVector::xNegAxis, kPi},
        {MVector(1, 1, 0), MVector::xAxis, kPi / 4},
        // acos(a·b) would lose this angle entirely to round-off.
        {MVector::xAxis, MVector(1, 1e-9, 0), 1e-9},
        {MVector::zero, MVector::xAxis, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.a.angle(c.b), c.expected, kExact) << c.a << " " << c.b;
}

TEST(MVector, MatrixProductsUseRowVectorsAndVectorsIgnoreTranslation) {
    const MMatrix m = rotZ(kPi / 2) * translate(10, 20, 30);
    EXPECT_TRUE(vectorsNear(MVector::xAxis * m, MVector::yAxis, kExact));
    EXPECT_TRUE(pointsNear(MPoint(1, 0, 0) * m, MPoint(10, 21, 30), kExact));
    // The column-vector form uses the transpose.
    const MMatrix r = rotZ(0.3) * rotX(1.1);
    EXPECT_TRUE(vectorsNear(r * MVector(1, 2, 3), MVector(1, 2, 3) * r.transpose(), kExact));
    EXPECT_TRUE(pointsNear(r.transpose() * MPoint(1, 2, 3), MPoint(1, 2, 3) * r, kExact));
}

TEST(MVector, RotateByAgreesAcrossItsForms) {
    const MVector v(1, 2, 3);
    EXPECT_TRUE(
        vectorsNear(MVector::xAxis.rotateBy(MVector::kZaxis, kPi / 2), MVector::yAxis, kExact));
    EXPECT_TRUE(
        vectorsNear(MVector::yAxis.rotateBy(MVector::kXaxis, kPi / 2), MVector::zAxis, kExact));
    EXPECT_TRUE(
        vectorsNear(MVector::zAxis.rotateBy(MVector::kYaxis, kPi / 2), MVector::xAxis, kExact));
    EXPECT_EQ(v.rotateBy(MVector::kWaxis, 1.0), v);

    const double angles[3] = {0.3, -1.2, 2.0};
    const MEulerRotation e(0.3, -1.2, 2.0, MEulerRotation::kZXY);
    const MVector byEuler = v.rotateBy(e);
    EXPECT_TRUE(vectorsNear(v.rotateBy(angles, MTransformationMatrix::kZXY), byEuler, kTrig));
    EXPECT_TRUE(vectorsNear(v.rotateBy(e.asQuaternion()), byEuler, kTrig));
    const MQuaternion q = e.asQuaternion();
    EXPECT_TRUE(vectorsNear(v.rotateBy(q.x, q.y, q.z, q.w), byEuler, kTrig));
    EXPECT_EQ(v.rotateBy(angles, MTransformationMatrix::kInvalid), v);
}

TEST(MVector, RotateToTakesOneDirectionOntoAnother) {
    const MVector pairs[][2] = {
        {MVector(1, 2, 3), MVector(-2, 0.5, 1)},
        {MVector::xAxis, MVector(-3, 0, 0)},   // opposite: any perpendicular axis
        {MVector(0, 0, 2), MVector(0, 0, 5)},  // parallel: identity
    };
    for (const auto& pair : pairs) {
        const MVector turned = pair[0].rotateBy(pair[0].rotateTo(pair[1]));
        EXPECT_TRUE(vectorsNear(turned.normal(), pair[1].normal(), kTrig)) << pair[0];
        EXPECT_NEAR(turned.length(), pair[0].length(), kTrig);
    }
}

TEST(MVector, NormalsStayPerpendicularUnderNonUniformScale) {
    const MMatrix squash = rows({{4, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}) *
                           rotZ(0.7) * translate(5, 5, 5);
    const MVector tangent = MVector(1, 1, 0) * squash;
    const MVector normal = MVector(1, -1, 0).transformAsNormal(squash);
    EXPECT_NEAR(tangent * normal, 0.0, kExact);
    EXPECT_NEAR(normal.length(), 1.0, kExact);
}

TEST(MVector, EquivalenceAndParallelismUseTolerances) {
    EXPECT_TRUE(MVector(1, 2, 3).isEquivalent(MVector(1, 2, 3 + 1e-11)));
    EXPECT_FALSE(MVector(1, 2, 3).isEquivalent(MVector(1, 2, 3 + 1e-9)));
    EXPECT_TRUE(MVector(1, 2, 3).isParallel(MVector(-2, -4, -6)));
    EXPECT_FALSE(MVector(1, 2, 3).isParallel(MVector(1, 2, 3.1)));
    EXPECT_FALSE(MVector::zero.isParallel(MVector::xAxis));
}

TEST(MPoint, HomogeneousFormsConvert) {
    MPoint p(2, 4, 6, 2);
    EXPECT_EQ(MPoint(p).cartesianize(), MPoint(1, 2, 3, 1));
    EXPECT_EQ(MPoint(p).rationalize(), MPoint(1, 2, 3, 2));
    EXPECT_EQ(MPoint(1, 2, 3, 2).homogenize(), MPoint(2, 4, 6, 2));
    MPoint atInfinity(1, 2, 3, 0);
    EXPECT_EQ(atInfinity.cartesianize(), MPoint(1, 2, 3, 0));
    EXPECT_EQ(MPoint(), MPoint::origin);
    EXPECT_EQ(MPoint(MVector(1, 2, 3)).w, 1.0);
}

TEST(MPoint, ArithmeticWithVectorsKeepsW) {
    const MPoint a(1, 2, 3), b(4, 6, 3);
    EXPECT_EQ(b - a, MVector(3, 4, 0));
    EXPECT_DOUBLE_EQ(a.distanceTo(b), 5.0);
    EXPECT_EQ(a + MVector(1, 1, 1), MPoint(2, 3, 4));
    EXPECT_EQ(MPoint(1, 2, 3, 2) + MVector(1, 1, 1), MPoint(2, 3, 4, 2));
    EXPECT_EQ(2 * MPoint(1, 2, 3), MPoint(2, 4, 6, 1));
}

TEST(MPoint, MatrixProductKeepsTheProjectiveW) {
    MMatrix projective;
    projective.matrix[2][3] = 1.0;  // w' = z + w
    const MPoint p = MPoint(1, 2, 3) * projective;
    EXPECT_EQ(p, MPoint(1, 2, 3, 4));
}

TEST(MFloatVectorAndPoint, MatchTheDoubleClasses) {
    const MFloatVector f(1.5F, -2.0F, 0.25F);
    const MVector d(f);
    EXPECT_EQ(MFloatVector(d), f);
    EXPECT_EQ(MFloatVector::xAxis ^ MFloatVector::yAxis, MFloatVector::zAxis);
    EXPECT_NEAR(MFloatVector(1, 0, 0).angle(MFloatVector(0, 1, 0)), float(kPi / 2), kFloat);

    MFloatPoint p;
    p.setCast(MPoint(1.0, 2.0, 3.0, 1.0));
    EXPECT_EQ(p, MFloatPoint(1, 2, 3));
    EXPECT_EQ(MPoint(p), MPoint(1, 2, 3));
    const MFloatMatrix shift(translate(1, 1, 1).matrix);
    EXPECT_EQ(p * shift, MFloatPoint(2, 3, 4));
    EXPECT_EQ(MFloatVector(1, 2, 3) * shift, MFloatVector(1, 2, 3));
}

TEST(MathStreams, PrintComponentsInBrackets) {
    EXPECT_EQ(text(MVector(1, 2, 3)), "[1, 2, 3]");
    EXPECT_EQ(text(MPoint(1, 2, 3)), "[1, 2, 3, 1]");
    EXPECT_EQ(text(MPointArray(2, MPoint(1, 0, 0))), "[[1, 0, 0, 1],[1, 0, 0, 1]]");
}
