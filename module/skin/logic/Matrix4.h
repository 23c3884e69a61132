// 4 × 4 double matrices in the row-vector convention of the package: a point p maps to p × M
// and translation sits in the last row. Just what the skinning arithmetic needs.
#pragma once

#include <optional>

namespace kt::skin {

// Aligned so that none of its rows, which the skinning loop reads as 32-byte vectors, straddles
// a cache line.
struct alignas(32) Matrix4 {
    double m[4][4];

    /// The identity matrix.
    static Matrix4 identity();
};

/// The product a × b: a point mapped by it is mapped by a, then by b.
Matrix4 operator*(const Matrix4& a, const Matrix4& b);

/// The inverse of `matrix`, or nothing when it is singular or has non-finite elements.
std::optional<Matrix4> inverse(const Matrix4& matrix);

}  // namespace kt::skin
