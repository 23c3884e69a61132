// Ray and closest-point queries over a triangulated mesh, answered through a bounding volume
// hierarchy built once per mesh change; the host's mesh function set answers its intersection
// and closest-point calls with it. The triangle tests are watertight: a ray through
// an edge shared by two triangles is never lost between them, and when it meets the edge
// exactly, the two triangles of one polygon report a single crossing. The per-triangle loops
// at the end give the same answers without the hierarchy; they are the reference the
// hierarchy is tested and measured against.
#pragma once

#include "geometry/accel/LargePageAllocator.h"
#include "geometry/accel/MeshTriangles.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kthost::geometry {

namespace detail {
struct RayFrame;
}

struct Ray {
    Vec3 origin;
    Vec3 direction;  // any non-zero length; parameters are in units of this length
};

struct RayOptions {
    /// Hits farther than this (in ray parameter) are not reported.
    double maxParam = std::numeric_limits<double>::infinity();
    /// Also report hits behind the origin (negative parameters).
    bool bothDirections = false;
};

struct RayHit {
    double rayParam = 0.0;  // point = origin + rayParam * direction
    Vec3 point;
    int face = 0;          // polygon index
    int faceTriangle = 0;  // triangle number within the polygon
    int triangle = 0;      // index into the mesh's triangle list
    double bary1 = 0.0;    // point = (1 - bary1 - bary2) v0 + bary1 v1 + bary2 v2
    double bary2 = 0.0;
};

struct ClosestPoint {
    Vec3 point;
    double distance = 0.0;
    int face = 0;
    int faceTriangle = 0;
    int triangle = 0;
    double bary1 = 0.0;  // as in RayHit: weights of the triangle's second and third vertices
    double bary2 = 0.0;
    /// Unit geometric normal of the triangle that holds the point (zero when it has no area);
    /// with the barycentrics the caller can interpolate vertex normals instead.
    Vec3 triangleNormal;
};

class TriangleBvh {
  public:
    /// Builds the hierarchy over a copy of the mesh. Returns nothing and sets `error` when a
    /// triangle refers to a missing point. Cost O(n log n) time, O(n) memory.
    static std::optional<TriangleBvh> build(TriangleMesh mesh, std::string& error);

    const TriangleMesh& mesh() const { return mesh_; }

    /// Every crossing of the ray with the mesh, sorted by ray parameter (then face and
    /// triangle), one per polygon crossing. A zero or non-finite ray gives no hits.
    std::vector<RayHit> intersect(const Ray& ray, const RayOptions& options = {}) const;

    /// The first hit of `intersect` (the least parameter, then face and triangle), found
    /// without gathering the others: the walk stops where no box can hold a nearer hit.
    std::optional<RayHit> closestHit(const Ray& ray, const RayOptions& options = {}) const;

    /// The mesh point nearest to `query` (ties go to the lowest face, then triangle), or
    /// nothing for an empty mesh or a non-finite query.
    std::optional<ClosestPoint> closestPoint(const Vec3& query) const;

  private:
    /// A subtree: an inner node's index, or a leaf's first packed triangle and count.
    struct Ref {
        std::uint32_t index = 0;
        std::uint32_t count = 0;  // 0 for an inner node
        /// False for kNoChild, the filler of unused slots: node 0 is the root, never a child.
        bool exists() const { return count > 0 || index > 0; }
    };
    /// Float boxes rounded outwards, so they hold every double coordinate they cover.
    struct Box {
        float lo[3];
        float hi[3];
    };
    /// An inner node holds its children's boxes, so the walk decides which to enter without
    /// fetching them. Slots past the last child hold kNoChild and kEmptyBox. The build makes
    /// a binary tree and the queries walk it kWidth wide.
    template <int Width>
    struct alignas(64) Node {
        Box box[Width];
        Ref child[Width];
    };
    static constexpr int kWidth = 4;
    using WideNode = Node<kWidth>;
    static constexpr Ref kNoChild{0, 0};
    static constexpr Box kEmptyBox{{std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::infinity()},
                                   {-std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity()}};
    struct Packed {
        Vec3 v[3];
        std::uint32_t triangle;
        int face;
        int faceTriangle;
    };
    struct Builder;

    explicit TriangleBvh(TriangleMesh mesh);
    double queryPadding(const Vec3& query) const;
    template <bool Prune, typename Leaf>
    void walk(const Ray& ray, const detail::RayFrame& frame, const double& tFar, Leaf&& leaf) const;

    TriangleMesh mesh_;
    Box rootBox_{};
    Ref root_;
    std::vector<WideNode, LargePageAllocator<WideNode>> nodes_;
    std::vector<Packed, LargePageAllocator<Packed>> packed_;
    double scale_ = 0.0;  // largest coordinate magnitude in the mesh, for box padding
};

/// The hits of `intersect` found by testing every triangle of the mesh.
std::vector<RayHit> intersectEachTriangle(const TriangleMesh& mesh, const Ray& ray,
                                          const RayOptions& options = {});

/// The answer of `closestPoint` found by testing every triangle of the mesh.
std::optional<ClosestPoint> closestPointEachTriangle(const TriangleMesh& mesh, const Vec3& query);

}  // namespace kthost::geometry
