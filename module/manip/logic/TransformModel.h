// A small model of the package's transform arithmetic for the manipulator's formulas: points
// and vectors, 4 × 4 matrices in the row-vector convention (p × M, translation in the last
// row), Euler rotations in the six orders, and a transformation held as its components
// (translation, rotation with its order, scale, shear, rotate pivot and its translation,
// rotate axis) that decomposes from and composes to a matrix.
#pragma once

#include <array>

namespace kt::manip {

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator*(const Vec3& a, double s);
double dot(const Vec3& a, const Vec3& b);
double length(const Vec3& a);

struct Mat4 {
    std::array<std::array<double, 4>, 4> m{};
    static Mat4 identity();
    /// A matrix holding only a translation.
    static Mat4 translation(const Vec3& t);
    Vec3 translationRow() const { return {m[3][0], m[3][1], m[3][2]}; }
    Mat4 withTranslation(const Vec3& t) const;
};
/// a × b: a point mapped by the product is mapped by a, then by b.
Mat4 operator*(const Mat4& a, const Mat4& b);
/// The inverse; the identity for a singular matrix.
Mat4 inverse(const Mat4& a);
/// The transpose of the upper 3 × 3 with no translation: the inverse of a pure rotation.
Mat4 rotationInverse(const Mat4& rotation);
/// A point with translation, p × M.
Vec3 transformPoint(const Vec3& p, const Mat4& m);
/// A vector without translation, v ⊗ M.
Vec3 transformVector(const Vec3& v, const Mat4& m);

/// The package's Euler orders, in its Euler-rotation numbering; the transformation-matrix
/// enumeration numbers the same orders from one.
enum class RotationOrder { XYZ = 0, YZX, ZXY, XZY, YXZ, ZYX };
inline int transformationOrder(RotationOrder order) { return static_cast<int>(order) + 1; }
inline RotationOrder fromTransformationOrder(int value) { return static_cast<RotationOrder>(value - 1); }

struct Euler {
    double x = 0.0, y = 0.0, z = 0.0;  // radians
    RotationOrder order = RotationOrder::XYZ;
};
/// The rotation matrix: with XYZ a row vector turns about X first (Rx × Ry × Rz).
Mat4 asMatrix(const Euler& e);
/// The rotation of m (rows scaled to unit length) as angles in `order`.
Euler eulerOf(const Mat4& m, RotationOrder order = RotationOrder::XYZ);
/// The solution of e's rotation in e's order nearest `near`'s angles (whole turns and the
/// alternate triple allowed).
Euler closestSolution(const Euler& e, const Euler& near);
/// The same rotation in another order, the solution nearest the current angles.
Euler reorder(const Euler& e, RotationOrder order);

/// A transformation as its components, composed as
///   [Sh-scaled S] [Rp]⁻¹ [Ra] [R] [Rp] [Rt] [T]
/// (the scale pivots are not modelled: the formulas never read them).
struct Transformation {
    Vec3 translate;
    Euler rotation;
    Vec3 scale{1.0, 1.0, 1.0};
    Vec3 shear;  // xy, xz, yz
    Vec3 rotatePivot, rotatePivotTranslation;
    Mat4 rotateAxis = Mat4::identity();

    /// Decomposes m into translation, XYZ rotation, scale and shear (no pivots, no rotate
    /// axis); a negative determinant shows as a negative x scale.
    static Transformation fromMatrix(const Mat4& m);
    Mat4 asMatrix() const;
    /// Turns the rotation further by `turn` about the parent's axes (R × turn), keeping the
    /// angles continuous and the order.
    Transformation& rotateBy(const Mat4& turn);
    /// Re-expresses the rotation in another order.
    Transformation& reorderRotation(RotationOrder order);
};

}  // namespace kt::manip
