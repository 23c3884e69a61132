#include "foundation/math/Rotation.h"

#include <cmath>

namespace kthost::math {

AxisOrder axisOrder(int order) {
    switch (order) {
        case 1:
            return {{1, 2, 0}, false};  // YZX
        case 2:
            return {{2, 0, 1}, false};  // ZXY
        case 3:
            return {{0, 2, 1}, true};  // XZY
        case 4:
            return {{1, 0, 2}, true};  // YXZ
        case 5:
            return {{2, 1, 0}, true};  // ZYX
        default:
            return {{0, 1, 2}, false};
    }
}

void axisRotation(int axis, double angle, Matrix3& out) {
    const double c = std::cos(angle), s = std::sin(angle);
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) out[r][col] = r == col ? 1.0 : 0.0;
    // The axis after `axis` turns towards the one after that (X: Y towards Z).
    out[u][u] = c;
    out[u][v] = s;
    out[v][u] = -s;
    out[v][v] = c;
}

void eulerToMatrix(const double angles[3], int order, Matrix3& out) {
    const AxisOrder ord = axisOrder(order);
    Matrix3 result, step, product;
    axisRotation(ord.axis[0], angles[ord.axis[0]], result);
    for (int n = 1; n < 3; ++n) {
        axisRotation(ord.axis[n], angles[ord.axis[n]], step);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                product[r][c] = result[r][0] * step[0][c] + result[r][1] * step[1][c] +
                                result[r][2] * step[2][c];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) result[r][c] = product[r][c];
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = result[r][c];
}

void matrixToEuler(const Matrix3& r, int order, double angles[3]) {
    // Relabel the axes so the order reads X, Y, Z. An odd relabelling is a reflection, which
    // turns every rotation into one by the opposite angle.
    const AxisOrder ord = axisOrder(order);
    auto m = [&](int row, int col) { return r[ord.axis[row]][ord.axis[col]]; };
    // With R = Rx(a) Ry(b) Rz(c): row 0 = (cb cc, cb sc, -sb), m12 = sa cb, m22 = ca cb.
    const double a = std::atan2(m(1, 2), m(2, 2));
    const double b = std::atan2(-m(0, 2), std::hypot(m(0, 0), m(0, 1)));
    // The third angle is solved with the first already fixed, so near gimbal lock, where a
    // is poorly determined, c still makes the product exact.
    const double sa = std::sin(a), ca = std::cos(a);
    const double c = std::atan2(sa * m(2, 0) - ca * m(1, 0), ca * m(1, 1) - sa * m(2, 1));
    const double sign = ord.odd ? -1.0 : 1.0;
    angles[ord.axis[0]] = sign * a;
    angles[ord.axis[1]] = sign * b;
    angles[ord.axis[2]] = sign * c;
}

void quaternionToMatrix(const double q[4], Matrix3& out) {
    const double norm2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    const double s = norm2 > 0.0 ? 2.0 / norm2 : 0.0;
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    // The transpose of the usual column-vector matrix.
    out[0][0] = 1.0 - s * (y * y + z * z);
    out[0][1] = s * (x * y + z * w);
    out[0][2] = s * (x * z - y * w);
    out[1][0] = s * (x * y - z * w);
    out[1][1] = 1.0 - s * (x * x + z * z);
    out[1][2] = s * (y * z + x * w);
    out[2][0] = s * (x * z + y * w);
    out[2][1] = s * (y * z - x * w);
    out[2][2] = 1.0 - s * (x * x + y * y);
}

void matrixToQuaternion(const Matrix3& r, double q[4]) {
    // Shepperd's method on the column-vector matrix c = rᵀ, picking the largest of w, x, y,
    // z to divide by so no precision is lost near 180°.
    auto c = [&](int row, int col) { return r[col][row]; };
    const double trace = c(0, 0) + c(1, 1) + c(2, 2);
    double x, y, z, w;
    if (trace > 0.0) {
        const double s = 2.0 * std::sqrt(trace + 1.0);
        w = 0.25 * s;
        x = (c(2, 1) - c(1, 2)) / s;
        y = (c(0, 2) - c(2, 0)) / s;
        z = (c(1, 0) - c(0, 1)) / s;
    } else if (c(0, 0) > c(1, 1) && c(0, 0) > c(2, 2)) {
        const double s = 2.0 * std::sqrt(1.0 + c(0, 0) - c(1, 1) - c(2, 2));
        w = (c(2, 1) - c(1, 2)) / s;
        x = 0.25 * s;
        y = (c(0, 1) + c(1, 0)) / s;
        z = (c(0, 2) + c(2, 0)) / s;
    } else if (c(1, 1) > c(2, 2)) {
        const double s = 2.0 * std::sqrt(1.0 + c(1, 1) - c(0, 0) - c(2, 2));
        w = (c(0, 2) - c(2, 0)) / s;
        x = (c(0, 1) + c(1, 0)) / s;
        y = 0.25 * s;
        z = (c(1, 2) + c(2, 1)) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 + c(2, 2) - c(0, 0) - c(1, 1));
        w = (c(1, 0) - c(0, 1)) / s;
        x = (c(0, 2) + c(2, 0)) / s;
        y = (c(1, 2) + c(2, 1)) / s;
        z = 0.25 * s;
    }
    const double sign = w < 0.0 ? -1.0 : 1.0;
    const double norm = sign * std::sqrt(x * x + y * y + z * z + w * w);
    q[0] = x / norm;
    q[1] = y / norm;
    q[2] = z / norm;
    q[3] = w / norm;
}

void quaternionProduct(const double a[4], const double b[4], double out[4]) {
    // Row vectors apply a first, which is the Hamilton product b ⊗ a.
    const double x = b[3] * a[0] + a[3] * b[0] + (b[1] * a[2] - b[2] * a[1]);
    const double y = b[3] * a[1] + a[3] * b[1] + (b[2] * a[0] - b[0] * a[2]);
    const double z = b[3] * a[2] + a[3] * b[2] + (b[0] * a[1] - b[1] * a[0]);
    const double w = b[3] * a[3] - (b[0] * a[0] + b[1] * a[1] + b[2] * a[2]);
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

void normalizedRotation(const double m[4][4], Matrix3& out) {
    for (int r = 0; r < 3; ++r) {
        const double length = std::sqrt(m[r][0] * m[r][0] + m[r][1] * m[r][1] + m[r][2] * m[r][2]);
        const double scale = length > 0.0 ? 1.0 / length : 0.0;
        for (int c = 0; c < 3; ++c) out[r][c] = m[r][c] * scale;
    }
}

void embed(const Matrix3& r, double out[4][4]) {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            out[row][col] = row < 3 && col < 3 ? r[row][col] : (row == col ? 1.0 : 0.0);
}

}  // namespace kthost::math
