// Rotation kernels shared by MEulerRotation, MQuaternion and MTransformationMatrix: Euler
// angles, quaternions (x, y, z, w) and 3x3 rotations in the row-vector convention
// (v' = v × R), on plain arrays.
#pragma once

namespace kthost::math {

using Matrix3 = double[3][3];

/// The axes (0 = X, 1 = Y, 2 = Z) an Euler order applies first, second and third; `odd` when
/// they are not a cyclic shift of X, Y, Z. `order` is an MEulerRotation::RotationOrder value.
struct AxisOrder {
    int axis[3];
    bool odd;
};
/// Order values outside 0..5 are read as XYZ.
AxisOrder axisOrder(int order);

/// Row-vector rotation by `angle` radians about one principal axis.
void axisRotation(int axis, double angle, Matrix3& out);
/// R = R(first) × R(second) × R(third): the first axis is applied first.
void eulerToMatrix(const double angles[3], int order, Matrix3& out);
/// Angles (about X, Y, Z) that rebuild the rotation r with eulerToMatrix. r must be
/// orthonormal with determinant +1. The middle angle lies in [-π/2, π/2]; at gimbal lock
/// the first angle is 0.
void matrixToEuler(const Matrix3& r, int order, double angles[3]);

/// Rotation of a quaternion; a non-unit quaternion is normalised first, zero gives identity.
void quaternionToMatrix(const double q[4], Matrix3& out);
/// Unit quaternion with w ≥ 0 of an orthonormal rotation.
void matrixToQuaternion(const Matrix3& r, double q[4]);
/// The quaternion that applies a, then b: its matrix is matrix(a) × matrix(b).
void quaternionProduct(const double a[4], const double b[4], double out[4]);

/// Rows of the upper-left 3x3 block of a 4x4 matrix, each scaled to unit length (a zero row
/// is left zero): the rotation of a matrix without shear.
void normalizedRotation(const double m[4][4], Matrix3& out);
/// Puts r in the upper-left block of a 4x4 identity.
void embed(const Matrix3& r, double out[4][4]);

}  // namespace kthost::math
