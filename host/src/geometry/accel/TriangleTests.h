// The per-triangle tests shared by the hierarchy and the reference loops, so both answer
// from identical arithmetic: the watertight ray test, the closest point on a triangle, the
// ordering of candidates and the merging of one polygon's duplicate crossings.
#pragma once

#include "geometry/accel/TriangleBvh.h"

#include <vector>

namespace kthost::geometry::detail {

/// The ray in the sheared frame of the watertight test, with its parameter range.
struct RayFrame {
    Vec3 origin;
    Vec3 direction;
    int kx = 0, ky = 1, kz = 2;
    double sx = 0.0, sy = 0.0, sz = 0.0;
    double tMin = 0.0;
    double tMax = 0.0;
};

/// The frame of a castable ray, or nothing for a zero or non-finite ray or an empty range.
std::optional<RayFrame> makeRayFrame(const Ray& ray, const RayOptions& options);

struct TriangleHit {
    double t;
    double bary1;
    double bary2;
};

/// Watertight ray/triangle test (both sides count); degenerate triangles and rays in the
/// triangle's plane never hit.
std::optional<TriangleHit> intersectTriangle(const RayFrame& ray, const Vec3& a, const Vec3& b,
                                             const Vec3& c);

/// The hit record of triangle `index` (of polygon `face`, its `faceTriangle`th) for a
/// successful test.
RayHit makeHit(const RayFrame& ray, int index, int face, int faceTriangle, const TriangleHit& hit);

/// Largest finite coordinate magnitude of the points (0 for none).
double coordinateScale(const std::vector<Vec3>& points);

/// Ray-parameter gap below which two hits of one polygon are one crossing: relative to the
/// mesh and origin magnitudes, far above rounding and far below any real feature.
double crossingTolerance(double meshScale, const RayFrame& ray);

/// Sorts by parameter, face, triangle and drops a hit when an earlier kept hit of the same
/// face lies within `tolerance` of it (one crossing seen through two triangles' shared edge).
void finishHits(std::vector<RayHit>& hits, double tolerance);

struct TriangleClosest {
    Vec3 point;
    double distanceSquared;
    double bary1;
    double bary2;
};

/// Closest point of triangle abc to p; a triangle without area falls back to its edges.
TriangleClosest closestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);

/// The result record of triangle `index` of `mesh`.
ClosestPoint makeClosest(const TriangleMesh& mesh, int index, const TriangleClosest& closest);

/// A closest-point candidate as the ordering sees it; triangle -1 stands for none yet.
struct Candidate {
    double distanceSquared;
    int face;
    int triangle;
};

/// Strict order of candidates: nearer first, then lower face, then lower triangle; a NaN
/// distance never wins.
bool closerThan(const Candidate& a, const Candidate& b);

bool isFinite(const Vec3& v);

}  // namespace kthost::geometry::detail
