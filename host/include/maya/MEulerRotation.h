// Rotation as three angles in radians about X, Y and Z, applied in `order`: with kXYZ a row
// vector is turned about X first, so asMatrix() = Rx × Ry × Rz.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>
#include <iosfwd>

#define kEulerRotationEpsilon 1.0e-10

class OPENMAYA_EXPORT MEulerRotation {
  public:
    enum RotationOrder { kXYZ, kYZX, kZXY, kXZY, kYXZ, kZYX };

    /// No rotation, XYZ order.
    constexpr MEulerRotation() = default;
    constexpr MEulerRotation(double xx, double yy, double zz, RotationOrder ord = kXYZ)
        : x(xx), y(yy), z(zz), order(ord) {}
    MEulerRotation(const MVector& v, RotationOrder ord = kXYZ)
        : x(v.x), y(v.y), z(v.z), order(ord) {}
    MEulerRotation(const MEulerRotation&) = default;
    MEulerRotation& operator=(const MEulerRotation&) = default;
    /// The quaternion's rotation in this rotation's order.
    MEulerRotation& operator=(const MQuaternion& q);
    /// The rotation of the matrix (rows scaled to unit length) in this rotation's order.
    MEulerRotation& operator=(const MMatrix& m);
    /// Takes the angles; the order stays.
    MEulerRotation& operator=(const MVector& v);
    MEulerRotation& setValue(const MVector& v, RotationOrder ord = kXYZ);
    MEulerRotation& setValue(double xx, double yy, double zz, RotationOrder ord = kXYZ);

    /// The rotation as a matrix (no translation) or as a unit quaternion.
    MMatrix asMatrix() const;
    MQuaternion asQuaternion() const;
    /// The three angles as a vector.
    MVector asVector() const { return {x, y, z}; }

    /// Angle i: 0 x, 1 y, 2 z; a larger index reads z.
    double operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : z; }
    double& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : z; }

    /// Angle-wise sum and difference; e is first reordered to this order when they differ.
    MEulerRotation operator+(const MEulerRotation& e) const;
    MEulerRotation& operator+=(const MEulerRotation& e);
    MEulerRotation operator-(const MEulerRotation& e) const;
    MEulerRotation& operator-=(const MEulerRotation& e);
    /// Negated angles, same order (not the inverse; see inverse()).
    MEulerRotation operator-() const;
    /// Composition, this rotation first, expressed in this order.
    MEulerRotation operator*(const MEulerRotation& e) const;
    MEulerRotation operator*(const MQuaternion& q) const;
    MEulerRotation& operator*=(const MEulerRotation& e);
    MEulerRotation& operator*=(const MQuaternion& q);
    /// Angles scaled by s.
    MEulerRotation operator*(double s) const;
    MEulerRotation& operator*=(double s);
    /// Exact equality of angles and order.
    bool operator==(const MEulerRotation& e) const;
    bool operator!=(const MEulerRotation& e) const { return !(*this == e); }
    /// Same order and every angle within tolerance.
    bool isEquivalent(const MEulerRotation& e, double tolerance = kEulerRotationEpsilon) const;
    bool isZero(double tolerance = kEulerRotationEpsilon) const;

    /// Turns by angle radians about an axis of the parent frame (applied after this
    /// rotation), keeping the angles continuous with their current values.
    MEulerRotation& incrementalRotateBy(const MVector& axis, double angle);
    /// The reverse rotation: negated angles in the reversed order (exact).
    MEulerRotation inverse() const;
    MEulerRotation& invertIt();
    /// The same rotation in another order, the solution closest to the current angles.
    MEulerRotation reorder(RotationOrder ord) const;
    MEulerRotation& reorderIt(RotationOrder ord);
    /// Each angle wrapped into [-π, π].
    MEulerRotation bound() const;
    MEulerRotation& boundIt(const MEulerRotation& src);
    MEulerRotation& boundIt();
    /// The other angle triple of the same rotation and order (first and third axes + π,
    /// second π − angle), wrapped into [-π, π].
    MEulerRotation alternateSolution() const;
    MEulerRotation& setToAlternateSolution(const MEulerRotation& src);
    MEulerRotation& setToAlternateSolution();
    /// The solution of this rotation, in this order, whose angles are nearest dst's,
    /// allowing full turns and the alternate solution.
    MEulerRotation closestSolution(const MEulerRotation& dst) const;
    MEulerRotation& setToClosestSolution(const MEulerRotation& src, const MEulerRotation& dst);
    MEulerRotation& setToClosestSolution(const MEulerRotation& dst);
    /// Each angle moved by whole turns to lie within π of dst's.
    MEulerRotation closestCut(const MEulerRotation& dst) const;
    MEulerRotation& setToClosestCut(const MEulerRotation& src, const MEulerRotation& dst);
    MEulerRotation& setToClosestCut(const MEulerRotation& dst);

    /// The rotation of m (rows scaled to unit length) as angles in order ord; the middle
    /// angle lies in [-π/2, π/2].
    static MEulerRotation decompose(const MMatrix& m, RotationOrder ord);

    static const MEulerRotation identity;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    RotationOrder order = kXYZ;
};

/// Angles scaled by s.
OPENMAYA_EXPORT MEulerRotation operator*(double s, const MEulerRotation& e);
/// "[x, y, z] kXYZ".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MEulerRotation& e);
