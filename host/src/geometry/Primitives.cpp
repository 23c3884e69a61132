#include "geometry/Primitives.h"

#include <algorithm>
#include <cmath>

namespace kthost::geometry {

namespace {

constexpr double kPi = 3.14159265358979323846;

int clampDivisions(int n, int minimum) {
    return std::clamp(n, minimum, kMaxSubdivisions);
}

double clampSize(double s) {
    return std::isfinite(s) ? std::max(s, 0.0) : 1.0;
}

struct Builder {
    PrimitiveMesh mesh;

    int point(double x, double y, double z) {
        mesh.points.push_back({x, y, z});
        return static_cast<int>(mesh.points.size()) - 1;
    }
    int uv(double u, double v) {
        mesh.u.push_back(static_cast<float>(u));
        mesh.v.push_back(static_cast<float>(v));
        return static_cast<int>(mesh.u.size()) - 1;
    }
    void face(std::initializer_list<int> vertices, std::initializer_list<int> uvs) {
        mesh.counts.push_back(static_cast<int>(vertices.size()));
        mesh.connects.insert(mesh.connects.end(), vertices);
        mesh.uvIds.insert(mesh.uvIds.end(), uvs);
    }
};

// Position along one of the four faces the cube's rows wrap over: front (z = d/2, rising),
// top (y = h/2, going back), back (z = −d/2, falling), bottom (y = −h/2, coming forward).
struct WrapRow {
    double y, z, v;
};

WrapRow wrapRow(int r, int sy, int sz, double h, double d) {
    const double hy = h / 2, hz = d / 2;
    if (r <= sy) return {-hy + h * r / sy, hz, 0.25 * r / sy};
    r -= sy;
    if (r <= sz) return {hy, hz - d * r / sz, 0.25 + 0.25 * r / sz};
    r -= sz;
    if (r <= sy) return {hy - h * r / sy, -hz, 0.5 + 0.25 * r / sy};
    r -= sy;
    return {-hy, -hz + d * r / sz, 0.75 + 0.25 * r / sz};
}

}  // namespace

PrimitiveMesh buildCube(const CubeParams& p) {
    const int sx = clampDivisions(p.subdivisionsX, 1), sy = clampDivisions(p.subdivisionsY, 1),
              sz = clampDivisions(p.subdivisionsZ, 1);
    const double w = clampSize(p.width), h = clampSize(p.height), d = clampSize(p.depth);
    const int rows = 2 * sy + 2 * sz;  // closed wrap; row `rows` is row 0 again
    Builder b;
    for (int r = 0; r < rows; ++r) {
        const WrapRow row = wrapRow(r, sy, sz, h, d);
        for (int c = 0; c <= sx; ++c) b.point(-w / 2 + w * c / sx, row.y, row.z);
    }
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= sx; ++c) b.uv(0.375 + 0.25 * c / sx, wrapRow(r, sy, sz, h, d).v);
    auto wrapVertex = [&](int r, int c) { return (r % rows) * (sx + 1) + c; };
    auto wrapUv = [&](int r, int c) { return r * (sx + 1) + c; };

    // A side face point at depth step k (0 front … sz back) and height step j (0 … sy):
    // its border lies on the wrap's first or last column, its inside is new.
    auto sideVertices = [&](int column, double x) {
        std::vector<int> inner((sz + 1) * (sy + 1), -1);
        for (int k = 1; k < sz; ++k)
            for (int j = 1; j < sy; ++j)
                inner[k * (sy + 1) + j] = b.point(x, -h / 2 + h * j / sy, d / 2 - d * k / sz);
        return [=](int k, int j) {
            if (k == 0) return wrapVertex(j, column);
            if (j == sy) return wrapVertex(sy + k, column);
            if (k == sz) return wrapVertex(2 * sy + sz - j, column);
            if (j == 0) return wrapVertex(2 * sy + 2 * sz - k, column);
            return inner[k * (sy + 1) + j];
        };
    };
    auto sideUvs = [&](int column, double u0, double du) {
        std::vector<int> added((sz + 1) * (sy + 1), -1);
        for (int k = 1; k <= sz; ++k)
            for (int j = 0; j <= sy; ++j)
                added[k * (sy + 1) + j] = b.uv(u0 + du * k / sz, 0.25 * j / sy);
        return [=](int k, int j) { return k == 0 ? wrapUv(j, column) : added[k * (sy + 1) + j]; };
    };
    const auto right = sideVertices(sx, w / 2);
    const auto left = sideVertices(0, -w / 2);
    const auto rightUv = sideUvs(sx, 0.625, 0.25);
    const auto leftUv = sideUvs(0, 0.375, -0.25);

    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < sx; ++c)
            b.face({wrapVertex(r, c), wrapVertex(r, c + 1), wrapVertex(r + 1, c + 1),
                    wrapVertex(r + 1, c)},
                   {wrapUv(r, c), wrapUv(r, c + 1), wrapUv(r + 1, c + 1), wrapUv(r + 1, c)});
    for (int j = 0; j < sy; ++j)
        for (int k = 0; k < sz; ++k)
            b.face({right(k, j), right(k + 1, j), right(k + 1, j + 1), right(k, j + 1)},
                   {rightUv(k, j), rightUv(k + 1, j), rightUv(k + 1, j + 1), rightUv(k, j + 1)});
    for (int j = 0; j < sy; ++j)
        for (int k = 0; k < sz; ++k)
            b.face({left(k + 1, j), left(k, j), left(k, j + 1), left(k + 1, j + 1)},
                   {leftUv(k + 1, j), leftUv(k, j), leftUv(k, j + 1), leftUv(k + 1, j + 1)});
    return b.mesh;
}

PrimitiveMesh buildPlane(const PlaneParams& p) {
    const int sx = clampDivisions(p.subdivisionsX, 1), sy = clampDivisions(p.subdivisionsY, 1);
    const double w = clampSize(p.width), h = clampSize(p.height);
    Builder b;
    for (int r = 0; r <= sy; ++r)
        for (int c = 0; c <= sx; ++c) {
            b.point(-w / 2 + w * c / sx, 0.0, h / 2 - h * r / sy);
            b.uv(static_cast<double>(c) / sx, static_cast<double>(r) / sy);
        }
    auto at = [&](int r, int c) { return r * (sx + 1) + c; };
    for (int r = 0; r < sy; ++r)
        for (int c = 0; c < sx; ++c) {
            const int q[4] = {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)};
            b.face({q[0], q[1], q[2], q[3]}, {q[0], q[1], q[2], q[3]});
        }
    return b.mesh;
}

namespace {

// Angle of longitude step i: the first point sits one step past +X, turning toward −Z.
double longitude(int i, int steps) {
    return 2.0 * kPi * (i + 1) / steps;
}

}  // namespace

PrimitiveMesh buildSphere(const SphereParams& p) {
    const int sx = clampDivisions(p.subdivisionsAxis, 3),
              sy = clampDivisions(p.subdivisionsHeight, 2);
    const double radius = clampSize(p.radius);
    Builder b;
    for (int j = 1; j < sy; ++j) {
        const double phi = -kPi / 2 + kPi * j / sy;
        for (int i = 0; i < sx; ++i) {
            const double theta = longitude(i, sx);
            b.point(radius * std::cos(phi) * std::cos(theta), radius * std::sin(phi),
                    -radius * std::cos(phi) * std::sin(theta));
        }
    }
    const int south = b.point(0.0, -radius, 0.0);
    const int north = b.point(0.0, radius, 0.0);
    for (int j = 1; j < sy; ++j)
        for (int i = 0; i <= sx; ++i)
            b.uv(static_cast<double>(i) / sx, static_cast<double>(j) / sy);
    std::vector<int> southUv, northUv;
    for (int i = 0; i < sx; ++i) southUv.push_back(b.uv((i + 0.5) / sx, 0.0));
    for (int i = 0; i < sx; ++i) northUv.push_back(b.uv((i + 0.5) / sx, 1.0));

    auto vertex = [&](int j, int i) { return (j - 1) * sx + i % sx; };
    auto uv = [&](int j, int i) { return (j - 1) * (sx + 1) + i; };
    for (int j = 1; j + 1 < sy; ++j)
        for (int i = 0; i < sx; ++i)
            b.face({vertex(j, i), vertex(j, i + 1), vertex(j + 1, i + 1), vertex(j + 1, i)},
                   {uv(j, i), uv(j, i + 1), uv(j + 1, i + 1), uv(j + 1, i)});
    for (int i = 0; i < sx; ++i)
        b.face({vertex(1, i + 1), vertex(1, i), south}, {uv(1, i + 1), uv(1, i), southUv[i]});
    for (int i = 0; i < sx; ++i)
        b.face({vertex(sy - 1, i), vertex(sy - 1, i + 1), north},
               {uv(sy - 1, i), uv(sy - 1, i + 1), northUv[i]});
    return b.mesh;
}

PrimitiveMesh buildCylinder(const CylinderParams& p) {
    const int sx = clampDivisions(p.subdivisionsAxis, 3),
              sy = clampDivisions(p.subdivisionsHeight, 1),
              sz = clampDivisions(p.subdivisionsCaps, 1);
    const double radius = clampSize(p.radius), height = clampSize(p.height);
    Builder b;
    auto ringPoint = [&](int i, double r, double y) {
        const double theta = longitude(i, sx);
        return b.point(r * std::cos(theta), y, -r * std::sin(theta));
    };
    for (int j = 0; j <= sy; ++j)
        for (int i = 0; i < sx; ++i) ringPoint(i, radius, -height / 2 + height * j / sy);
    // Cap ring k (1 … sz − 1) lies at radius r·(sz − k)/sz; ring 0 is the side's rim.
    auto capRings = [&](double y) {
        const int first = static_cast<int>(b.mesh.points.size());
        for (int k = 1; k < sz; ++k)
            for (int i = 0; i < sx; ++i) ringPoint(i, radius * (sz - k) / sz, y);
        return first;
    };
    const int bottomRings = capRings(-height / 2), topRings = capRings(height / 2);
    const int bottomCentre = b.point(0.0, -height / 2, 0.0);
    const int topCentre = b.point(0.0, height / 2, 0.0);

    // Sides in the band v 0.3125 … 0.6875; each cap a disc of radius 0.15625 below it.
    for (int j = 0; j <= sy; ++j)
        for (int i = 0; i <= sx; ++i) b.uv(static_cast<double>(i) / sx, 0.3125 + 0.375 * j / sy);
    auto capUvs = [&](double cu) {
        const int first = static_cast<int>(b.mesh.u.size());
        for (int k = 0; k < sz; ++k)
            for (int i = 0; i < sx; ++i) {
                const double theta = longitude(i, sx), r = 0.15625 * (sz - k) / sz;
                b.uv(cu + r * std::cos(theta), 0.15625 - r * std::sin(theta));
            }
        b.uv(cu, 0.15625);
        return first;
    };
    const int bottomUv = capUvs(0.25), topUv = capUvs(0.75);

    auto side = [&](int j, int i) { return j * sx + i % sx; };
    auto sideUv = [&](int j, int i) { return j * (sx + 1) + i; };
    for (int j = 0; j < sy; ++j)
        for (int i = 0; i < sx; ++i)
            b.face({side(j, i), side(j, i + 1), side(j + 1, i + 1), side(j + 1, i)},
                   {sideUv(j, i), sideUv(j, i + 1), sideUv(j + 1, i + 1), sideUv(j + 1, i)});
    // Cap ring k's vertex i; ring sz is the centre.
    auto cap = [&](int rim, int rings, int centre, int k, int i) {
        if (k == 0) return side(rim, i);
        if (k == sz) return centre;
        return rings + (k - 1) * sx + i % sx;
    };
    auto capUv = [&](int first, int k, int i) {
        return k == sz ? first + sz * sx : first + k * sx + i % sx;
    };
    auto capFaces = [&](int rim, int rings, int centre, int uvFirst, bool facingUp) {
        for (int k = 0; k < sz; ++k)
            for (int i = 0; i < sx; ++i) {
                int v[4] = {cap(rim, rings, centre, k, i), cap(rim, rings, centre, k, i + 1),
                            cap(rim, rings, centre, k + 1, i + 1),
                            cap(rim, rings, centre, k + 1, i)};
                int t[4] = {capUv(uvFirst, k, i), capUv(uvFirst, k, i + 1),
                            capUv(uvFirst, k + 1, i + 1), capUv(uvFirst, k + 1, i)};
                if (!facingUp) {
                    std::swap(v[0], v[1]);
                    std::swap(v[2], v[3]);
                    std::swap(t[0], t[1]);
                    std::swap(t[2], t[3]);
                }
                if (k + 1 == sz)  // the innermost ring meets the centre in triangles
                    b.face({v[0], v[1], facingUp ? v[2] : v[3]},
                           {t[0], t[1], facingUp ? t[2] : t[3]});
                else
                    b.face({v[0], v[1], v[2], v[3]}, {t[0], t[1], t[2], t[3]});
            }
    };
    capFaces(0, bottomRings, bottomCentre, bottomUv, false);
    capFaces(sy, topRings, topCentre, topUv, true);
    return b.mesh;
}

void alignToAxis(PrimitiveMesh& mesh, const std::array<double, 3>& axis) {
    const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (!(len > 0) || !std::isfinite(len)) return;
    const double ax = axis[0] / len, ay = axis[1] / len, az = axis[2] / len;
    if (ay > 1.0 - 1e-15) return;
    double rot[3][3];
    if (ay < -1.0 + 1e-15) {
        // Upside down: a half turn about X.
        const double flip[3][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
        std::copy(&flip[0][0], &flip[0][0] + 9, &rot[0][0]);
    } else {
        // The shortest turn taking +Y to the axis (Rodrigues, about Y × axis).
        const double kx = az, kz = -ax;  // Y × a, unnormalised; |k| = sin
        const double c = ay, s2 = kx * kx + kz * kz;
        const double f = (1 - c) / s2;
        const double m[3][3] = {
            {c + kx * kx * f, -kz, kx * kz * f}, {kz, c, -kx}, {kx * kz * f, kx, c + kz * kz * f}};
        std::copy(&m[0][0], &m[0][0] + 9, &rot[0][0]);
    }
    for (auto& p : mesh.points) {
        const double x = p[0], y = p[1], z = p[2];
        p = {rot[0][0] * x + rot[0][1] * y + rot[0][2] * z,
             rot[1][0] * x + rot[1][1] * y + rot[1][2] * z,
             rot[2][0] * x + rot[2][1] * y + rot[2][2] * z};
    }
}

}  // namespace kthost::geometry
