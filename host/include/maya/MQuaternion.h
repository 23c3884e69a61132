// Rotation quaternion (x, y, z, w), w the scalar part. Products follow the row-vector
// convention of the matrices: (a * b).asMatrix() == a.asMatrix() * b.asMatrix(), so a applies
// first.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>
#include <iosfwd>

class MEulerRotation;

#define kQuaternionEpsilon 1.0e-10

class OPENMAYA_EXPORT MQuaternion {
  public:
    /// The identity rotation (0, 0, 0, 1).
    constexpr MQuaternion() = default;
    constexpr MQuaternion(double xx, double yy, double zz, double ww)
        : x(xx), y(yy), z(zz), w(ww) {}
    MQuaternion(const MQuaternion&) = default;
    MQuaternion(const double q[4]) : x(q[0]), y(q[1]), z(q[2]), w(q[3]) {}
    /// The shortest-arc rotation taking a's direction to b's; opposite vectors turn π about
    /// an axis perpendicular to a; a zero vector gives the identity.
    MQuaternion(const MVector& a, const MVector& b);
    /// As above, with the angle scaled by angleFactor.
    MQuaternion(const MVector& a, const MVector& b, double angleFactor);
    /// Rotation by angle radians about axis (right-handed).
    MQuaternion(double angle, const MVector& axis);
    MQuaternion& operator=(const MQuaternion&) = default;
    /// The rotation of the matrix's upper 3x3 with each row scaled to unit length.
    MQuaternion& operator=(const MMatrix& m);
    MQuaternion& operator=(const MEulerRotation& e);

    /// The row-vector rotation matrix; a non-unit quaternion is normalised first.
    MMatrix asMatrix() const;
    /// Euler angles in XYZ order.
    MEulerRotation asEulerRotation() const;
    /// Sets a rotation by theta radians about axis; a zero axis gives the identity.
    MQuaternion& setAxisAngle(const MVector& axis, double theta);
    /// Unit axis and angle in [0, π]. False for the identity, with axis (1, 0, 0) and 0.
    bool getAxisAngle(MVector& axis, double& theta) const;
    MQuaternion& setToXAxis(double theta);
    MQuaternion& setToYAxis(double theta);
    MQuaternion& setToZAxis(double theta);
    MStatus get(double dest[4]) const;

    /// Component i: 0 x, 1 y, 2 z, 3 w; a larger index reads w.
    double operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    double& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

    /// Component-wise sum and difference.
    MQuaternion operator+(const MQuaternion& q) const;
    MQuaternion operator-(const MQuaternion& q) const;
    /// All four components negated: the same rotation.
    MQuaternion operator-() const;
    MQuaternion& negateIt();
    /// Composition: this rotation, then q.
    MQuaternion operator*(const MQuaternion& q) const;
    MQuaternion& operator*=(const MQuaternion& q);
    /// Exact component equality.
    bool operator==(const MQuaternion& q) const;
    bool operator!=(const MQuaternion& q) const { return !(*this == q); }
    /// True when every component differs by at most tolerance (q and -q are not equivalent).
    bool isEquivalent(const MQuaternion& q, double tolerance = kQuaternionEpsilon) const;

    /// All four components scaled by s.
    MQuaternion& scaleIt(double s);
    /// Unit quaternion in the same direction; the zero quaternion stays zero.
    MQuaternion normal() const;
    MQuaternion& normalizeIt();
    MQuaternion conjugate() const;
    MQuaternion& conjugateIt();
    /// conjugate / |q|²: the reverse rotation. The zero quaternion stays zero.
    MQuaternion inverse() const;
    MQuaternion& invertIt();
    /// (v̂ θ, ln |q|) for q = |q| (v̂ sin θ, cos θ); exp is its inverse.
    MQuaternion log() const;
    MQuaternion exp() const;

    static const MQuaternion identity;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

/// All four components scaled by s.
OPENMAYA_EXPORT MQuaternion operator*(double s, const MQuaternion& q);
/// Spherical interpolation from p (t = 0) to q (t = 1) along the shorter arc, with `spin`
/// extra half-turns.
OPENMAYA_EXPORT MQuaternion slerp(const MQuaternion& p, const MQuaternion& q, double t,
                                  short spin = 0);
/// "[x, y, z, w]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MQuaternion& q);
