// 4x4 double-precision matrix in the row-vector convention: a point p maps to p × M and the
// translation is the last row. The entries are public, as `matrix[row][column]`.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <iosfwd>

#define MMatrix_kTol 1.0e-10

class OPENMAYA_EXPORT MMatrix {
  public:
    /// The identity.
    constexpr MMatrix() = default;
    MMatrix(const MMatrix&) = default;
    MMatrix(const double m[4][4]);
    /// Widened from single precision.
    MMatrix(const float m[4][4]);
    MMatrix& operator=(const MMatrix&) = default;

    /// Entry access; indices above 3 are the caller's fault, as with the public array.
    double operator()(unsigned int row, unsigned int col) const { return matrix[row][col]; }
    double& operator()(unsigned int row, unsigned int col) { return matrix[row][col]; }
    /// Row access: m[row][col].
    const double* operator[](unsigned int row) const { return matrix[row]; }
    double* operator[](unsigned int row) { return matrix[row]; }
    MStatus get(double dest[4][4]) const;
    /// Narrowed to single precision.
    MStatus get(float dest[4][4]) const;

    /// The transposed matrix.
    MMatrix transpose() const;
    /// Resets to the identity.
    MMatrix& setToIdentity();
    /// this = left × right; either operand may be this matrix.
    MMatrix& setToProduct(const MMatrix& left, const MMatrix& right);

    MMatrix operator+(const MMatrix& m) const;
    MMatrix& operator+=(const MMatrix& m);
    MMatrix operator-(const MMatrix& m) const;
    MMatrix& operator-=(const MMatrix& m);
    /// this × m: this applies first.
    MMatrix operator*(const MMatrix& m) const;
    MMatrix& operator*=(const MMatrix& m);
    MMatrix operator*(double s) const;
    MMatrix& operator*=(double s);
    /// Exact entry-wise equality.
    bool operator==(const MMatrix& m) const;
    bool operator!=(const MMatrix& m) const { return !(*this == m); }

    /// The inverse; a singular matrix (see isSingular) has none and gives the identity, so
    /// no infinities or NaNs leak into callers.
    MMatrix inverse() const;
    /// Transposed cofactors: this × adjoint() = det4x4() × identity.
    MMatrix adjoint() const;
    /// This matrix with its last column (the projective part) reset to (0, 0, 0, 1).
    MMatrix homogenize() const;
    double det4x4() const;
    /// Determinant of the upper-left 3x3 block.
    double det3x3() const;
    /// True when every entry differs by at most tolerance.
    bool isEquivalent(const MMatrix& m, double tolerance = MMatrix_kTol) const;
    /// True when elimination meets a pivot at round-off level relative to the largest entry.
    bool isSingular() const;

    static const MMatrix identity;

    double matrix[4][4] = {
        {1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};
};

/// Every entry scaled by s.
OPENMAYA_EXPORT MMatrix operator*(double s, const MMatrix& m);
/// "[[a, b, c, d], [e, f, g, h], [i, j, k, l], [m, n, o, p]]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MMatrix& m);
