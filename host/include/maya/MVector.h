// Double-precision 3D vector. Vectors are row vectors: v × M transforms by the upper 3x3 of M
// and ignores its translation.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MStatus.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MTypes.h>
#include <iosfwd>

class MPoint;
class MFloatPoint;
class MFloatVector;
class MQuaternion;
class MEulerRotation;

#define MVector_kTol 1.0e-10

class OPENMAYA_EXPORT MVector {
  public:
    enum Axis { kXaxis, kYaxis, kZaxis, kWaxis };

    /// The zero vector.
    constexpr MVector() = default;
    constexpr MVector(double xx, double yy, double zz = 0.0) : x(xx), y(yy), z(zz) {}
    MVector(const MVector&) = default;
    /// The point's x, y, z; w is ignored, so cartesianize a rational point first.
    MVector(const MPoint& point);
    MVector(const MFloatPoint& point);
    MVector(const MFloatVector& vector);
    MVector(const double d[3]) : x(d[0]), y(d[1]), z(d[2]) {}
    MVector(const float d[3]) : x(d[0]), y(d[1]), z(d[2]) {}
    MVector& operator=(const MVector&) = default;

    /// Component i: 0 x, 1 y, 2 z; a larger index reads z.
    double operator()(unsigned int i) const { return (*this)[i]; }
    double operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : z; }
    double& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : z; }
    MStatus get(double dest[3]) const;
    MStatus get(float dest[3]) const;

    MVector operator+(const MVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
    MVector operator-(const MVector& v) const { return {x - v.x, y - v.y, z - v.z}; }
    MVector operator-() const { return {-x, -y, -z}; }
    MVector& operator+=(const MVector& v);
    MVector& operator-=(const MVector& v);
    /// Scaling by s.
    MVector operator*(double s) const { return {x * s, y * s, z * s}; }
    MVector operator/(double s) const { return {x / s, y / s, z / s}; }
    MVector& operator*=(double s);
    MVector& operator/=(double s);
    /// Dot product.
    double operator*(const MVector& v) const { return x * v.x + y * v.y + z * v.z; }
    /// Cross product.
    MVector operator^(const MVector& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    /// v × M with the upper 3x3 of M: a direction transform without translation.
    MVector operator*(const MMatrix& m) const;
    MVector& operator*=(const MMatrix& m);
    /// Exact component equality.
    bool operator==(const MVector& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const MVector& v) const { return !(*this == v); }

    /// Euclidean length.
    double length() const;
    /// Unit vector in the same direction; the zero vector stays zero.
    MVector normal() const;
    /// Scales to unit length; kFailure (vector unchanged) for the zero vector.
    MStatus normalize();
    /// Unsigned angle to v in radians, 0 … π; 0 when either vector is zero.
    double angle(const MVector& v) const;
    /// True when every component differs by at most tolerance.
    bool isEquivalent(const MVector& v, double tolerance = MVector_kTol) const;
    /// True when the sine of the angle between the vectors is at most tolerance; false when
    /// either vector is zero.
    bool isParallel(const MVector& v, double tolerance = MVector_kTol) const;
    /// This vector as a surface normal through m: × the inverse transpose of m's upper 3x3,
    /// normalised. A singular m leaves the vector's direction unchanged.
    MVector transformAsNormal(const MMatrix& m) const;

    /// Rotated by the quaternion (x, y, z, w), normalised first.
    MVector rotateBy(double qx, double qy, double qz, double qw) const;
    /// Rotated by Euler angles (radians) applied in the given order.
    MVector rotateBy(const double rotXYZ[3], MTransformationMatrix::RotationOrder order) const;
    /// Rotated by angle radians about a principal axis; kWaxis leaves it unchanged.
    MVector rotateBy(Axis axis, double angle) const;
    MVector rotateBy(const MQuaternion& q) const;
    MVector rotateBy(const MEulerRotation& e) const;
    /// The shortest-arc rotation taking this direction to target's.
    MQuaternion rotateTo(const MVector& target) const;

    static const MVector zero;
    static const MVector one;
    static const MVector xAxis;
    static const MVector yAxis;
    static const MVector zAxis;
    static const MVector xNegAxis;
    static const MVector yNegAxis;
    static const MVector zNegAxis;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

/// Scalar times vector, one overload per arithmetic type so that no call is ambiguous.
inline MVector operator*(double s, const MVector& v) {
    return v * s;
}
inline MVector operator*(float s, const MVector& v) {
    return v * double(s);
}
inline MVector operator*(int s, const MVector& v) {
    return v * double(s);
}
inline MVector operator*(unsigned int s, const MVector& v) {
    return v * double(s);
}
inline MVector operator*(short s, const MVector& v) {
    return v * double(s);
}
inline MVector operator*(unsigned short s, const MVector& v) {
    return v * double(s);
}
/// M × v in the column-vector convention (uses the transpose of what v × M uses).
OPENMAYA_EXPORT MVector operator*(const MMatrix& m, const MVector& v);
/// "[x, y, z]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MVector& v);
