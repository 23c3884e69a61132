/*
 * Implements the double-precision homogeneous point, with conversions to and from the float types,
 * matrix products, distance and comparison. Compound operators assign the result of the matching
 * binary operator.
 */
#include <maya/MPoint.h>

#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>

#include <cmath>
#include <ostream>

const MPoint MPoint::origin(0.0, 0.0, 0.0, 1.0);

MPoint::MPoint(const MFloatPoint& point) : x(point.x), y(point.y), z(point.z), w(point.w) {}
MPoint::MPoint(const MFloatVector& v) : x(v.x), y(v.y), z(v.z) {}

MStatus MPoint::get(double dest[4]) const {
    dest[0] = x;
    dest[1] = y;
    dest[2] = z;
    dest[3] = w;
    return MS::kSuccess;
}

MStatus MPoint::get(float dest[4]) const {
    dest[0] = float(x);
    dest[1] = float(y);
    dest[2] = float(z);
    dest[3] = float(w);
    return MS::kSuccess;
}

// Divides by w and then sets it to 1, so (3, 6, 9, 3) becomes (1, 2, 3, 1). With w at 0 there is
// nothing to divide by and the point is unchanged.
MPoint& MPoint::cartesianize() {
    if (w == 0.0) return *this;
    x /= w;
    y /= w;
    z /= w;
    w = 1.0;
    return *this;
}

// Leaves w in place, so the point reads differently afterwards: (3, 6, 9, 3) becomes (1, 2, 3, 3).
// homogenize() multiplies w back in.
MPoint& MPoint::rationalize() {
    if (w == 0.0) return *this;
    x /= w;
    y /= w;
    z /= w;
    return *this;
}

MPoint& MPoint::homogenize() {
    x *= w;
    y *= w;
    z *= w;
    return *this;
}

MPoint& MPoint::operator+=(const MVector& v) {
    return *this = *this + v;
}
MPoint& MPoint::operator-=(const MVector& v) {
    return *this = *this - v;
}
MPoint& MPoint::operator*=(double s) {
    return *this = *this * s;
}
MPoint& MPoint::operator/=(double s) {
    return *this = *this / s;
}
MPoint& MPoint::operator*=(const MMatrix& m) {
    return *this = *this * m;
}

// Each result component is a matrix row times p as a column, the transposed reading of p * m.
MPoint operator*(const MMatrix& m, const MPoint& p) {
    const auto& a = m.matrix;
    return {a[0][0] * p.x + a[0][1] * p.y + a[0][2] * p.z + a[0][3] * p.w,
            a[1][0] * p.x + a[1][1] * p.y + a[1][2] * p.z + a[1][3] * p.w,
            a[2][0] * p.x + a[2][1] * p.y + a[2][2] * p.z + a[2][3] * p.w,
            a[3][0] * p.x + a[3][1] * p.y + a[3][2] * p.z + a[3][3] * p.w};
}

double MPoint::distanceTo(const MPoint& p) const {
    return (*this - p).length();
}

// Each component has to agree on its own, w included; the tolerance is not a distance.
bool MPoint::isEquivalent(const MPoint& p, double tolerance) const {
    return std::fabs(x - p.x) <= tolerance && std::fabs(y - p.y) <= tolerance &&
           std::fabs(z - p.z) <= tolerance && std::fabs(w - p.w) <= tolerance;
}

std::ostream& operator<<(std::ostream& os, const MPoint& p) {
    return os << "[" << p.x << ", " << p.y << ", " << p.z << ", " << p.w << "]";
}
