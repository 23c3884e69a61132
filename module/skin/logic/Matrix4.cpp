#include "skin/logic/Matrix4.h"

#include <cmath>
#include <utility>

namespace kt::skin {

Matrix4 Matrix4::identity() {
    Matrix4 result{};
    for (int i = 0; i < 4; ++i) result.m[i][i] = 1.0;
    return result;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 result{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] +
                             a.m[r][3] * b.m[3][c];
    return result;
}

// Gauss-Jordan elimination with partial pivoting.
std::optional<Matrix4> inverse(const Matrix4& matrix) {
    Matrix4 work = matrix;
    Matrix4 result = Matrix4::identity();
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(work.m[r][col]) > std::fabs(work.m[pivot][col])) pivot = r;
        if (!(work.m[pivot][col] != 0.0) || !std::isfinite(work.m[pivot][col])) return std::nullopt;
        std::swap(work.m[pivot], work.m[col]);
        std::swap(result.m[pivot], result.m[col]);
        const double scale = 1.0 / work.m[col][col];
        for (int c = 0; c < 4; ++c) {
            work.m[col][c] *= scale;
            result.m[col][c] *= scale;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double factor = work.m[r][col];
            for (int c = 0; c < 4; ++c) {
                work.m[r][c] -= factor * work.m[col][c];
                result.m[r][c] -= factor * result.m[col][c];
            }
        }
    }
    for (const auto& row : result.m)
        for (double value : row)
            if (!std::isfinite(value)) return std::nullopt;
    return result;
}

}  // namespace kt::skin
