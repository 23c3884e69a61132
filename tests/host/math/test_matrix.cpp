/*
 * Checks the double and float 4x4 matrices and the matrix array, with points treated as row
 * vectors and translation held in the last row. Small hand-worked matrices pin down product order,
 * singular input, determinants and homogenising, while seeded random affine matrices test the
 * inverse and the multiplication rule for determinants. The float tests start from double matrices
 * and allow for the lost precision.
 */
#include <maya/MFloatMatrix.h>
#include <maya/MMatrix.h>
#include <maya/MMatrixArray.h>

#include "MathTestSupport.h"

using namespace mathtest;

namespace {

// An affine matrix with rotation, non-uniform scale, shear-like mixing and translation.
MMatrix randomAffine(std::mt19937& rng) {
    MMatrix m = rotX(uniform(rng, -kPi, kPi)) * rotY(uniform(rng, -kPi, kPi)) *
                rotZ(uniform(rng, -kPi, kPi));
    // Factors are drawn per entry, not per row, so the rows stop being perpendicular. The last
    // column is left at (0, 0, 0, 1), which keeps the matrix affine.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.matrix[r][c] *= uniform(rng, 0.2, 3.0);
    for (int c = 0; c < 3; ++c) m.matrix[3][c] = uniform(rng, -100, 100);
    return m;
}

}  // namespace

TEST(MMatrix, StartsAsIdentityAndExposesItsEntries) {
    MMatrix m;
    EXPECT_EQ(m, MMatrix::identity);
    // Both access forms write to the same storage; row 3 holds the translation.
    m(3, 0) = 5.0;
    m[3][1] = 6.0;
    EXPECT_EQ(m.matrix[3][0], 5.0);
    EXPECT_EQ(m(3, 1), 6.0);
    double raw[4][4];
    m.get(raw);
    EXPECT_EQ(MMatrix(raw), m);
    EXPECT_EQ(m.setToIdentity(), MMatrix::identity);
}

TEST(MMatrix, ProductAppliesTheLeftMatrixFirst) {
    const MMatrix scaleThenMove =
        rows({{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}) * translate(1, 0, 0);
    // Scaling first gives (2, 2, 2) and then (3, 2, 2). Moving first, as below, gives (2, 1, 1)
    // and then (4, 2, 2).
    EXPECT_EQ(MPoint(1, 1, 1) * scaleThenMove, MPoint(3, 2, 2));
    const MMatrix moveThenScale =
        translate(1, 0, 0) * rows({{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}});
    EXPECT_EQ(MPoint(1, 1, 1) * moveThenScale, MPoint(4, 2, 2));

    // setToProduct may be handed itself as either operand.
    MMatrix m = translate(1, 2, 3);
    // Writing results straight into m would overwrite entries that later sums still read.
    m.setToProduct(m, m);
    EXPECT_EQ(m, translate(2, 4, 6));
    MMatrix n = translate(1, 0, 0);
    n *= n;
    EXPECT_EQ(n, translate(2, 0, 0));
}

TEST(MMatrix, InverseUndoesRandomAffineMatrices) {
    std::mt19937 rng = seededRandom();
    for (int i = 0; i < 200; ++i) {
        const MMatrix m = randomAffine(rng);
        ASSERT_FALSE(m.isSingular()) << m;
        // Translations up to 100 scale the round-off of the last row.
        EXPECT_TRUE(matricesNear(m * m.inverse(), MMatrix::identity, 100 * kExact)) << i;
        EXPECT_TRUE(matricesNear(m.inverse() * m, MMatrix::identity, 100 * kExact)) << i;
    }
}

TEST(MMatrix, SingularMatricesInvertToIdentity) {
    // One matrix has a zero row, the next has a second row that is twice the first, and the last
    // is all zeros. Each must report itself singular and fall back to the identity.
    const MMatrix flat = rows({{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {5, 5, 5, 1}});
    const MMatrix dependent = rows({{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    const MMatrix zero = rows({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    for (const MMatrix& m : {flat, dependent, zero}) {
        EXPECT_TRUE(m.isSingular()) << m;
        EXPECT_EQ(m.inverse(), MMatrix::identity) << m;
    }
    // Small but genuine scales are not singular.
    const MMatrix tiny = rows({{1e-8, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    EXPECT_FALSE(tiny.isSingular());
    // The determinant here is only 1e-8, so a coarse cut-off on it would wrongly reject this
    // matrix.
    EXPECT_DOUBLE_EQ(tiny.inverse()(0, 0), 1e8);
}

TEST(MMatrix, DeterminantsAndAdjointAgree) {
    const MMatrix m = rows({{2, 0, 0, 0}, {1, 3, 0, 0}, {4, 5, 6, 0}, {7, 8, 9, 1}});
    // The matrix is triangular, so its determinant is the product of the diagonal: 2 · 3 · 6 · 1 =
    // 36.
    EXPECT_DOUBLE_EQ(m.det3x3(), 36.0);
    EXPECT_DOUBLE_EQ(m.det4x4(), 36.0);
    const MMatrix general = rows({{1, 2, 0, 1}, {0, 1, 3, 0}, {2, 0, 1, 1}, {1, 1, 0, 2}});
    EXPECT_DOUBLE_EQ(general.det4x4(), 16.0);
    EXPECT_TRUE(
        matricesNear(general * general.adjoint(), MMatrix::identity * general.det4x4(), kExact));
    std::mt19937 rng = seededRandom();
    const MMatrix a = randomAffine(rng), b = randomAffine(rng);
    // The tolerance grows with the determinants, because rounding error is relative to their size.
    EXPECT_NEAR((a * b).det4x4(), a.det4x4() * b.det4x4(),
                1e3 * kExact * std::fabs(a.det4x4() * b.det4x4()));
}

TEST(MMatrix, TransposeHomogenizeAndEquivalence) {
    const MMatrix m = rows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
    EXPECT_EQ(m.transpose()(0, 3), 13.0);
    EXPECT_EQ(m.transpose().transpose(), m);
    // Only the last column is reset to (0, 0, 0, 1); the other entries, the translation row
    // included, are not rescaled.
    const MMatrix h = m.homogenize();
    EXPECT_EQ(h, rows({{1, 2, 3, 0}, {5, 6, 7, 0}, {9, 10, 11, 0}, {13, 14, 15, 1}}));

    MMatrix nudged = m;
    // The default tolerance lies between the two nudges: 1e-11 passes and a little over 1e-9 does
    // not, while plain equality rejects even the first.
    nudged(1, 2) += 1e-11;
    EXPECT_TRUE(m.isEquivalent(nudged));
    EXPECT_NE(m, nudged);
    nudged(1, 2) += 1e-9;
    EXPECT_FALSE(m.isEquivalent(nudged));
    EXPECT_EQ(m + m, 2.0 * m);
    EXPECT_EQ(m - m, 0.0 * m);
}

TEST(MFloatMatrix, ConvertsToAndFromDoubleAndInverts) {
    std::mt19937 rng = seededRandom();
    const MMatrix d = randomAffine(rng);
    const MFloatMatrix f(d.matrix);
    // Narrowing through get and through the MFloatMatrix constructor must round to the same
    // floats.
    float narrow[4][4];
    d.get(narrow);
    EXPECT_EQ(MFloatMatrix(narrow), f);
    EXPECT_TRUE(matricesNear(MMatrix(f.matrix), d, 100 * kFloat));

    MFloatMatrix shifted(translate(1, 2, 3).matrix);
    EXPECT_TRUE((shifted * shifted.inverse()).isEquivalent(MFloatMatrix::identity, kFloat));
    EXPECT_NEAR(f.det4x4(), d.det4x4(), kFloat * std::fabs(d.det4x4()));

    MFloatMatrix flat;
    // The matrix starts as the identity, so clearing this entry leaves an all-zero row.
    flat(1, 1) = 0.0F;
    EXPECT_TRUE(flat.isSingular());
    EXPECT_EQ(flat.inverse(), MFloatMatrix::identity);
}

TEST(MMatrixArray, HoldsMatricesByValue) {
    MMatrixArray array(3);
    array[1] = translate(1, 0, 0);
    EXPECT_EQ(array.length(), 3u);
    // Elements start as the identity, and writing to one leaves its neighbours alone.
    EXPECT_EQ(array[0], MMatrix::identity);
    EXPECT_EQ(array[1](3, 0), 1.0);
}
