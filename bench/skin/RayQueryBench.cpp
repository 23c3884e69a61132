// Ray and closest-point queries on a 1,046,528-triangle sphere through the hierarchy, against
// Embree on the same mesh and queries, one thread each, timed in alternation: rays from a
// surrounding sphere towards the inside, closest points for points within 0.05 of the surface.
// Points and rays are rounded to float first, so both libraries see the same geometry; before
// timing, every ray's hits and every query's closest point are checked against Embree's.
#include <geometry/accel/TriangleBvh.h>

#include "PairedRun.h"

#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace kthost::geometry;

Vec3 toFloat(const Vec3& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// A UV sphere with a slightly noisy radius: quads between rings, triangles at the poles.
TriangleMesh sphere(int segments, int rings) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> noise(-0.001, 0.001);
    std::vector<Vec3> points = {{0, 1, 0}, {0, -1, 0}};
    for (int r = 1; r < rings; ++r) {
        const double phi = M_PI * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double theta = 2 * M_PI * s / segments, radius = 1 + noise(rng);
            points.push_back(toFloat({radius * std::sin(phi) * std::cos(theta),
                                      radius * std::cos(phi),
                                      radius * std::sin(phi) * std::sin(theta)}));
        }
    }
    auto at = [&](int ring, int s) { return 2 + (ring - 1) * segments + s % segments; };
    std::vector<int> counts, connects;
    for (int s = 0; s < segments; ++s) {
        counts.push_back(3);
        connects.insert(connects.end(), {0, at(1, s + 1), at(1, s)});
        counts.push_back(3);
        connects.insert(connects.end(), {1, at(rings - 1, s), at(rings - 1, s + 1)});
    }
    for (int r = 1; r + 1 < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            counts.push_back(4);
            connects.insert(connects.end(),
                            {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
        }
    }
    std::string error;
    return {points, *triangulatePolygons(points, counts, connects, error)};
}

// ---------------------------------------------------------------------------------------
// Embree: the closest hit, every hit through a filter that rejects and records, and the
// closest point through a point-query callback, all as its documentation shows them.

struct EmbreeHit {
    float t;
    unsigned triangle;
};

struct CollectingContext {
    RTCIntersectContext base;  // first, so Embree's context pointer is this struct's
    std::vector<EmbreeHit>* hits;
};

void collectHit(const RTCFilterFunctionNArguments* args) {
    auto* context = reinterpret_cast<CollectingContext*>(args->context);
    context->hits->push_back(
        {RTCRayN_tfar(args->ray, args->N, 0), RTCHitN_primID(args->hit, args->N, 0)});
    args->valid[0] = 0;  // rejected, so the traversal goes on past it
}

struct FloatClosest {
    float distanceSquared;
    unsigned triangle;
};

struct F3 {
    float x, y, z;
};
F3 operator-(F3 a, F3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
F3 operator+(F3 a, F3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
F3 operator*(F3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(F3 a, F3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The closest point of a triangle by its Voronoi regions, in float as Embree users write it.
F3 closestOnTriangle(F3 p, F3 a, F3 b, F3 c) {
    const F3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const F3 bp = p - b;
    const float d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const F3 cp = p - c;
    const float d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float inverse = 1 / (va + vb + vc);
    return a + ab * (vb * inverse) + ac * (vc * inverse);
}

class EmbreeScene {
  public:
    explicit EmbreeScene(const TriangleMesh& mesh) : device_(rtcNewDevice("threads=1")) {
        for (const Vec3& p : mesh.points)
            vertices_.push_back({static_cast<float>(p.x), static_cast<float>(p.y),
                                 static_cast<float>(p.z)});
        for (const MeshTriangle& t : mesh.triangles)
            for (int v : t.vertex) indices_.push_back(static_cast<unsigned>(v));
        vertices_.push_back({0, 0, 0});  // Embree reads the last vertex 16 bytes wide
        closest_ = makeScene(nullptr);
        collecting_ = makeScene(collectHit);
    }
    ~EmbreeScene() {
        rtcReleaseScene(closest_);
        rtcReleaseScene(collecting_);
        rtcReleaseDevice(device_);
    }
    EmbreeScene(const EmbreeScene&) = delete;
    EmbreeScene& operator=(const EmbreeScene&) = delete;

    /// The nearest hit in front of the origin, or none.
    std::optional<EmbreeHit> closestHit(const Ray& ray) const {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRayHit rayHit = toEmbree(ray);
        rtcIntersect1(closest_, &context, &rayHit);
        if (rayHit.hit.geomID == RTC_INVALID_GEOMETRY_ID) return std::nullopt;
        return EmbreeHit{rayHit.ray.tfar, rayHit.hit.primID};
    }

    /// Every hit in front of the origin, by distance then triangle, each triangle once (a
    /// spatial-split build may show one triangle in two leaves).
    void allHits(const Ray& ray, std::vector<EmbreeHit>& hits) const {
        hits.clear();
        CollectingContext context;
        rtcInitIntersectContext(&context.base);
        context.hits = &hits;
        RTCRayHit rayHit = toEmbree(ray);
        rtcIntersect1(collecting_, &context.base, &rayHit);
        std::sort(hits.begin(), hits.end(), [](const EmbreeHit& a, const EmbreeHit& b) {
            return a.t != b.t ? a.t < b.t : a.triangle < b.triangle;
        });
        hits.erase(std::unique(hits.begin(), hits.end(),
                               [](const EmbreeHit& a, const EmbreeHit& b) {
                                   return a.t == b.t && a.triangle == b.triangle;
                               }),
                   hits.end());
    }

    FloatClosest closestPoint(const Vec3& query) const {
        RTCPointQuery q{static_cast<float>(query.x), static_cast<float>(query.y),
                        static_cast<float>(query.z), 0.0f,
                        std::numeric_limits<float>::infinity()};
        RTCPointQueryContext context;
        rtcInitPointQueryContext(&context);
        Search search{this, {std::numeric_limits<float>::infinity(), 0}};
        rtcPointQuery(closest_, &q, &context, visitTriangle, &search);
        return search.best;
    }

  private:
    struct Search {
        const EmbreeScene* scene;
        FloatClosest best;
    };

    static bool visitTriangle(RTCPointQueryFunctionArguments* args) {
        auto* search = static_cast<Search*>(args->userPtr);
        const unsigned* v = &search->scene->indices_[3 * std::size_t{args->primID}];
        const std::vector<F3>& p = search->scene->vertices_;
        const F3 q{args->query->x, args->query->y, args->query->z};
        const F3 d = q - closestOnTriangle(q, p[v[0]], p[v[1]], p[v[2]]);
        const float distanceSquared = dot(d, d);
        if (distanceSquared >= search->best.distanceSquared) return false;
        search->best = {distanceSquared, args->primID};
        args->query->radius = std::sqrt(distanceSquared);
        return true;
    }

    static RTCRayHit toEmbree(const Ray& ray) {
        RTCRayHit r{};
        r.ray.org_x = static_cast<float>(ray.origin.x);
        r.ray.org_y = static_cast<float>(ray.origin.y);
        r.ray.org_z = static_cast<float>(ray.origin.z);
        r.ray.dir_x = static_cast<float>(ray.direction.x);
        r.ray.dir_y = static_cast<float>(ray.direction.y);
        r.ray.dir_z = static_cast<float>(ray.direction.z);
        r.ray.tnear = 0.0f;
        r.ray.tfar = std::numeric_limits<float>::infinity();
        r.ray.mask = ~0u;
        r.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        return r;
    }

    RTCScene makeScene(RTCFilterFunctionN filter) {
        RTCGeometry geometry = rtcNewGeometry(device_, RTC_GEOMETRY_TYPE_TRIANGLE);
        rtcSetSharedGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                   vertices_.data(), 0, sizeof(F3), vertices_.size() - 1);
        rtcSetSharedGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                   indices_.data(), 0, 3 * sizeof(unsigned), indices_.size() / 3);
        rtcSetGeometryBuildQuality(geometry, RTC_BUILD_QUALITY_HIGH);
        if (filter) rtcSetGeometryIntersectFilterFunction(geometry, filter);
        rtcCommitGeometry(geometry);
        RTCScene scene = rtcNewScene(device_);
        rtcSetSceneBuildQuality(scene, RTC_BUILD_QUALITY_HIGH);
        rtcAttachGeometry(scene, geometry);
        rtcReleaseGeometry(geometry);
        rtcCommitScene(scene);
        return scene;
    }

    RTCDevice device_;
    std::vector<F3> vertices_;
    std::vector<unsigned> indices_;
    RTCScene closest_ = nullptr;
    RTCScene collecting_ = nullptr;
};

// ---------------------------------------------------------------------------------------

struct Scene {
    Scene() : mesh(sphere(1024, 512)) {
        std::string error;
        bvh.emplace(*TriangleBvh::build(mesh, error));
        std::mt19937 rng(11);
        std::normal_distribution<double> gauss;
        std::uniform_real_distribution<double> unit(-0.8, 0.8), shell(0.95, 1.05);
        for (int i = 0; i < 4096; ++i) {
            Vec3 o{gauss(rng), gauss(rng), gauss(rng)};
            const double l = 3 / std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
            o = toFloat({o.x * l, o.y * l, o.z * l});
            const Vec3 target{unit(rng), unit(rng), unit(rng)};
            rays.push_back({o, toFloat({target.x - o.x, target.y - o.y, target.z - o.z})});
            // Surface queries ask about points on or near the mesh, as the hit-point query does.
            Vec3 q{gauss(rng), gauss(rng), gauss(rng)};
            const double r = shell(rng) / std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
            queries.push_back(toFloat({q.x * r, q.y * r, q.z * r}));
        }
        embree.emplace(mesh);
    }
    TriangleMesh mesh;
    std::optional<TriangleBvh> bvh;
    std::optional<EmbreeScene> embree;
    std::vector<Ray> rays;
    std::vector<Vec3> queries;
};

Scene& scene() {
    static Scene s;
    return s;
}

// ---------------------------------------------------------------------------------------
// Agreement. Float and double arithmetic may part where a ray grazes the edge between two
// triangles, or a query is equally near to two: there a different triangle is accepted when
// ours lies within rounding of the shared edge (or is equally near), and the count is reported.

// Coordinates are about 1 and ray directions about 3 long: float rounding of parameters and
// distances stays far below these, and real features of the mesh far above.
constexpr double kParamTolerance = 1e-5;
constexpr double kCrossingGap = 1e-6;

bool sharesEdge(const TriangleMesh& mesh, int a, int b) {
    int shared = 0;
    for (int u : mesh.triangles[static_cast<std::size_t>(a)].vertex)
        for (int v : mesh.triangles[static_cast<std::size_t>(b)].vertex) shared += u == v;
    return shared >= 2;
}

bool nearEdge(const RayHit& hit) {
    const double b0 = 1 - hit.bary1 - hit.bary2;
    return std::min({b0, hit.bary1, hit.bary2}) < 1e-4;
}

enum class Agreement { same, edgeTie, differs };

Agreement compare(const RayHit& ours, const EmbreeHit& theirs) {
    if (std::fabs(ours.rayParam - theirs.t) > kParamTolerance) return Agreement::differs;
    const int triangle = static_cast<int>(theirs.triangle);
    if (ours.triangle == triangle) return Agreement::same;
    const int face = scene().mesh.triangles[theirs.triangle].face;
    if (ours.face == face) return Agreement::same;  // the polygon's other half: one crossing
    return nearEdge(ours) && sharesEdge(scene().mesh, ours.triangle, triangle)
               ? Agreement::edgeTie
               : Agreement::differs;
}

struct Tally {
    int same = 0, ties = 0, differ = 0;
    double tieGap = 0.0;  // largest distance by which a tied triangle of Embree's is farther
    void add(Agreement a) {
        (a == Agreement::same ? same : a == Agreement::edgeTie ? ties : differ) += 1;
    }
    void report(benchmark::State& state) const {
        state.counters["checked"] = same + ties + differ;
        state.counters["edge_ties"] = ties;
        state.counters["tie_gap_max"] = tieGap;
        state.counters["differ"] = differ;
        if (differ > 0) state.SkipWithError("the hierarchy and Embree disagree");
    }
};

// Embree's hits of one polygon crossing seen through both its triangles come as two; the
// hierarchy reports the crossing once.
std::vector<EmbreeHit> crossings(const std::vector<EmbreeHit>& hits) {
    std::vector<EmbreeHit> out;
    for (const EmbreeHit& h : hits) {
        const int face = scene().mesh.triangles[h.triangle].face;
        const bool again =
            !out.empty() && scene().mesh.triangles[out.back().triangle].face == face &&
            h.t - out.back().t <= kCrossingGap;
        if (!again) out.push_back(h);
    }
    return out;
}

Tally checkClosestHits() {
    Tally tally;
    for (const Ray& ray : scene().rays) {
        const std::optional<RayHit> ours = scene().bvh->closestHit(ray);
        const std::optional<EmbreeHit> theirs = scene().embree->closestHit(ray);
        if (!ours || !theirs)
            tally.add(!ours == !theirs ? Agreement::same : Agreement::differs);
        else
            tally.add(compare(*ours, *theirs));
    }
    return tally;
}

Tally checkAllHits() {
    Tally tally;
    std::vector<EmbreeHit> all;
    for (const Ray& ray : scene().rays) {
        const std::vector<RayHit> ours = scene().bvh->intersect(ray);
        scene().embree->allHits(ray, all);
        const std::vector<EmbreeHit> theirs = crossings(all);
        if (ours.size() != theirs.size()) {
            tally.add(Agreement::differs);
            continue;
        }
        for (std::size_t h = 0; h < ours.size(); ++h) tally.add(compare(ours[h], theirs[h]));
    }
    return tally;
}

Tally checkClosestPoints() {
    Tally tally;
    for (const Vec3& query : scene().queries) {
        const std::optional<ClosestPoint> ours = scene().bvh->closestPoint(query);
        const FloatClosest theirs = scene().embree->closestPoint(query);
        const double distance = std::sqrt(double{theirs.distanceSquared});
        if (!ours || std::fabs(ours->distance - distance) > kParamTolerance) {
            tally.add(Agreement::differs);
            continue;
        }
        const int triangle = static_cast<int>(theirs.triangle);
        if (ours->triangle == triangle) {
            tally.add(Agreement::same);
            continue;
        }
        // A different triangle is as good when it is as near, by the hierarchy's own measure.
        const MeshTriangle& t = scene().mesh.triangles[theirs.triangle];
        const std::optional<ClosestPoint> other = closestPointEachTriangle(
            {scene().mesh.points, {t}}, query);
        const bool asNear = other && other->distance - ours->distance <= kCrossingGap;
        if (asNear) tally.tieGap = std::max(tally.tieGap, other->distance - ours->distance);
        tally.add(asNear ? Agreement::edgeTie : Agreement::differs);
    }
    return tally;
}

// ---------------------------------------------------------------------------------------

void BM_BuildHierarchy(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(TriangleBvh::build(scene().mesh, error));
    }
    state.counters["triangles"] = static_cast<double>(scene().mesh.triangles.size());
}

// The first hit as MFnMesh::closestIntersection asks for it, against rtcIntersect1.
void BM_ClosestHitVsEmbree(benchmark::State& state) {
    const Tally tally = checkClosestHits();
    double sum = 0.0;
    ktbench::runPaired(
        state, "ratio_vs_embree_closest",
        [&] {
            for (const Ray& ray : scene().rays)
                if (auto hit = scene().bvh->closestHit(ray)) sum += hit->rayParam;
        },
        [&] {
            for (const Ray& ray : scene().rays)
                if (auto hit = scene().embree->closestHit(ray)) sum += hit->t;
        });
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene().rays.size()));
    tally.report(state);
}

void BM_AllHitsVsEmbree(benchmark::State& state) {
    const Tally tally = checkAllHits();
    std::size_t count = 0;
    std::vector<EmbreeHit> hits;
    ktbench::runPaired(
        state, "ratio_vs_embree_allhits",
        [&] {
            for (const Ray& ray : scene().rays) count += scene().bvh->intersect(ray).size();
        },
        [&] {
            for (const Ray& ray : scene().rays) {
                scene().embree->allHits(ray, hits);
                count += hits.size();
            }
        });
    benchmark::DoNotOptimize(count);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene().rays.size()));
    tally.report(state);
}

void BM_ClosestPointVsEmbree(benchmark::State& state) {
    const Tally tally = checkClosestPoints();
    double sum = 0.0;
    ktbench::runPaired(
        state, "ratio_vs_embree_pointquery",
        [&] {
            for (const Vec3& q : scene().queries)
                if (auto c = scene().bvh->closestPoint(q)) sum += c->distance;
        },
        [&] {
            for (const Vec3& q : scene().queries)
                sum += scene().embree->closestPoint(q).distanceSquared;
        });
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene().queries.size()));
    tally.report(state);
}

BENCHMARK(BM_BuildHierarchy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClosestHitVsEmbree)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllHitsVsEmbree)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosestPointVsEmbree)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
