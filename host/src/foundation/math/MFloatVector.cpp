/*
 * Implements a single-precision direction: conversions, products with the upper 3x3 of a matrix,
 * normalization, angle tests and the transformation of surface normals. The length-based methods
 * build on length(), and normal() and transformAsNormal() both end in normalize(), so they share
 * its treatment of zero vectors.
 */
#include <maya/MFloatVector.h>

#include <maya/MFloatPoint.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <cmath>
#include <ostream>

const MFloatVector MFloatVector::zero(0.0F, 0.0F, 0.0F);
const MFloatVector MFloatVector::one(1.0F, 1.0F, 1.0F);
const MFloatVector MFloatVector::xAxis(1.0F, 0.0F, 0.0F);
const MFloatVector MFloatVector::yAxis(0.0F, 1.0F, 0.0F);
const MFloatVector MFloatVector::zAxis(0.0F, 0.0F, 1.0F);
const MFloatVector MFloatVector::xNegAxis(-1.0F, 0.0F, 0.0F);
const MFloatVector MFloatVector::yNegAxis(0.0F, -1.0F, 0.0F);
const MFloatVector MFloatVector::zNegAxis(0.0F, 0.0F, -1.0F);

// Copies x, y and z without dividing by w, so (2, 4, 6, 2) gives (2, 4, 6).
MFloatVector::MFloatVector(const MFloatPoint& point) : x(point.x), y(point.y), z(point.z) {}
MFloatVector::MFloatVector(const MVector& vector)
    : x(float(vector.x)), y(float(vector.y)), z(float(vector.z)) {}

MFloatVector& MFloatVector::setCast(const MVector& vector) {
    return *this = MFloatVector(vector);
}

MFloatVector& MFloatVector::setCast(const MPoint& point) {
    return *this = MFloatVector(float(point.x), float(point.y), float(point.z));
}

MFloatVector& MFloatVector::setCast(const double d[3]) {
    return *this = MFloatVector(d);
}

MStatus MFloatVector::get(float dest[3]) const {
    dest[0] = x;
    dest[1] = y;
    dest[2] = z;
    return MS::kSuccess;
}

MFloatVector& MFloatVector::operator+=(const MFloatVector& v) {
    return *this = *this + v;
}
MFloatVector& MFloatVector::operator-=(const MFloatVector& v) {
    return *this = *this - v;
}
MFloatVector& MFloatVector::operator*=(float s) {
    return *this = *this * s;
}
MFloatVector& MFloatVector::operator/=(float s) {
    return *this = *this / s;
}

// Row 3 of the matrix is not read, so a translation has no effect on a vector.
MFloatVector MFloatVector::operator*(const MFloatMatrix& m) const {
    const auto& a = m.matrix;
    return {x * a[0][0] + y * a[1][0] + z * a[2][0], x * a[0][1] + y * a[1][1] + z * a[2][1],
            x * a[0][2] + y * a[1][2] + z * a[2][2]};
}

MFloatVector& MFloatVector::operator*=(const MFloatMatrix& m) {
    return *this = *this * m;
}

MFloatVector operator*(const MFloatMatrix& m, const MFloatVector& v) {
    const auto& a = m.matrix;
    return {a[0][0] * v.x + a[0][1] * v.y + a[0][2] * v.z,
            a[1][0] * v.x + a[1][1] * v.y + a[1][2] * v.z,
            a[2][0] * v.x + a[2][1] * v.y + a[2][2] * v.z};
}

float MFloatVector::length() const {
    return std::sqrt(x * x + y * y + z * z);
}

// The status of normalize() is dropped: a zero vector comes back as zero, not as a unit vector.
MFloatVector MFloatVector::normal() const {
    MFloatVector unit = *this;
    unit.normalize();
    return unit;
}

MStatus MFloatVector::normalize() {
    const float len = length();
    // Written as a negated comparison so that a NaN length fails along with zero; the vector is
    // then unchanged.
    if (!(len > 0.0F)) return MS::kFailure;
    *this /= len;
    return MS::kSuccess;
}

// atan2 of the cross length and the dot product needs no unit inputs and stays accurate near 0 and
// π, where acos loses digits.
float MFloatVector::angle(const MFloatVector& v) const {
    return std::atan2((*this ^ v).length(), *this * v);
}

bool MFloatVector::isEquivalent(const MFloatVector& v, float tolerance) const {
    return std::fabs(x - v.x) <= tolerance && std::fabs(y - v.y) <= tolerance &&
           std::fabs(z - v.z) <= tolerance;
}

// The quotient is the sine of the angle, so opposite vectors count as parallel too. A zero vector
// is parallel to nothing.
bool MFloatVector::isParallel(const MFloatVector& v, float tolerance) const {
    const float lengths = length() * v.length();
    if (!(lengths > 0.0F)) return false;
    return (*this ^ v).length() / lengths <= tolerance;
}

// Normals go through the inverse transpose to stay perpendicular to their surface. With a scale of
// (2, 1, 1), (1, 1, 0) becomes (0.5, 1, 0) and then about (0.447, 0.894, 0).
MFloatVector MFloatVector::transformAsNormal(const MFloatMatrix& m) const {
    MFloatMatrix linear = m;
    // Clears the translation and the last column, so that only the 3x3 part is inverted.
    for (int i = 0; i < 3; ++i) linear.matrix[i][3] = linear.matrix[3][i] = 0.0F;
    linear.matrix[3][3] = 1.0F;
    // Without an inverse, the result is this vector normalized but not transformed.
    if (linear.isSingular()) return normal();
    return (*this * linear.inverse().transpose()).normal();
}

std::ostream& operator<<(std::ostream& os, const MFloatVector& v) {
    return os << "[" << v.x << ", " << v.y << ", " << v.z << "]";
}
