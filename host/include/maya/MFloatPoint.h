// Single-precision homogeneous point (x, y, z, w), the float twin of MPoint.
#pragma once

#include <maya/MFloatMatrix.h>
#include <maya/MFloatVector.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <iosfwd>

class MPoint;
class MVector;

#define MFloatPoint_kTol 1.0e-5F

class OPENMAYA_EXPORT MFloatPoint {
  public:
    /// The origin (0, 0, 0, 1).
    constexpr MFloatPoint() = default;
    constexpr MFloatPoint(float xx, float yy, float zz = 0.0F, float ww = 1.0F)
        : x(xx), y(yy), z(zz), w(ww) {}
    MFloatPoint(const MFloatPoint&) = default;
    /// The vector's x, y, z with w = 1.
    MFloatPoint(const MFloatVector& v) : x(v.x), y(v.y), z(v.z) {}
    MFloatPoint(const float d[4]) : x(d[0]), y(d[1]), z(d[2]), w(d[3]) {}
    MFloatPoint(const double d[4])
        : x(float(d[0])), y(float(d[1])), z(float(d[2])), w(float(d[3])) {}
    MFloatPoint& operator=(const MFloatPoint&) = default;
    /// Narrowing assignments from double-precision values (a vector gets w = 1).
    MFloatPoint& setCast(const MPoint& point);
    MFloatPoint& setCast(const MVector& vector);
    MFloatPoint& setCast(const double d[4]);

    /// Component i: 0 x, 1 y, 2 z, 3 w; a larger index reads w.
    float operator()(unsigned int i) const { return (*this)[i]; }
    float operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    float& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    MStatus get(float dest[4]) const;
    MStatus get(double dest[4]) const;

    /// (x/w, y/w, z/w, 1); a point at infinity (w = 0) is left as it is.
    MFloatPoint& cartesianize();
    MFloatPoint& rationalize();
    MFloatPoint& homogenize();

    /// Difference of x, y, z; w is ignored.
    MFloatVector operator-(const MFloatPoint& p) const { return {x - p.x, y - p.y, z - p.z}; }
    MFloatPoint operator+(const MFloatVector& v) const { return {x + v.x, y + v.y, z + v.z, w}; }
    MFloatPoint operator-(const MFloatVector& v) const { return {x - v.x, y - v.y, z - v.z, w}; }
    MFloatPoint& operator+=(const MFloatVector& v);
    MFloatPoint& operator-=(const MFloatVector& v);
    MFloatPoint operator*(float s) const { return {x * s, y * s, z * s, w}; }
    MFloatPoint operator/(float s) const { return {x / s, y / s, z / s, w}; }
    MFloatPoint& operator*=(float s);
    MFloatPoint& operator/=(float s);
    /// The full homogeneous product p × M; w is not divided out.
    MFloatPoint operator*(const MFloatMatrix& m) const;
    MFloatPoint& operator*=(const MFloatMatrix& m);
    bool operator==(const MFloatPoint& p) const {
        return x == p.x && y == p.y && z == p.z && w == p.w;
    }
    bool operator!=(const MFloatPoint& p) const { return !(*this == p); }

    /// Euclidean distance over x, y, z (w ignored).
    float distanceTo(const MFloatPoint& p) const;
    bool isEquivalent(const MFloatPoint& p, float tolerance = MFloatPoint_kTol) const;

    static const MFloatPoint origin;

    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
    float w = 1.0F;
};

/// Scalar times point (x, y, z scaled, w kept), one overload per arithmetic type.
inline MFloatPoint operator*(float s, const MFloatPoint& p) {
    return p * s;
}
inline MFloatPoint operator*(double s, const MFloatPoint& p) {
    return p * float(s);
}
inline MFloatPoint operator*(int s, const MFloatPoint& p) {
    return p * float(s);
}
inline MFloatPoint operator*(unsigned int s, const MFloatPoint& p) {
    return p * float(s);
}
inline MFloatPoint operator*(short s, const MFloatPoint& p) {
    return p * float(s);
}
inline MFloatPoint operator*(unsigned short s, const MFloatPoint& p) {
    return p * float(s);
}
/// M × p in the column-vector convention.
OPENMAYA_EXPORT MFloatPoint operator*(const MFloatMatrix& m, const MFloatPoint& p);
/// "[x, y, z, w]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MFloatPoint& p);
