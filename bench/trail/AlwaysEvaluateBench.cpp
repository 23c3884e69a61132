// Rebuilding a 2,000-frame trail (step 1, 200 keys per translate channel) in always-evaluate
// mode, reading the animated transform's matrices through MDGContext at every key and sample
// time, against what a user would do instead: step the current time through the range and
// read the world matrix at each frame. Both sides run on the host's graph and must give the
// same positions.
#include <trail/TrailHostSources.h>
#include <trail/logic/MotionGeom.h>

#include <kthost/Session.h>

#include <maya/MAnimControl.h>
#include <maya/MFnMatrixData.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <PairedRun.h>
#include <HostNames.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using ktbench::nodeNamed;
using ktbench::plugNamed;

using namespace kt::trail;

constexpr int kKeysPerChannel = 200;
constexpr int kKeyGap = 10;  // frames: 200 keys span 1,991 frames

// An object keyed on its three translate channels under a parent that turns.
void buildScene() {
    kthost::startSession({MGlobal::kBatch, ""});
    std::mt19937 random(11);
    std::uniform_int_distribution<int> value(-50, 50);
    std::string mel = "createNode transform -n rig; createNode transform -n ball -p rig;"
                      "setKeyframe -t 1 -v 0 rig.ry; setKeyframe -t 2000 -v 90 rig.ry;";
    for (const char* channel : {"tx", "ty", "tz"})
        for (int k = 0; k < kKeysPerChannel; ++k)
            mel += "setKeyframe -t " + std::to_string(1 + kKeyGap * k) + " -v " +
                   std::to_string(value(random)) + " ball." + channel + ";";
    if (!kthost::runMel(mel)) std::abort();
}

void BM_AlwaysEvaluateRebuild(benchmark::State& state) {
    static const bool built = (buildScene(), true);
    (void)built;
    CurveSources sources({nodeNamed("ball_translateX"), nodeNamed("ball_translateY"),
                          nodeNamed("ball_translateZ"), MObject(), MObject(), MObject()});
    const MPlug world = plugNamed("ball.worldMatrix[0]");
    const MPlug parentInverse = plugNamed("ball.parentInverseMatrix[0]");
    const MPlug parent = plugNamed("ball.parentMatrix[0]");

    TrailInputs inputs;
    inputs.translate = sources.translate();
    inputs.readMatrix = contextReader(world, parentInverse, parent);
    BuildOptions options;
    options.worldSpace = false;
    options.adaptive = false;
    MotionGeom geom;
    bool keySetChanged = true;

    const double start = 1, end = 1 + kKeyGap * (kKeysPerChannel - 1);
    std::vector<Float3> positions;
    auto baseline = [&] {
        positions.clear();
        for (double t = start; t <= end; t += 1.0) {
            MAnimControl::setCurrentTime(MTime(t));
            MObject data;
            world.getValue(data);
            const MMatrix m = MFnMatrixData(data).matrix();
            positions.push_back({static_cast<float>(m(3, 0)), static_cast<float>(m(3, 1)),
                                 static_cast<float>(m(3, 2))});
        }
        benchmark::DoNotOptimize(positions.data());
    };
    auto kernel = [&] {
        geom.build(inputs, options, keySetChanged);
        benchmark::DoNotOptimize(geom.samples().data());
    };
    ktbench::runPaired(state, "clock_over_rebuild", kernel, baseline);
    MAnimControl::setCurrentTime(MTime(1.0));

    // The trail repeats the end position once after its samples.
    bool same = geom.samples().size() == positions.size() + 1;
    for (std::size_t i = 0; same && i < positions.size(); ++i) {
        const Float3 &a = geom.samples()[i], &b = positions[i];
        same = std::fabs(a.x - b.x) <= 1e-3f && std::fabs(a.y - b.y) <= 1e-3f && std::fabs(a.z - b.z) <= 1e-3f;
    }
    if (!same) {
        std::fprintf(stderr, "trail samples differ from the clock's world matrices\n");
        std::abort();
    }
    state.counters["samples"] = static_cast<double>(geom.samples().size());
    state.counters["keys"] = static_cast<double>(geom.keyCount());
}

}  // namespace

BENCHMARK(BM_AlwaysEvaluateRebuild)->UseManualTime()->Unit(benchmark::kMillisecond);
