// Matrix arithmetic for the trail geometry.
#include <trail/logic/TrailMath.h>

#include <algorithm>
#include <cmath>

namespace kt::trail {

Matrix4 identityMatrix() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            double sum = 0.0;
            for (int i = 0; i < 4; ++i) sum += a[row * 4 + i] * b[i * 4 + col];
            r[row * 4 + col] = sum;
        }
    return r;
}

Vec3 translationOf(const Matrix4& m) { return {m[12], m[13], m[14]}; }

Matrix4 withTranslation(Matrix4 m, const Vec3& t) {
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    return m;
}

Matrix4 inverseOrIdentity(const Matrix4& m) {
    // Gauss-Jordan with partial pivoting on [m | I].
    std::array<std::array<double, 8>, 4> a{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[r * 4 + c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        const double p = a[pivot][col];
        if (!(std::fabs(p) > 1e-300) || !std::isfinite(p)) return identityMatrix();
        std::swap(a[col], a[pivot]);
        for (double& v : a[col]) v /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = a[r][col];
            if (f == 0.0) continue;
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    Matrix4 inv{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) inv[r * 4 + c] = a[r][c + 4];
    return inv;
}

void Box::expand(const Vec3& p) {
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

}  // namespace kt::trail
