// Sampling a 1000-key curve at 1 M times, as playback and a motion trail do: MFnAnimCurve::
// evaluate on a curve node of the host (its cursor keeps the segment between samples)
// against the best plain evaluation of the same curve model, a binary search for the
// segment with its controls built per sample (Curve::evaluate). Shuffled times show what the
// cursor costs where it cannot help. Both sides must give the same bits at every sample.
#include <kthost/Session.h>

#include <anim/CurveNode.h>

#include <maya/MFnAnimCurve.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <PairedRun.h>
#include <HostNames.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using ktbench::plugNamed;

constexpr int kKeys = 1000;
constexpr int kSamples = 1'000'000;

struct Fixture {
    MFnAnimCurve curve;
    const kthost::anim::Curve* model = nullptr;
    std::vector<MTime> times;
    std::vector<double> seconds;
};

// Keys one to four frames apart with random values; on the weighted curve the tangents get
// random weights too, so each sample solves for its Bezier parameter.
std::unique_ptr<Fixture> makeFixture(bool weighted, bool shuffled) {
    static const bool started = (kthost::startSession({MGlobal::kBatch, ""}), true);
    (void)started;
    const std::string node = std::string(weighted ? "w" : "u") + (shuffled ? "s" : "o");
    kthost::runMel("createNode transform -n " + node + ";");
    auto f = std::make_unique<Fixture>();
    const MObject curveNode = f->curve.create(plugNamed(node + ".tx"));
    f->curve.setIsWeighted(weighted);
    std::mt19937 random(42);
    std::uniform_real_distribution<double> gap(1.0, 4.0), value(-10.0, 10.0), weight(0.5, 3.0);
    double frame = 1.0;
    for (int k = 0; k < kKeys; ++k, frame += gap(random)) {
        f->curve.addKey(MTime(frame, MTime::kFilm), value(random));
        if (weighted) {
            f->curve.setWeightsLocked(k, false);
            f->curve.setWeight(k, weight(random), true);
            f->curve.setWeight(k, weight(random), false);
        }
    }
    f->model = &kthost::curveNodeOf(curveNode)->curve();
    const double first = 1.0, last = frame;
    for (int i = 0; i < kSamples; ++i) {
        const MTime t(first + (last - first) * i / (kSamples - 1), MTime::kFilm);
        f->times.push_back(t);
    }
    if (shuffled) std::shuffle(f->times.begin(), f->times.end(), std::mt19937(7));
    for (const MTime& t : f->times) f->seconds.push_back(t.as(MTime::kSeconds));
    return f;
}

bool sameAnswers(const Fixture& f) {
    for (int i = 0; i < kSamples; ++i) {
        const double ours = f.curve.evaluate(f.times[i]);
        const double plain = f.model->evaluate(f.seconds[i]);
        if (std::memcmp(&ours, &plain, sizeof ours) != 0) return false;
    }
    return true;
}

void BM_CurveSampling(benchmark::State& state) {
    const bool weighted = state.range(0) != 0, shuffled = state.range(1) != 0;
    static std::unique_ptr<Fixture> fixtures[2][2];
    std::unique_ptr<Fixture>& slot = fixtures[weighted][shuffled];
    if (!slot) slot = makeFixture(weighted, shuffled);
    const Fixture& f = *slot;
    if (!sameAnswers(f)) {
        state.SkipWithError("MFnAnimCurve::evaluate and Curve::evaluate disagree");
        return;
    }
    double sum = 0.0;
    ktbench::runPaired(
        state, "ratio_vs_binary_search",
        [&] {
            for (const MTime& t : f.times) sum += f.curve.evaluate(t);
        },
        [&] {
            for (double s : f.seconds) sum += f.model->evaluate(s);
        });
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kSamples);
}

BENCHMARK(BM_CurveSampling)
    ->ArgNames({"weighted", "shuffled"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
