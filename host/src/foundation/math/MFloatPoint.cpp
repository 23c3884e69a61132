/*
 * Implements the heavier operations of a single-precision homogeneous point: narrowing from double
 * types, switching between homogeneous and Cartesian forms, matrix products, distance and
 * comparison. A point multiplies as a row on the left of a matrix, so the matrix keeps its
 * translation in row 3. The compound operators compute the full result through their binary
 * counterparts and then assign it, which keeps both forms in agreement.
 */
#include <maya/MFloatPoint.h>

#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <cmath>
#include <ostream>

const MFloatPoint MFloatPoint::origin(0.0F, 0.0F, 0.0F, 1.0F);

MFloatPoint& MFloatPoint::setCast(const MPoint& point) {
    return *this = MFloatPoint(float(point.x), float(point.y), float(point.z), float(point.w));
}

MFloatPoint& MFloatPoint::setCast(const MVector& vector) {
    return *this = MFloatPoint(float(vector.x), float(vector.y), float(vector.z));
}

MFloatPoint& MFloatPoint::setCast(const double d[4]) {
    return *this = MFloatPoint(d);
}

MStatus MFloatPoint::get(float dest[4]) const {
    dest[0] = x;
    dest[1] = y;
    dest[2] = z;
    dest[3] = w;
    return MS::kSuccess;
}

MStatus MFloatPoint::get(double dest[4]) const {
    dest[0] = x;
    dest[1] = y;
    dest[2] = z;
    dest[3] = w;
    return MS::kSuccess;
}

// (2, 4, 6, 2) becomes (1, 2, 3, 1). A point whose w is 0 has no Cartesian position and is left as
// it is.
MFloatPoint& MFloatPoint::cartesianize() {
    if (w == 0.0F) return *this;
    x /= w;
    y /= w;
    z /= w;
    w = 1.0F;
    return *this;
}

// Divides like cartesianize() but keeps w, so (2, 4, 6, 2) becomes (1, 2, 3, 2) and homogenize()
// can undo it.
MFloatPoint& MFloatPoint::rationalize() {
    if (w == 0.0F) return *this;
    x /= w;
    y /= w;
    z /= w;
    return *this;
}

MFloatPoint& MFloatPoint::homogenize() {
    x *= w;
    y *= w;
    z *= w;
    return *this;
}

MFloatPoint& MFloatPoint::operator+=(const MFloatVector& v) {
    return *this = *this + v;
}
MFloatPoint& MFloatPoint::operator-=(const MFloatVector& v) {
    return *this = *this - v;
}
MFloatPoint& MFloatPoint::operator*=(float s) {
    return *this = *this * s;
}
MFloatPoint& MFloatPoint::operator/=(float s) {
    return *this = *this / s;
}

MFloatPoint MFloatPoint::operator*(const MFloatMatrix& m) const {
    const auto& a = m.matrix;
    return {x * a[0][0] + y * a[1][0] + z * a[2][0] + w * a[3][0],
            x * a[0][1] + y * a[1][1] + z * a[2][1] + w * a[3][1],
            x * a[0][2] + y * a[1][2] + z * a[2][2] + w * a[3][2],
            x * a[0][3] + y * a[1][3] + z * a[2][3] + w * a[3][3]};
}

// The product is complete before the assignment, so no component is overwritten while another
// still needs it.
MFloatPoint& MFloatPoint::operator*=(const MFloatMatrix& m) {
    return *this = *this * m;
}

// Takes p as a column, which equals p times the transpose of m.
MFloatPoint operator*(const MFloatMatrix& m, const MFloatPoint& p) {
    const auto& a = m.matrix;
    return {a[0][0] * p.x + a[0][1] * p.y + a[0][2] * p.z + a[0][3] * p.w,
            a[1][0] * p.x + a[1][1] * p.y + a[1][2] * p.z + a[1][3] * p.w,
            a[2][0] * p.x + a[2][1] * p.y + a[2][2] * p.z + a[2][3] * p.w,
            a[3][0] * p.x + a[3][1] * p.y + a[3][2] * p.z + a[3][3] * p.w};
}

float MFloatPoint::distanceTo(const MFloatPoint& p) const {
    return (*this - p).length();
}

// w is compared too, so (1, 2, 3, 1) and (2, 4, 6, 2) differ although they cartesianize alike.
bool MFloatPoint::isEquivalent(const MFloatPoint& p, float tolerance) const {
    return std::fabs(x - p.x) <= tolerance && std::fabs(y - p.y) <= tolerance &&
           std::fabs(z - p.z) <= tolerance && std::fabs(w - p.w) <= tolerance;
}

std::ostream& operator<<(std::ostream& os, const MFloatPoint& p) {
    return os << "[" << p.x << ", " << p.y << ", " << p.z << ", " << p.w << "]";
}
