#include "geometry/accel/TriangleBvh.h"

#include "geometry/accel/TriangleTests.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace kthost::geometry {
namespace {

constexpr std::size_t kLeafSize = 4;
// A median split keeps the tree balanced, so this bounds the depth for any 32-bit count.
constexpr std::size_t kStackSize = 96;

double coordinate(const Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// NaN sorts last so the median split keeps a strict weak order on any input.
double sortKey(double value) {
    return std::isnan(value) ? std::numeric_limits<double>::infinity() : value;
}

struct Bounds {
    double lo[3] = {std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
    double hi[3] = {-std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()};

    void grow(const Vec3& p) {
        for (int a = 0; a < 3; ++a) {
            const double c = coordinate(p, a);
            if (c < lo[a]) lo[a] = c;  // written so that NaN coordinates are skipped
            if (c > hi[a]) hi[a] = c;
        }
    }
    int widestAxis() const {
        int axis = 0;
        double widest = -1.0;
        for (int a = 0; a < 3; ++a) {
            const double extent = hi[a] - lo[a];
            if (extent > widest) {
                widest = extent;
                axis = a;
            }
        }
        return axis;
    }
};

double maxAbs(const Vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

}  // namespace

TriangleBvh::TriangleBvh(TriangleMesh mesh) : mesh_(std::move(mesh)) {}

std::optional<TriangleBvh> TriangleBvh::build(TriangleMesh mesh, std::string& error) {
    error = validateMesh(mesh);
    if (!error.empty()) return std::nullopt;
    if (mesh.triangles.size() >= (std::size_t{1} << 31)) {
        error = "a mesh of " + std::to_string(mesh.triangles.size()) + " triangles is too large";
        return std::nullopt;
    }
    TriangleBvh bvh(std::move(mesh));
    bvh.scale_ = detail::coordinateScale(bvh.mesh_.points);
    const std::size_t n = bvh.mesh_.triangles.size();
    if (n == 0) return bvh;

    std::vector<Vec3> centroids(n);
    for (std::size_t t = 0; t < n; ++t) {
        const MeshTriangle& tri = bvh.mesh_.triangles[t];
        const Vec3& a = bvh.mesh_.points[static_cast<std::size_t>(tri.vertex[0])];
        const Vec3& b = bvh.mesh_.points[static_cast<std::size_t>(tri.vertex[1])];
        const Vec3& c = bvh.mesh_.points[static_cast<std::size_t>(tri.vertex[2])];
        centroids[t] = {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
    }
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    bvh.nodes_.reserve(2 * (n / kLeafSize + 1));
    bvh.packed_.reserve(n);
    bvh.buildNode(order, centroids, 0, n);
    return bvh;
}

std::uint32_t TriangleBvh::buildNode(std::vector<std::uint32_t>& order,
                                     const std::vector<Vec3>& centroids, std::size_t begin,
                                     std::size_t end) {
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(Node{});
    Bounds box, centroidBox;
    for (std::size_t i = begin; i < end; ++i) {
        const MeshTriangle& tri = mesh_.triangles[order[i]];
        for (int v : tri.vertex) box.grow(mesh_.points[static_cast<std::size_t>(v)]);
        centroidBox.grow(centroids[order[i]]);
    }
    std::copy(box.lo, box.lo + 3, nodes_[index].lo);
    std::copy(box.hi, box.hi + 3, nodes_[index].hi);

    if (end - begin <= kLeafSize) {
        nodes_[index].first = static_cast<std::uint32_t>(packed_.size());
        nodes_[index].count = static_cast<std::uint32_t>(end - begin);
        for (std::size_t i = begin; i < end; ++i) {
            const MeshTriangle& tri = mesh_.triangles[order[i]];
            Packed packed;
            for (int k = 0; k < 3; ++k)
                packed.v[k] = mesh_.points[static_cast<std::size_t>(tri.vertex[k])];
            packed.triangle = order[i];
            packed.face = tri.face;
            packed_.push_back(packed);
        }
        return index;
    }
    const int axis = centroidBox.widestAxis();
    const std::size_t mid = begin + (end - begin) / 2;
    std::nth_element(order.begin() + static_cast<std::ptrdiff_t>(begin),
                     order.begin() + static_cast<std::ptrdiff_t>(mid),
                     order.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](std::uint32_t a, std::uint32_t b) {
                         return sortKey(coordinate(centroids[a], axis)) <
                                sortKey(coordinate(centroids[b], axis));
                     });
    buildNode(order, centroids, begin, mid);
    const std::uint32_t right = buildNode(order, centroids, mid, end);
    nodes_[index].first = right;
    nodes_[index].count = 0;
    return index;
}

// Boxes are widened at query time by far more than the rounding of any test, so the
// hierarchy never skips a triangle that the per-triangle loop would accept.
double TriangleBvh::queryPadding(const Vec3& query) const {
    return 1e-9 * std::max(scale_, maxAbs(query));
}

std::vector<RayHit> TriangleBvh::intersect(const Ray& ray, const RayOptions& options) const {
    std::vector<RayHit> hits;
    const std::optional<detail::RayFrame> frame = detail::makeRayFrame(ray, options);
    if (!frame || nodes_.empty()) return hits;
    const double pad = queryPadding(ray.origin);
    const double origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const double inverse[3] = {1.0 / ray.direction.x, 1.0 / ray.direction.y, 1.0 / ray.direction.z};
    auto entersBox = [&](const Node& node) {
        double tNear = frame->tMin, tFar = frame->tMax;
        for (int a = 0; a < 3; ++a) {
            double t0 = (node.lo[a] - pad - origin[a]) * inverse[a];
            double t1 = (node.hi[a] + pad - origin[a]) * inverse[a];
            if (t0 > t1) std::swap(t0, t1);
            // NaN (a ray lying in a slab plane) leaves the interval as it is.
            tNear = t0 > tNear ? t0 : tNear;
            tFar = t1 < tFar ? t1 : tFar;
        }
        return tNear <= tFar;
    };

    std::uint32_t stack[kStackSize];
    std::size_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        if (!entersBox(node)) continue;
        if (node.count == 0) {
            stack[top++] = node.first;
            stack[top++] = static_cast<std::uint32_t>(&node - nodes_.data()) + 1;
            continue;
        }
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
            const Packed& tri = packed_[i];
            if (auto hit = detail::intersectTriangle(*frame, tri.v[0], tri.v[1], tri.v[2]))
                hits.push_back(
                    detail::makeHit(*frame, mesh_, static_cast<int>(tri.triangle), *hit));
        }
    }
    detail::finishHits(hits, detail::crossingTolerance(scale_, *frame));
    return hits;
}

std::optional<ClosestPoint> TriangleBvh::closestPoint(const Vec3& query) const {
    if (!detail::isFinite(query) || nodes_.empty()) return std::nullopt;
    const double pad = queryPadding(query);
    const double q[3] = {query.x, query.y, query.z};
    auto boundSquared = [&](const Node& node) {
        double sum = 0.0;
        for (int a = 0; a < 3; ++a) {
            double d = node.lo[a] - pad - q[a];
            if (!(d > 0)) d = std::max(0.0, q[a] - node.hi[a] - pad);
            sum += d * d;
        }
        return sum;
    };

    detail::Candidate best{std::numeric_limits<double>::infinity(), 0, -1};
    detail::TriangleClosest bestPoint{};
    struct Entry {
        std::uint32_t node;
        double bound;
    };
    Entry stack[kStackSize];
    std::size_t top = 0;
    stack[top++] = {0, boundSquared(nodes_[0])};
    while (top > 0) {
        const Entry entry = stack[--top];
        if (entry.bound > best.distanceSquared) continue;
        const Node& node = nodes_[entry.node];
        if (node.count == 0) {
            const Entry left{entry.node + 1, boundSquared(nodes_[entry.node + 1])};
            const Entry right{node.first, boundSquared(nodes_[node.first])};
            // The nearer child goes on top so it is searched first and tightens the bound.
            if (left.bound <= right.bound) {
                stack[top++] = right;
                stack[top++] = left;
            } else {
                stack[top++] = left;
                stack[top++] = right;
            }
            continue;
        }
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
            const Packed& tri = packed_[i];
            const detail::TriangleClosest c =
                detail::closestOnTriangle(query, tri.v[0], tri.v[1], tri.v[2]);
            const detail::Candidate candidate{c.distanceSquared, tri.face,
                                              static_cast<int>(tri.triangle)};
            if (detail::closerThan(candidate, best)) {
                best = candidate;
                bestPoint = c;
            }
        }
    }
    if (best.triangle < 0) return std::nullopt;
    return detail::makeClosest(mesh_, best.triangle, bestPoint);
}

std::vector<RayHit> intersectEachTriangle(const TriangleMesh& mesh, const Ray& ray,
                                          const RayOptions& options) {
    std::vector<RayHit> hits;
    const std::optional<detail::RayFrame> frame = detail::makeRayFrame(ray, options);
    if (!frame) return hits;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const MeshTriangle& tri = mesh.triangles[t];
        const Vec3& a = mesh.points[static_cast<std::size_t>(tri.vertex[0])];
        const Vec3& b = mesh.points[static_cast<std::size_t>(tri.vertex[1])];
        const Vec3& c = mesh.points[static_cast<std::size_t>(tri.vertex[2])];
        if (auto hit = detail::intersectTriangle(*frame, a, b, c))
            hits.push_back(detail::makeHit(*frame, mesh, static_cast<int>(t), *hit));
    }
    detail::finishHits(hits,
                       detail::crossingTolerance(detail::coordinateScale(mesh.points), *frame));
    return hits;
}

std::optional<ClosestPoint> closestPointEachTriangle(const TriangleMesh& mesh, const Vec3& query) {
    if (!detail::isFinite(query)) return std::nullopt;
    detail::Candidate best{std::numeric_limits<double>::infinity(), 0, -1};
    detail::TriangleClosest bestPoint{};
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const MeshTriangle& tri = mesh.triangles[t];
        const detail::TriangleClosest c =
            detail::closestOnTriangle(query, mesh.points[static_cast<std::size_t>(tri.vertex[0])],
                                      mesh.points[static_cast<std::size_t>(tri.vertex[1])],
                                      mesh.points[static_cast<std::size_t>(tri.vertex[2])]);
        const detail::Candidate candidate{c.distanceSquared, tri.face, static_cast<int>(t)};
        if (detail::closerThan(candidate, best)) {
            best = candidate;
            bestPoint = c;
        }
    }
    if (best.triangle < 0) return std::nullopt;
    return detail::makeClosest(mesh, best.triangle, bestPoint);
}

}  // namespace kthost::geometry
