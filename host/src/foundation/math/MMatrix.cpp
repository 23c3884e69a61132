/*
 * Implements a 4x4 double matrix on top of the array routines in kthost::math, adding element-wise
 * arithmetic, exact and tolerant comparison, and printing. Inversion and the singularity test
 * share one pivot threshold, so callers can ask isSingular() before relying on inverse().
 */
#include <maya/MMatrix.h>

#include "foundation/math/Matrix4.h"

#include <cstring>
#include <limits>
#include <ostream>

namespace math = kthost::math;

namespace {

// Elimination of a well-scaled matrix loses a few units of round-off per pivot; a pivot
// below this many epsilons of the largest entry carries no information.
constexpr double kSingularPivot = 64 * std::numeric_limits<double>::epsilon();

}  // namespace

const MMatrix MMatrix::identity;

MMatrix::MMatrix(const double m[4][4]) {
    std::memcpy(matrix, m, sizeof(matrix));
}

// The element types differ, so the values are converted one by one instead of copied as a block.
MMatrix::MMatrix(const float m[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] = m[r][c];
}

MStatus MMatrix::get(double dest[4][4]) const {
    std::memcpy(dest, matrix, sizeof(matrix));
    return MS::kSuccess;
}

MStatus MMatrix::get(float dest[4][4]) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) dest[r][c] = float(matrix[r][c]);
    return MS::kSuccess;
}

MMatrix MMatrix::transpose() const {
    MMatrix result;
    math::transpose(matrix, result.matrix);
    return result;
}

MMatrix& MMatrix::setToIdentity() {
    math::setIdentity(matrix);
    return *this;
}

// Writes straight into this matrix, with no temporary in between.
MMatrix& MMatrix::setToProduct(const MMatrix& left, const MMatrix& right) {
    math::multiply(left.matrix, right.matrix, matrix);
    return *this;
}

MMatrix MMatrix::operator+(const MMatrix& m) const {
    MMatrix result = *this;
    return result += m;
}

MMatrix& MMatrix::operator+=(const MMatrix& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] += m.matrix[r][c];
    return *this;
}

MMatrix MMatrix::operator-(const MMatrix& m) const {
    MMatrix result = *this;
    return result -= m;
}

MMatrix& MMatrix::operator-=(const MMatrix& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] -= m.matrix[r][c];
    return *this;
}

MMatrix MMatrix::operator*(const MMatrix& m) const {
    MMatrix result;
    math::multiply(matrix, m.matrix, result.matrix);
    return result;
}

// This matrix is both the left operand and the destination, so the result depends on
// math::multiply coping with an output that overlaps an input.
MMatrix& MMatrix::operator*=(const MMatrix& m) {
    return setToProduct(*this, m);
}

MMatrix MMatrix::operator*(double s) const {
    MMatrix result = *this;
    return result *= s;
}

MMatrix& MMatrix::operator*=(double s) {
    for (auto& row : matrix)
        for (double& value : row) value *= s;
    return *this;
}

MMatrix operator*(double s, const MMatrix& m) {
    return m * s;
}

// Exact comparison: a matrix holding a NaN is unequal even to itself, and 0.0 equals -0.0. Use
// isEquivalent() for computed values.
bool MMatrix::operator==(const MMatrix& m) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (matrix[r][c] != m.matrix[r][c]) return false;
    return true;
}

// A matrix that cannot be inverted yields the identity, with no other signal. Code that must tell
// the two cases apart has to call isSingular() first.
MMatrix MMatrix::inverse() const {
    MMatrix result;
    if (!math::invert(matrix, result.matrix, kSingularPivot)) result.setToIdentity();
    return result;
}

MMatrix MMatrix::adjoint() const {
    MMatrix result;
    math::adjoint(matrix, result.matrix);
    return result;
}

// Forces the last column to (0, 0, 0, 1) and keeps the rest, including the translation in row 3.
// Nothing is divided by the old corner value.
MMatrix MMatrix::homogenize() const {
    MMatrix result = *this;
    for (int r = 0; r < 3; ++r) result.matrix[r][3] = 0.0;
    result.matrix[3][3] = 1.0;
    return result;
}

double MMatrix::det4x4() const {
    return math::det4x4(matrix);
}
double MMatrix::det3x3() const {
    return math::det3x3(matrix);
}

// The tolerance is passed on to math::isEquivalent and is separate from the pivot threshold.
bool MMatrix::isEquivalent(const MMatrix& m, double tolerance) const {
    return math::isEquivalent(matrix, m.matrix, tolerance);
}

bool MMatrix::isSingular() const {
    return math::isSingular(matrix, kSingularPivot);
}

// Prints nested rows on one line, such as [[1, 0, 0, 0], [0, 1, 0, 0], ...]; the separator goes
// before every item but the first.
std::ostream& operator<<(std::ostream& os, const MMatrix& m) {
    os << "[";
    for (int r = 0; r < 4; ++r) {
        os << (r ? ", [" : "[");
        for (int c = 0; c < 4; ++c) os << (c ? ", " : "") << m.matrix[r][c];
        os << "]";
    }
    return os << "]";
}
