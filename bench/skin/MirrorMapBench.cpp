// The mirror map through the k-d tree against the brute-force definition on a symmetric point
// cloud: half the points mirror the other half, some within the threshold, some just beyond.
#include <skin/logic/MirrorMap.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

using namespace kt::skin;

constexpr double kThreshold = 1e-4;

std::vector<Vec3> symmetricCloud(std::size_t n) {
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> kind(0, 9);
    std::vector<Vec3> points;
    points.reserve(n);
    while (points.size() + 2 <= n) {
        const Vec3 p{std::fabs(unit(rng)), unit(rng), unit(rng)};
        Vec3 image{-p.x, p.y, p.z};
        const int k = kind(rng);
        if (k == 0) image.y += 0.5 * kThreshold;  // still a partner
        if (k == 1) image.y += 2 * kThreshold;    // just out of reach
        points.push_back(p);
        points.push_back(image);
    }
    while (points.size() < n) points.push_back({0, unit(rng), unit(rng)});
    std::shuffle(points.begin(), points.end(), rng);
    return points;
}

const std::vector<Vec3>& cloud(std::size_t n) {
    static std::map<std::size_t, std::vector<Vec3>> clouds;
    auto found = clouds.find(n);
    if (found == clouds.end()) found = clouds.emplace(n, symmetricCloud(n)).first;
    return found->second;
}

void BM_MirrorMapTree(benchmark::State& state) {
    const std::vector<Vec3>& points = cloud(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(mirrorMap(points, MirrorAxis::x, kThreshold));
    state.SetItemsProcessed(static_cast<int64_t>(points.size()) * state.iterations());
    if (points.size() <= 50000) {
        const bool same = mirrorMap(points, MirrorAxis::x, kThreshold) ==
                          mirrorMapBruteForce(points, MirrorAxis::x, kThreshold);
        state.counters["identical_to_brute_force"] = same;
        if (!same) state.SkipWithError("the tree's map differs from the definition");
    }
}

void BM_MirrorMapBruteForce(benchmark::State& state) {
    const std::vector<Vec3>& points = cloud(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(mirrorMapBruteForce(points, MirrorAxis::x, kThreshold));
    state.SetItemsProcessed(static_cast<int64_t>(points.size()) * state.iterations());
}

BENCHMARK(BM_MirrorMapTree)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MirrorMapBruteForce)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
