#include <maya/MFloatMatrix.h>

#include "foundation/math/Matrix4.h"

#include <limits>
#include <ostream>

namespace math = kthost::math;

namespace {

// The entries only carry single precision, so a pivot within a few float epsilons of the
// largest entry is noise even though the elimination runs in double.
constexpr double kSingularPivot = 64 * double(std::numeric_limits<float>::epsilon());

void widen(const float (&from)[4][4], math::Matrix4& to) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) to[r][c] = from[r][c];
}

MFloatMatrix narrowed(const math::Matrix4& m) {
    return MFloatMatrix(m);
}

}  // namespace

const MFloatMatrix MFloatMatrix::identity;

MFloatMatrix::MFloatMatrix(const float m[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] = m[r][c];
}

MFloatMatrix::MFloatMatrix(const double m[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] = float(m[r][c]);
}

MStatus MFloatMatrix::get(float dest[4][4]) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) dest[r][c] = matrix[r][c];
    return MS::kSuccess;
}

MStatus MFloatMatrix::get(double dest[4][4]) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) dest[r][c] = matrix[r][c];
    return MS::kSuccess;
}

MFloatMatrix MFloatMatrix::transpose() const {
    MFloatMatrix result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) result.matrix[r][c] = matrix[c][r];
    return result;
}

MFloatMatrix& MFloatMatrix::setToIdentity() {
    return *this = MFloatMatrix();
}

MFloatMatrix& MFloatMatrix::setToProduct(const MFloatMatrix& left, const MFloatMatrix& right) {
    math::Matrix4 a, b, product;
    widen(left.matrix, a);
    widen(right.matrix, b);
    math::multiply(a, b, product);
    return *this = narrowed(product);
}

MFloatMatrix MFloatMatrix::operator+(const MFloatMatrix& m) const {
    MFloatMatrix result = *this;
    return result += m;
}

MFloatMatrix& MFloatMatrix::operator+=(const MFloatMatrix& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] += m.matrix[r][c];
    return *this;
}

MFloatMatrix MFloatMatrix::operator-(const MFloatMatrix& m) const {
    MFloatMatrix result = *this;
    return result -= m;
}

MFloatMatrix& MFloatMatrix::operator-=(const MFloatMatrix& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] -= m.matrix[r][c];
    return *this;
}

MFloatMatrix MFloatMatrix::operator*(const MFloatMatrix& m) const {
    MFloatMatrix result;
    return result.setToProduct(*this, m);
}

MFloatMatrix& MFloatMatrix::operator*=(const MFloatMatrix& m) {
    return setToProduct(*this, m);
}

MFloatMatrix MFloatMatrix::operator*(float s) const {
    MFloatMatrix result = *this;
    return result *= s;
}

MFloatMatrix& MFloatMatrix::operator*=(float s) {
    for (auto& row : matrix)
        for (float& value : row) value *= s;
    return *this;
}

MFloatMatrix operator*(float s, const MFloatMatrix& m) {
    return m * s;
}

bool MFloatMatrix::operator==(const MFloatMatrix& m) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (matrix[r][c] != m.matrix[r][c]) return false;
    return true;
}

MFloatMatrix MFloatMatrix::inverse() const {
    math::Matrix4 wide, inverse;
    widen(matrix, wide);
    if (!math::invert(wide, inverse, kSingularPivot)) return MFloatMatrix();
    return narrowed(inverse);
}

MFloatMatrix MFloatMatrix::adjoint() const {
    math::Matrix4 wide;
    widen(matrix, wide);
    math::adjoint(wide, wide);
    return narrowed(wide);
}

MFloatMatrix MFloatMatrix::homogenize() const {
    MFloatMatrix result = *this;
    for (int r = 0; r < 3; ++r) result.matrix[r][3] = 0.0F;
    result.matrix[3][3] = 1.0F;
    return result;
}

float MFloatMatrix::det4x4() const {
    math::Matrix4 wide;
    widen(matrix, wide);
    return float(math::det4x4(wide));
}

float MFloatMatrix::det3x3() const {
    math::Matrix4 wide;
    widen(matrix, wide);
    return float(math::det3x3(wide));
}

bool MFloatMatrix::isEquivalent(const MFloatMatrix& m, float tolerance) const {
    math::Matrix4 a, b;
    widen(matrix, a);
    widen(m.matrix, b);
    return math::isEquivalent(a, b, tolerance);
}

bool MFloatMatrix::isSingular() const {
    math::Matrix4 wide;
    widen(matrix, wide);
    return math::isSingular(wide, kSingularPivot);
}

std::ostream& operator<<(std::ostream& os, const MFloatMatrix& m) {
    os << "[";
    for (int r = 0; r < 4; ++r) {
        os << (r ? ", [" : "[");
        for (int c = 0; c < 4; ++c) os << (c ? ", " : "") << m.matrix[r][c];
        os << "]";
    }
    return os << "]";
}
