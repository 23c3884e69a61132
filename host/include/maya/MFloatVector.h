// Single-precision 3D vector, the float twin of MVector (row vector, v × M ignores the
// matrix's translation).
#pragma once

#include <maya/MFloatMatrix.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <iosfwd>

class MVector;
class MPoint;
class MFloatPoint;

#define MFloatVector_kTol 1.0e-5F

class OPENMAYA_EXPORT MFloatVector {
  public:
    enum Axis { kXaxis, kYaxis, kZaxis, kWaxis };

    /// The zero vector.
    constexpr MFloatVector() = default;
    constexpr MFloatVector(float xx, float yy, float zz = 0.0F) : x(xx), y(yy), z(zz) {}
    MFloatVector(const MFloatVector&) = default;
    /// The point's x, y, z; w is ignored.
    MFloatVector(const MFloatPoint& point);
    /// Narrowed to single precision.
    MFloatVector(const MVector& vector);
    MFloatVector(const float d[3]) : x(d[0]), y(d[1]), z(d[2]) {}
    MFloatVector(const double d[3]) : x(float(d[0])), y(float(d[1])), z(float(d[2])) {}
    MFloatVector& operator=(const MFloatVector&) = default;
    /// Narrowing assignments from double-precision values.
    MFloatVector& setCast(const MVector& vector);
    MFloatVector& setCast(const MPoint& point);
    MFloatVector& setCast(const double d[3]);

    /// Component i: 0 x, 1 y, 2 z; a larger index reads z.
    float operator()(unsigned int i) const { return (*this)[i]; }
    float operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : z; }
    float& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : z; }
    MStatus get(float dest[3]) const;

    MFloatVector operator+(const MFloatVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
    MFloatVector operator-(const MFloatVector& v) const { return {x - v.x, y - v.y, z - v.z}; }
    MFloatVector operator-() const { return {-x, -y, -z}; }
    MFloatVector& operator+=(const MFloatVector& v);
    MFloatVector& operator-=(const MFloatVector& v);
    /// Scaling by s.
    MFloatVector operator*(float s) const { return {x * s, y * s, z * s}; }
    MFloatVector operator/(float s) const { return {x / s, y / s, z / s}; }
    MFloatVector& operator*=(float s);
    MFloatVector& operator/=(float s);
    /// Dot product.
    float operator*(const MFloatVector& v) const { return x * v.x + y * v.y + z * v.z; }
    /// Cross product.
    MFloatVector operator^(const MFloatVector& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    /// v × M with the upper 3x3 of M.
    MFloatVector operator*(const MFloatMatrix& m) const;
    MFloatVector& operator*=(const MFloatMatrix& m);
    bool operator==(const MFloatVector& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const MFloatVector& v) const { return !(*this == v); }

    /// Euclidean length.
    float length() const;
    /// Unit vector in the same direction; the zero vector stays zero.
    MFloatVector normal() const;
    /// Scales to unit length; kFailure (vector unchanged) for the zero vector.
    MStatus normalize();
    /// Unsigned angle to v in radians, 0 … π; 0 when either vector is zero.
    float angle(const MFloatVector& v) const;
    bool isEquivalent(const MFloatVector& v, float tolerance = MFloatVector_kTol) const;
    bool isParallel(const MFloatVector& v, float tolerance = MFloatVector_kTol) const;
    /// × the inverse transpose of m's upper 3x3, normalised.
    MFloatVector transformAsNormal(const MFloatMatrix& m) const;

    static const MFloatVector zero;
    static const MFloatVector one;
    static const MFloatVector xAxis;
    static const MFloatVector yAxis;
    static const MFloatVector zAxis;
    static const MFloatVector xNegAxis;
    static const MFloatVector yNegAxis;
    static const MFloatVector zNegAxis;

    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
};

/// Scalar times vector, one overload per arithmetic type so that no call is ambiguous.
inline MFloatVector operator*(float s, const MFloatVector& v) {
    return v * s;
}
inline MFloatVector operator*(double s, const MFloatVector& v) {
    return v * float(s);
}
inline MFloatVector operator*(int s, const MFloatVector& v) {
    return v * float(s);
}
inline MFloatVector operator*(unsigned int s, const MFloatVector& v) {
    return v * float(s);
}
inline MFloatVector operator*(short s, const MFloatVector& v) {
    return v * float(s);
}
inline MFloatVector operator*(unsigned short s, const MFloatVector& v) {
    return v * float(s);
}
/// M × v in the column-vector convention.
OPENMAYA_EXPORT MFloatVector operator*(const MFloatMatrix& m, const MFloatVector& v);
/// "[x, y, z]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MFloatVector& v);
