// 4x4 single-precision matrix, the float twin of MMatrix (row vectors, translation in the last
// row). Inversion and determinants are computed in double precision.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <iosfwd>

#define MFloatMatrix_kTol 1.0e-5F

class OPENMAYA_EXPORT MFloatMatrix {
  public:
    /// The identity.
    constexpr MFloatMatrix() = default;
    MFloatMatrix(const MFloatMatrix&) = default;
    MFloatMatrix(const float m[4][4]);
    /// Narrowed from double precision.
    MFloatMatrix(const double m[4][4]);
    MFloatMatrix& operator=(const MFloatMatrix&) = default;

    /// Entry access; indices above 3 are the caller's fault, as with the public array.
    float operator()(unsigned int row, unsigned int col) const { return matrix[row][col]; }
    float& operator()(unsigned int row, unsigned int col) { return matrix[row][col]; }
    const float* operator[](unsigned int row) const { return matrix[row]; }
    float* operator[](unsigned int row) { return matrix[row]; }
    /// Copies the entries out.
    MStatus get(float dest[4][4]) const;
    /// Widened to double precision.
    MStatus get(double dest[4][4]) const;

    /// The transposed matrix.
    MFloatMatrix transpose() const;
    /// Resets to the identity.
    MFloatMatrix& setToIdentity();
    /// this = left × right; either operand may be this matrix.
    MFloatMatrix& setToProduct(const MFloatMatrix& left, const MFloatMatrix& right);

    MFloatMatrix operator+(const MFloatMatrix& m) const;
    MFloatMatrix& operator+=(const MFloatMatrix& m);
    MFloatMatrix operator-(const MFloatMatrix& m) const;
    MFloatMatrix& operator-=(const MFloatMatrix& m);
    /// this × m: this applies first.
    MFloatMatrix operator*(const MFloatMatrix& m) const;
    MFloatMatrix& operator*=(const MFloatMatrix& m);
    /// Every entry scaled by s.
    MFloatMatrix operator*(float s) const;
    MFloatMatrix& operator*=(float s);
    bool operator==(const MFloatMatrix& m) const;
    bool operator!=(const MFloatMatrix& m) const { return !(*this == m); }

    /// The inverse; a singular matrix gives the identity.
    MFloatMatrix inverse() const;
    MFloatMatrix adjoint() const;
    /// This matrix with its last column reset to (0, 0, 0, 1).
    MFloatMatrix homogenize() const;
    float det4x4() const;
    float det3x3() const;
    bool isEquivalent(const MFloatMatrix& m, float tolerance = MFloatMatrix_kTol) const;
    /// True when a pivot is at single-precision round-off level relative to the largest entry.
    bool isSingular() const;

    static const MFloatMatrix identity;

    float matrix[4][4] = {{1.0F, 0.0F, 0.0F, 0.0F},
                          {0.0F, 1.0F, 0.0F, 0.0F},
                          {0.0F, 0.0F, 1.0F, 0.0F},
                          {0.0F, 0.0F, 0.0F, 1.0F}};
};

/// Every entry scaled by s.
OPENMAYA_EXPORT MFloatMatrix operator*(float s, const MFloatMatrix& m);
/// "[[a, b, c, d], …]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MFloatMatrix& m);
