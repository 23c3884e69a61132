// The mirror map through its k-d tree against nanoflann on a symmetric point cloud: half the
// points mirror the other half, some within the threshold, some just beyond. nanoflann builds
// its tree and answers every point's image in its own tree order, searching no farther than
// the threshold or the best point so far; both are timed in alternation, and the 20 k map is
// also checked against the brute-force definition.
#include <skin/logic/MirrorMap.h>

#include "PairedRun.h"

#include <benchmark/benchmark.h>
#include <nanoflann.hpp>

#include <algorithm>
#include <cmath>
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

// ---------------------------------------------------------------------------------------
// nanoflann

struct Cloud {
    const std::vector<Vec3>& points;
    std::size_t kdtree_get_point_count() const { return points.size(); }
    double kdtree_get_pt(std::size_t i, std::size_t axis) const {
        const Vec3& p = points[i];
        return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    }
    template <class Box>
    bool kdtree_get_bbox(Box&) const {
        return false;
    }
};

using NanoTree =
    nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Cloud>, Cloud, 3,
                                        std::size_t>;

// The nearest point within the threshold, the lowest index among equal distances, compared
// as the definition compares them (by the root of the same sum of squares). The search is cut
// at the best square so far, widened a little so that equal roots are still visited.
class NearestWithin {
  public:
    explicit NearestWithin(double threshold)
        : threshold_(threshold), worst_(threshold * threshold * (1 + 1e-9)) {}
    std::size_t size() const { return found_ ? 1 : 0; }
    bool full() const { return true; }
    double worstDist() const { return worst_; }
    bool addPoint(double squared, std::size_t index) {
        const double d = std::sqrt(squared);
        if (d > threshold_) return true;
        if (!found_ || d < best_ || (d == best_ && index < index_)) {
            found_ = true;
            best_ = d;
            index_ = index;
            worst_ = squared * (1 + 1e-9);
        }
        return true;
    }
    int partnerOr(int self) const { return found_ ? static_cast<int>(index_) : self; }

  private:
    double threshold_;
    double worst_;
    bool found_ = false;
    double best_ = 0.0;
    std::size_t index_ = 0;
};

std::vector<int> nanoflannMirrorMap(const std::vector<Vec3>& points, double threshold) {
    const Cloud cloud{points};
    NanoTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    std::vector<int> partners(points.size());
    for (const std::size_t i : tree.vAcc) {
        const double image[3] = {-points[i].x, points[i].y, points[i].z};
        NearestWithin result(threshold);
        tree.findNeighbors(result, image, nanoflann::SearchParams());
        partners[i] = result.partnerOr(static_cast<int>(i));
    }
    return partners;
}

// ---------------------------------------------------------------------------------------

void BM_MirrorMapVsNanoflann(benchmark::State& state) {
    const std::vector<Vec3>& points = cloud(static_cast<std::size_t>(state.range(0)));
    const bool same =
        mirrorMap(points, MirrorAxis::x, kThreshold) == nanoflannMirrorMap(points, kThreshold);
    std::size_t sink = 0;
    ktbench::runPaired(
        state, "ratio_vs_nanoflann",
        [&] { sink += mirrorMap(points, MirrorAxis::x, kThreshold).size(); },
        [&] { sink += nanoflannMirrorMap(points, kThreshold).size(); });
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(static_cast<int64_t>(points.size()) * state.iterations());
    state.counters["identical_to_nanoflann"] = same;
    if (!same) state.SkipWithError("the tree's map differs from nanoflann's");
    if (points.size() <= 50000) {
        const bool defined = mirrorMap(points, MirrorAxis::x, kThreshold) ==
                             mirrorMapBruteForce(points, MirrorAxis::x, kThreshold);
        state.counters["identical_to_brute_force"] = defined;
        if (!defined) state.SkipWithError("the tree's map differs from the definition");
    }
}

BENCHMARK(BM_MirrorMapVsNanoflann)
    ->Arg(20000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
