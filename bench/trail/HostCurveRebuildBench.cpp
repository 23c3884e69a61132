// Rebuilding a 2,000-frame trail (step 1, 200 keys per translate channel) in adaptive mode
// with valid caches, reading its curves as the shape does (through MFnAnimCurve), against the
// least a plug-in can do through the same API: evaluate the three translate curves with
// MFnAnimCurve::evaluate at every sample. Both sides run on the host's curve nodes and must
// give the same positions.
#include <trail/TrailHostSources.h>
#include <trail/logic/MotionGeom.h>

#include <kthost/Session.h>

#include <maya/MFnAnimCurve.h>
#include <maya/MTime.h>

#include "SamePositions.h"

#include <PairedRun.h>
#include <HostNames.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using ktbench::nodeNamed;

using namespace kt::trail;

constexpr int kKeysPerChannel = 200;
constexpr int kKeyGap = 10;  // frames: 200 keys span 1,991 frames

// Two objects keyed on their three translate channels: "together" at the same frames,
// "staggered" with each channel keyed at its own frames (600 trail keys).
void buildScene() {
    kthost::startSession({MGlobal::kBatch, ""});
    std::mt19937 random(5);
    std::uniform_int_distribution<int> value(-50, 50);
    std::string mel = "createNode transform -n together; createNode transform -n staggered;";
    const char* channels[] = {"tx", "ty", "tz"};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < kKeysPerChannel; ++k)
            for (const auto& [node, frame] : {std::pair{"together", 1 + kKeyGap * k},
                                              std::pair{"staggered", 1 + kKeyGap * k + 3 * c}})
                mel += "setKeyframe -t " + std::to_string(frame) + " -v " +
                       std::to_string(value(random)) + " " + node + "." + channels[c] + ";";
    if (!kthost::runMel(mel)) std::abort();
}

void BM_AdaptiveRebuildThroughCurveNodes(benchmark::State& state) {
    static const bool built = (buildScene(), true);
    (void)built;
    const std::string node = state.range(0) ? "staggered" : "together";
    const MObject curves[3] = {nodeNamed(node + "_translateX"), nodeNamed(node + "_translateY"),
                               nodeNamed(node + "_translateZ")};
    CurveSources sources({curves[0], curves[1], curves[2], MObject(), MObject(), MObject()});
    TrailInputs inputs;
    inputs.translate = sources.translate();  // no matrix reader: the parent is the identity
    BuildOptions options;                    // adaptive, step 1
    MotionGeom geom;
    bool keySetChanged = true;
    geom.build(inputs, options, keySetChanged);  // fills the caches
    if (keySetChanged) std::abort();

    const double start = geom.keyTime(0), end = geom.keyTime(geom.keyCount() - 1);
    MFnAnimCurve fx(curves[0]), fy(curves[1]), fz(curves[2]);
    std::vector<Float3> positions;
    auto baseline = [&] {
        positions.clear();
        for (double t = start; t <= end; t += 1.0) {
            const MTime time(t, MTime::uiUnit());
            positions.push_back({static_cast<float>(fx.evaluate(time)),
                                 static_cast<float>(fy.evaluate(time)),
                                 static_cast<float>(fz.evaluate(time))});
        }
        benchmark::DoNotOptimize(positions.data());
    };
    auto kernel = [&] {
        geom.build(inputs, options, keySetChanged);
        benchmark::DoNotOptimize(geom.samples().data());
    };
    ktbench::runPaired(state, "curves_over_rebuild", kernel, baseline);

    ktbench::requireSamePositions(geom, positions);
    if (keySetChanged) std::abort();
    state.counters["samples"] = static_cast<double>(geom.samples().size());
    state.counters["keys"] = static_cast<double>(geom.keyCount());
}

}  // namespace

BENCHMARK(BM_AdaptiveRebuildThroughCurveNodes)
    ->ArgName("staggered")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
