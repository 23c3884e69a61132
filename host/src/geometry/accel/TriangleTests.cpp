#include "geometry/accel/TriangleTests.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kthost::geometry::detail {
namespace {

double at(const Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
Vec3 sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 scale(const Vec3& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double maxAbs(const Vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

TriangleClosest closestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = sub(b, a);
    const double length2 = dot(ab, ab);
    double s = length2 > 0 ? dot(sub(p, a), ab) / length2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    const Vec3 point = add(a, scale(ab, s));
    const Vec3 d = sub(p, point);
    return {point, dot(d, d), s, 0.0};
}

// A triangle without area: the nearest of its three edges, barycentrics mapped back.
TriangleClosest closestOnEdges(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    TriangleClosest best = closestOnSegment(p, a, b);  // bary1 = s along ab
    TriangleClosest bc = closestOnSegment(p, b, c);
    bc = {bc.point, bc.distanceSquared, 1.0 - bc.bary1, bc.bary1};
    TriangleClosest ca = closestOnSegment(p, c, a);
    ca = {ca.point, ca.distanceSquared, 0.0, 1.0 - ca.bary1};
    if (bc.distanceSquared < best.distanceSquared) best = bc;
    if (ca.distanceSquared < best.distanceSquared) best = ca;
    return best;
}

// Region-by-region search of the triangle's Voronoi regions.
TriangleClosest closestOnFlatTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return {a, 0, 0.0, 0.0};
    const Vec3 bp = sub(p, b);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return {b, 0, 1.0, 0.0};
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        const double v = d1 / (d1 - d3);
        return {add(a, scale(ab, v)), 0, v, 0.0};
    }
    const Vec3 cp = sub(p, c);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return {c, 0, 0.0, 1.0};
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        const double w = d2 / (d2 - d6);
        return {add(a, scale(ac, w)), 0, 0.0, w};
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return {add(b, scale(sub(c, b), w)), 0, 1.0 - w, w};
    }
    const double inverse = 1.0 / (va + vb + vc);
    const double v = vb * inverse, w = vc * inverse;
    return {add(a, add(scale(ab, v), scale(ac, w))), 0, v, w};
}

}  // namespace

bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::optional<RayFrame> makeRayFrame(const Ray& ray, const RayOptions& options) {
    const Vec3& d = ray.direction;
    if (!isFinite(ray.origin) || !isFinite(d) || maxAbs(d) == 0) return std::nullopt;
    if (!(options.maxParam >= 0)) return std::nullopt;
    RayFrame frame;
    frame.origin = ray.origin;
    frame.direction = d;
    frame.tMax = options.maxParam;
    frame.tMin = options.bothDirections ? -options.maxParam : 0.0;
    const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    frame.kz = ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
    frame.kx = (frame.kz + 1) % 3;
    frame.ky = (frame.kx + 1) % 3;
    // Keeps the winding of the sheared triangle, so edge signs mean the same for every ray.
    if (at(d, frame.kz) < 0) std::swap(frame.kx, frame.ky);
    frame.sx = at(d, frame.kx) / at(d, frame.kz);
    frame.sy = at(d, frame.ky) / at(d, frame.kz);
    frame.sz = 1.0 / at(d, frame.kz);
    if (!std::isfinite(frame.sz)) return std::nullopt;
    return frame;
}

std::optional<TriangleHit> intersectTriangle(const RayFrame& ray, const Vec3& a, const Vec3& b,
                                             const Vec3& c) {
    const Vec3 pa = sub(a, ray.origin), pb = sub(b, ray.origin), pc = sub(c, ray.origin);
    const double az = at(pa, ray.kz), bz = at(pb, ray.kz), cz = at(pc, ray.kz);
    const double ax = at(pa, ray.kx) - ray.sx * az, ay = at(pa, ray.ky) - ray.sy * az;
    const double bx = at(pb, ray.kx) - ray.sx * bz, by = at(pb, ray.ky) - ray.sy * bz;
    const double cx = at(pc, ray.kx) - ray.sx * cz, cy = at(pc, ray.ky) - ray.sy * cz;
    // Edge functions; a shared edge gives exactly opposite values in its two triangles.
    const double u = cx * by - cy * bx;
    const double v = ax * cy - ay * cx;
    const double w = bx * ay - by * ax;
    if ((u < 0 || v < 0 || w < 0) && (u > 0 || v > 0 || w > 0)) return std::nullopt;
    const double det = u + v + w;
    if (det == 0) return std::nullopt;
    const double t = (u * ray.sz * az + v * ray.sz * bz + w * ray.sz * cz) / det;
    if (!(t >= ray.tMin && t <= ray.tMax)) return std::nullopt;
    return TriangleHit{t, v / det, w / det};
}

RayHit makeHit(const RayFrame& ray, int index, int face, int faceTriangle, const TriangleHit& hit) {
    RayHit out;
    out.rayParam = hit.t;
    out.point = add(ray.origin, scale(ray.direction, hit.t));
    out.face = face;
    out.faceTriangle = faceTriangle;
    out.triangle = index;
    out.bary1 = hit.bary1;
    out.bary2 = hit.bary2;
    return out;
}

double coordinateScale(const std::vector<Vec3>& points) {
    double scale = 0.0;
    for (const Vec3& p : points)
        if (isFinite(p)) scale = std::max(scale, maxAbs(p));
    return scale;
}

double crossingTolerance(double meshScale, const RayFrame& ray) {
    const double length = std::sqrt(dot(ray.direction, ray.direction));
    return 1e-9 * std::max(meshScale, maxAbs(ray.origin)) / length;
}

void finishHits(std::vector<RayHit>& hits, double tolerance) {
    std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) {
        if (a.rayParam != b.rayParam) return a.rayParam < b.rayParam;
        if (a.face != b.face) return a.face < b.face;
        return a.triangle < b.triangle;
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        bool duplicate = false;
        for (std::size_t k = kept; k > 0 && hits[i].rayParam - hits[k - 1].rayParam <= tolerance;
             --k) {
            if (hits[k - 1].face == hits[i].face) {
                duplicate = true;
                break;
            }
        }
        if (!duplicate) hits[kept++] = hits[i];
    }
    hits.resize(kept);
}

TriangleClosest closestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 n = cross(sub(b, a), sub(c, a));
    TriangleClosest result =
        dot(n, n) > 0 ? closestOnFlatTriangle(p, a, b, c) : closestOnEdges(p, a, b, c);
    if (!isFinite(result.point)) result = closestOnEdges(p, a, b, c);
    const Vec3 d = sub(p, result.point);
    result.distanceSquared = dot(d, d);
    return result;
}

ClosestPoint makeClosest(const TriangleMesh& mesh, int index, const TriangleClosest& closest) {
    const MeshTriangle& tri = mesh.triangles[static_cast<std::size_t>(index)];
    const Vec3& a = mesh.points[static_cast<std::size_t>(tri.vertex[0])];
    const Vec3& b = mesh.points[static_cast<std::size_t>(tri.vertex[1])];
    const Vec3& c = mesh.points[static_cast<std::size_t>(tri.vertex[2])];
    ClosestPoint out;
    out.point = closest.point;
    out.distance = std::sqrt(closest.distanceSquared);
    out.face = tri.face;
    out.faceTriangle = tri.faceTriangle;
    out.triangle = index;
    out.bary1 = closest.bary1;
    out.bary2 = closest.bary2;
    const Vec3 n = cross(sub(b, a), sub(c, a));
    const double length = std::sqrt(dot(n, n));
    if (length > 0 && std::isfinite(length)) out.triangleNormal = scale(n, 1.0 / length);
    return out;
}

bool closerThan(const Candidate& a, const Candidate& b) {
    if (std::isnan(a.distanceSquared)) return false;
    if (b.triangle < 0 || std::isnan(b.distanceSquared)) return true;
    if (a.distanceSquared != b.distanceSquared) return a.distanceSquared < b.distanceSquared;
    if (a.face != b.face) return a.face < b.face;
    return a.triangle < b.triangle;
}

}  // namespace kthost::geometry::detail
