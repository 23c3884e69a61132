// What the ray intersect node and command publish about a ray cast against a mesh, free of
// the host: the entry is the first hit the mesh's intersection call returns and the exit the
// last, each with the surface's normal, face and UV there, and the distances from the origin
// to both and between them. The host side casts the ray, hands over the hit points and
// answers the surface query at a point; everything else is decided here.
#pragma once

#include "skin/logic/Vec3.h"

#include <bitset>
#include <functional>
#include <vector>

namespace kt::skin {

/// The surface at a hit point: normal, closest face and UV.
struct SurfaceSample {
    Vec3 normal;
    int face = 0;
    double u = 0.0;
    double v = 0.0;
};

struct RayEnd {
    Vec3 position;
    SurfaceSample surface;
};

/// Every output of a cast; all zero and false when nothing was hit.
struct RayReport {
    bool entryIntersect = false;
    bool exitIntersect = false;
    RayEnd entry;
    RayEnd exit;
    double inDistance = 0.0;
    double outDistance = 0.0;
    double betweenDistance = 0.0;
};

/// True when the ray can be cast: a direction longer than 0.
bool isCastable(const Vec3& direction);

/// The unit vector along a castable direction.
Vec3 normalized(const Vec3& direction);

/// What a mesh intersection call returned: whether it reported an intersection, and its hit
/// points in ray order.
struct RayHits {
    bool intersected = false;
    std::vector<Vec3> points;
};

using IntersectFunction = std::function<RayHits(const Vec3& origin, const Vec3& unitDirection)>;
using SampleFunction = std::function<SurfaceSample(const Vec3& point)>;

/// The report for the hits of a cast from `origin`. `sample` is asked only about the entry
/// and exit points.
RayReport reportRay(const Vec3& origin, const RayHits& hits, const SampleFunction& sample);

/// Casts along the normalised direction and reports; a direction that is not castable gives
/// the all-zero report without calling `intersect`.
RayReport castRay(const Vec3& origin, const Vec3& direction, const IntersectFunction& intersect,
                  const SampleFunction& sample);

/// The query flags of the command, in the order their values are appended to an array result.
enum class RayQuery {
    entryPosition,
    entryNormal,
    entryUVCoords,
    entryClosestFaceIndex,
    exitPosition,
    exitNormal,
    exitUVCoords,
    exitClosestFaceIndex,
    inDistance,
    outDistance,
    betweenDistance,
    entryIntersect,
    exitIntersect,
    count
};

using RayQuerySet = std::bitset<static_cast<std::size_t>(RayQuery::count)>;

/// The command's result: one int, double or bool for a single single-valued flag, else an
/// array; `none` when no flag was given, which the command reports as an error.
struct RayQueryResult {
    enum class Kind { none, integer, real, boolean, array };
    Kind kind = Kind::none;
    int integer = 0;
    double real = 0.0;
    bool boolean = false;
    std::vector<double> array;
};

/// The result for the flags in `queries`, whatever order they were given in.
RayQueryResult queryResult(const RayReport& report, const RayQuerySet& queries);

}  // namespace kt::skin
