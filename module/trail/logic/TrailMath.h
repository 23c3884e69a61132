// The small amount of geometry the trail needs, without the host: double points and 4 x 4
// matrices in the row-vector convention (p' = p x M, translation in the last row), the
// single-precision vertex and colour records the viewport draws from, and a bounding box.
#pragma once

#include <array>
#include <cstddef>

namespace kt::trail {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

/// A vertex as the viewport's vertex arrays take it (three packed floats).
struct Float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

/// A vertex colour as the viewport's colour arrays take it (four packed floats).
struct ColorRGBA {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

static_assert(sizeof(Float3) == 3 * sizeof(float), "vertex arrays need packed floats");
static_assert(sizeof(ColorRGBA) == 4 * sizeof(float), "colour arrays need packed floats");

inline Float3 toFloat3(const Vec3& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}
inline Vec3 toVec3(const Float3& p) { return {p.x, p.y, p.z}; }

/// Row-major 4x4 matrix: element (row, col) at [row * 4 + col].
using Matrix4 = std::array<double, 16>;

/// The identity matrix.
Matrix4 identityMatrix();
/// a x b.
Matrix4 multiply(const Matrix4& a, const Matrix4& b);
/// p x M for the point (p, 1); the matrices the trail meets are affine, so w stays 1.
inline Vec3 transformPoint(const Vec3& p, const Matrix4& m) {
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
            p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}
/// v x M without the translation (a direction or an offset).
inline Vec3 transformVector(const Vec3& v, const Matrix4& m) {
    return {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
            v.x * m[2] + v.y * m[6] + v.z * m[10]};
}
/// The last row.
Vec3 translationOf(const Matrix4& m);
/// m with its last row's first three entries replaced by t.
Matrix4 withTranslation(Matrix4 m, const Vec3& t);
/// The inverse of m, or the identity when m has none (a zero scale somewhere above).
Matrix4 inverseOrIdentity(const Matrix4& m);

/// An axis-aligned box that starts empty and grows to hold every point it is given.
struct Box {
    bool empty = true;
    Vec3 min;
    Vec3 max;

    void expand(const Vec3& p);
};

}  // namespace kt::trail
