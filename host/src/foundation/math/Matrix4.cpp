/*
 * Implements 4x4 matrix products, transposes, determinants, adjugates and inverses on plain
 * arrays. Functions that allow aliasing build their result in a local array and copy it out last,
 * so no input is overwritten while still needed. Determinants and the adjugate are built from 3x3
 * minors, while inversion and the singularity test share one elimination routine and so reach the
 * same verdict for the same tolerance.
 */
#include "foundation/math/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace kthost::math {

namespace {

// The address check matters because memcpy must not be given overlapping ranges.
void copy(const Matrix4& from, Matrix4& to) {
    if (&from != &to) std::memcpy(to, from, sizeof(Matrix4));
}

double largestMagnitude(const Matrix4& m) {
    double largest = 0.0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) largest = std::max(largest, std::fabs(m[r][c]));
    return largest;
}

// Reduces work to the identity while applying the same row operations to inverse. Returns
// false as soon as a column has no usable pivot.
bool gaussJordan(Matrix4& work, Matrix4& inverse, double relativeTolerance) {
    // Taken once, before elimination changes the entries. With a largest entry of 1000 and a
    // tolerance of 1e-10, pivots up to 1e-7 are rejected.
    const double threshold = relativeTolerance * largestMagnitude(work);
    setIdentity(inverse);
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(work[r][col]) > std::fabs(work[pivot][col])) pivot = r;
        const double value = work[pivot][col];
        // Negated so that a NaN pivot fails too. An all-zero matrix fails here because 0 is not
        // greater than a threshold of 0.
        if (!(std::fabs(value) > threshold)) return false;
        std::swap(work[pivot], work[col]);
        std::swap(inverse[pivot], inverse[col]);
        for (int c = 0; c < 4; ++c) {
            // Divides by the saved value because work[col][col] itself becomes 1 during this loop.
            work[col][c] /= value;
            inverse[col][c] /= value;
        }
        for (int r = 0; r < 4; ++r) {
            // Clears the rows above the pivot as well as those below, so no back-substitution is
            // needed.
            if (r == col || work[r][col] == 0.0) continue;
            const double factor = work[r][col];
            for (int c = 0; c < 4; ++c) {
                work[r][c] -= factor * work[col][c];
                inverse[r][c] -= factor * inverse[col][c];
            }
        }
    }
    return true;
}

// Determinant of the 3x3 minor left when row `skipRow` and column `skipCol` are removed.
double minor3(const Matrix4& m, int skipRow, int skipCol) {
    // Lists the kept indices in ascending order, which preserves the sign of the minor: skipping
    // row 1 gives 0, 2, 3.
    int rows[3], cols[3];
    for (int i = 0, r = 0; i < 4; ++i)
        if (i != skipRow) rows[r++] = i;
    for (int i = 0, c = 0; i < 4; ++i)
        if (i != skipCol) cols[c++] = i;
    auto at = [&](int r, int c) { return m[rows[r]][cols[c]]; };
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

}  // namespace

void setIdentity(Matrix4& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0 : 0.0;
}

void multiply(const Matrix4& a, const Matrix4& b, Matrix4& out) {
    Matrix4 product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            product[r][c] =
                a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + a[r][3] * b[3][c];
    copy(product, out);
}

void transpose(const Matrix4& m, Matrix4& out) {
    Matrix4 flipped;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) flipped[r][c] = m[c][r];
    copy(flipped, out);
}

double det3x3(const Matrix4& m) {
    return minor3(m, 3, 3);
}

double det4x4(const Matrix4& m) {
    double det = 0.0;
    // Expands along row 0 with signs +, -, +, -. For a diagonal of 2, 3, 4, 5 just the first term
    // counts: 2 × 60 = 120.
    for (int c = 0; c < 4; ++c) det += (c % 2 ? -1.0 : 1.0) * m[0][c] * minor3(m, 0, c);
    return det;
}

void adjoint(const Matrix4& m, Matrix4& out) {
    Matrix4 adj;
    // Writing to [c][r] transposes the cofactors on the way. Nothing is divided, so singular
    // matrices work too.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) adj[c][r] = ((r + c) % 2 ? -1.0 : 1.0) * minor3(m, r, c);
    copy(adj, out);
}

bool invert(const Matrix4& m, Matrix4& out, double relativeTolerance) {
    Matrix4 work, inverse;
    copy(m, work);
    // Elimination destroys its input, hence the working copy; out is written only after it
    // succeeds.
    if (!gaussJordan(work, inverse, relativeTolerance)) return false;
    copy(inverse, out);
    return true;
}

bool isSingular(const Matrix4& m, double relativeTolerance) {
    Matrix4 work, inverse;
    copy(m, work);
    return !gaussJordan(work, inverse, relativeTolerance);
}

bool isEquivalent(const Matrix4& a, const Matrix4& b, double tolerance) {
    // The negated comparison makes a NaN difference count as unequal, including that of two equal
    // infinities.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(a[r][c] - b[r][c]) <= tolerance)) return false;
    return true;
}

}  // namespace kthost::math
