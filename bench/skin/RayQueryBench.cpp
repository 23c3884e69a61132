// Ray and closest-point queries on a 1,046,528-triangle sphere through the hierarchy, against
// the per-triangle loop on the same queries: rays from a surrounding sphere towards the inside,
// closest points for points within 0.05 of the surface.
#include <geometry/accel/TriangleBvh.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using namespace kthost::geometry;

// A UV sphere with a slightly noisy radius: quads between rings, triangles at the poles.
TriangleMesh sphere(int segments, int rings) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> noise(-0.001, 0.001);
    std::vector<Vec3> points = {{0, 1, 0}, {0, -1, 0}};
    for (int r = 1; r < rings; ++r) {
        const double phi = M_PI * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double theta = 2 * M_PI * s / segments, radius = 1 + noise(rng);
            points.push_back({radius * std::sin(phi) * std::cos(theta), radius * std::cos(phi),
                              radius * std::sin(phi) * std::sin(theta)});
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
            o = {o.x * l, o.y * l, o.z * l};
            const Vec3 target{unit(rng), unit(rng), unit(rng)};
            rays.push_back({o, {target.x - o.x, target.y - o.y, target.z - o.z}});
            // Surface queries ask about points on or near the mesh, as the hit-point query does.
            Vec3 q{gauss(rng), gauss(rng), gauss(rng)};
            const double r = shell(rng) / std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
            queries.push_back({q.x * r, q.y * r, q.z * r});
        }
    }
    TriangleMesh mesh;
    std::optional<TriangleBvh> bvh;
    std::vector<Ray> rays;
    std::vector<Vec3> queries;
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_BuildHierarchy(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(TriangleBvh::build(scene().mesh, error));
    }
    state.counters["triangles"] = static_cast<double>(scene().mesh.triangles.size());
}

void BM_RaysHierarchy(benchmark::State& state) {
    std::size_t i = 0, hits = 0;
    for (auto _ : state)
        hits += scene().bvh->intersect(scene().rays[i++ % scene().rays.size()]).size();
    state.SetItemsProcessed(state.iterations());
    state.counters["hits_per_ray"] = static_cast<double>(hits) / state.iterations();
    bool same = true;
    for (std::size_t r = 0; r < 16; ++r) {
        const auto a = scene().bvh->intersect(scene().rays[r]);
        const auto b = intersectEachTriangle(scene().mesh, scene().rays[r]);
        same = same && a.size() == b.size();
        for (std::size_t h = 0; same && h < a.size(); ++h)
            same = a[h].rayParam == b[h].rayParam && a[h].triangle == b[h].triangle;
    }
    state.counters["same_as_loop"] = same;
}

void BM_RaysPerTriangleLoop(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            intersectEachTriangle(scene().mesh, scene().rays[i++ % scene().rays.size()]));
    state.SetItemsProcessed(state.iterations());
}

void BM_ClosestHierarchy(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            scene().bvh->closestPoint(scene().queries[i++ % scene().queries.size()]));
    state.SetItemsProcessed(state.iterations());
}

void BM_ClosestPerTriangleLoop(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            closestPointEachTriangle(scene().mesh, scene().queries[i++ % scene().queries.size()]));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BuildHierarchy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RaysHierarchy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaysPerTriangleLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosestHierarchy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClosestPerTriangleLoop)->Unit(benchmark::kMillisecond);

}  // namespace
