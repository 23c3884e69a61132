// Row-major 4x4 kernels behind MMatrix and MFloatMatrix. They work on plain double arrays so
// both API matrices share one tested implementation (the float matrix widens to double).
#pragma once

namespace kthost::math {

using Matrix4 = double[4][4];

/// Writes the identity into m.
void setIdentity(Matrix4& m);
/// out = a × b; out may alias either operand.
void multiply(const Matrix4& a, const Matrix4& b, Matrix4& out);
/// out = mᵀ; out may alias m.
void transpose(const Matrix4& m, Matrix4& out);
/// Determinant of the upper-left 3x3 block.
double det3x3(const Matrix4& m);
double det4x4(const Matrix4& m);
/// Classical adjugate (transposed cofactors): m × adjoint(m) = det(m) × I. out may alias m.
void adjoint(const Matrix4& m, Matrix4& out);
/// Gauss-Jordan inverse with partial pivoting. A pivot no larger than `relativeTolerance`
/// times the largest entry of m counts as zero: then m is singular, false is returned and
/// out is left untouched. out may alias m.
bool invert(const Matrix4& m, Matrix4& out, double relativeTolerance);
/// True when invert() with the same tolerance would fail.
bool isSingular(const Matrix4& m, double relativeTolerance);
/// True when every pair of entries differs by at most tolerance.
bool isEquivalent(const Matrix4& a, const Matrix4& b, double tolerance);

}  // namespace kthost::math
