// Double-precision homogeneous point (x, y, z, w), w = 1 for an ordinary point. Points are row
// vectors: p × M applies the whole matrix, translation included, and keeps the resulting w.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>
#include <iosfwd>

class MFloatPoint;
class MFloatVector;

#define MPoint_kTol 1.0e-10

class OPENMAYA_EXPORT MPoint {
  public:
    /// The origin (0, 0, 0, 1).
    constexpr MPoint() = default;
    constexpr MPoint(double xx, double yy, double zz = 0.0, double ww = 1.0)
        : x(xx), y(yy), z(zz), w(ww) {}
    MPoint(const MPoint&) = default;
    MPoint(const MFloatPoint& point);
    /// The vector's x, y, z with w = 1.
    MPoint(const MVector& v) : x(v.x), y(v.y), z(v.z) {}
    MPoint(const MFloatVector& v);
    MPoint(const double d[4]) : x(d[0]), y(d[1]), z(d[2]), w(d[3]) {}
    MPoint(const float d[4]) : x(d[0]), y(d[1]), z(d[2]), w(d[3]) {}
    MPoint& operator=(const MPoint&) = default;

    /// Component i: 0 x, 1 y, 2 z, 3 w; a larger index reads w.
    double operator()(unsigned int i) const { return (*this)[i]; }
    double operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    double& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    MStatus get(double dest[4]) const;
    MStatus get(float dest[4]) const;

    /// (x/w, y/w, z/w, 1); a point at infinity (w = 0) is left as it is.
    MPoint& cartesianize();
    /// (x/w, y/w, z/w, w); a point at infinity is left as it is.
    MPoint& rationalize();
    /// (x·w, y·w, z·w, w).
    MPoint& homogenize();

    /// Difference of x, y, z; w is ignored.
    MVector operator-(const MPoint& p) const { return {x - p.x, y - p.y, z - p.z}; }
    /// Offsets x, y, z and keeps w.
    MPoint operator+(const MVector& v) const { return {x + v.x, y + v.y, z + v.z, w}; }
    MPoint operator-(const MVector& v) const { return {x - v.x, y - v.y, z - v.z, w}; }
    MPoint& operator+=(const MVector& v);
    MPoint& operator-=(const MVector& v);
    /// Scales x, y, z and keeps w.
    MPoint operator*(double s) const { return {x * s, y * s, z * s, w}; }
    MPoint operator/(double s) const { return {x / s, y / s, z / s, w}; }
    MPoint& operator*=(double s);
    MPoint& operator/=(double s);
    /// The full homogeneous product p × M; w is not divided out.
    MPoint operator*(const MMatrix& m) const {
        return {x * m.matrix[0][0] + y * m.matrix[1][0] + z * m.matrix[2][0] + w * m.matrix[3][0],
                x * m.matrix[0][1] + y * m.matrix[1][1] + z * m.matrix[2][1] + w * m.matrix[3][1],
                x * m.matrix[0][2] + y * m.matrix[1][2] + z * m.matrix[2][2] + w * m.matrix[3][2],
                x * m.matrix[0][3] + y * m.matrix[1][3] + z * m.matrix[2][3] + w * m.matrix[3][3]};
    }
    MPoint& operator*=(const MMatrix& m);
    /// Exact equality of all four components.
    bool operator==(const MPoint& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
    bool operator!=(const MPoint& p) const { return !(*this == p); }

    /// Euclidean distance over x, y, z (w ignored).
    double distanceTo(const MPoint& p) const;
    /// True when all four components differ by at most tolerance.
    bool isEquivalent(const MPoint& p, double tolerance = MPoint_kTol) const;

    static const MPoint origin;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

/// Scalar times point (x, y, z scaled, w kept), one overload per arithmetic type.
inline MPoint operator*(double s, const MPoint& p) {
    return p * s;
}
inline MPoint operator*(float s, const MPoint& p) {
    return p * double(s);
}
inline MPoint operator*(int s, const MPoint& p) {
    return p * double(s);
}
inline MPoint operator*(unsigned int s, const MPoint& p) {
    return p * double(s);
}
inline MPoint operator*(short s, const MPoint& p) {
    return p * double(s);
}
inline MPoint operator*(unsigned short s, const MPoint& p) {
    return p * double(s);
}
/// M × p in the column-vector convention.
OPENMAYA_EXPORT MPoint operator*(const MMatrix& m, const MPoint& p);
/// "[x, y, z, w]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MPoint& p);
