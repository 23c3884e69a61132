// Reading an animated hierarchy at other frames, as a motion trail samples it: a child
// transform's world matrix at 240 frames through MDGContext while the clock stays put,
// against two baselines in the same run: moving the clock to each frame and reading in the
// normal context, and evaluating the hierarchy's twelve curves directly (the work no graph
// can avoid).
#include <kthost/Session.h>

#include <maya/MAnimControl.h>
#include <maya/MDGContext.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kFrames = 240;
constexpr int kKeys = 20;

struct Scene {
    MPlug worldMatrix;
    std::vector<MFnAnimCurve> curves;
};

MPlug plugNamed(const char* name) {
    MSelectionList list;
    MPlug plug;
    list.add(name);
    list.getPlug(0, plug);
    return plug;
}

// A parent and child, each with six spline-keyed channels.
const Scene& scene() {
    static Scene s = [] {
        kthost::startSession({MGlobal::kBatch, ""});
        std::string mel = "createNode transform -n p; createNode transform -n c -p p;";
        for (const char* node : {"p", "c"})
            for (const char* channel : {"tx", "ty", "tz", "rx", "ry", "rz"})
                for (int k = 0; k < kKeys; ++k)
                    mel += "setKeyframe -itt spline -ott spline -t " + std::to_string(1 + 13 * k) +
                           " -v " + std::to_string((k * 7 + channel[1]) % 11) + " -at " + channel +
                           " " + node + ";";
        kthost::runMel(mel);
        Scene result{plugNamed("c.worldMatrix[0]"), {}};
        for (const char* node : {"p", "c"})
            for (const char* channel : {"tx", "ty", "tz", "rx", "ry", "rz"}) {
                MSelectionList list;
                MObject curve;
                list.add((std::string(node) + "_" + channel).c_str());
                list.getDependNode(0, curve);
                result.curves.emplace_back(curve);
            }
        return result;
    }();
    return s;
}

void BM_ReadAtFramesThroughContexts(benchmark::State& state) {
    const Scene& s = scene();
    for (auto _ : state) {
        for (int frame = 1; frame <= kFrames; ++frame) {
            MDGContext context{MTime(frame)};
            MObject matrix;
            s.worldMatrix.getValue(matrix, context);
            benchmark::DoNotOptimize(matrix);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_MoveTheClockToEachFrameBaseline(benchmark::State& state) {
    const Scene& s = scene();
    for (auto _ : state) {
        for (int frame = 1; frame <= kFrames; ++frame) {
            MAnimControl::setCurrentTime(MTime(frame));
            MObject matrix;
            s.worldMatrix.getValue(matrix);
            benchmark::DoNotOptimize(matrix);
        }
    }
    MAnimControl::setCurrentTime(MTime(1.0));
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_EvaluateTheCurvesOnlyBaseline(benchmark::State& state) {
    const Scene& s = scene();
    for (auto _ : state) {
        double sum = 0;
        for (int frame = 1; frame <= kFrames; ++frame)
            for (const MFnAnimCurve& curve : s.curves) sum += curve.evaluate(MTime(frame));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

BENCHMARK(BM_ReadAtFramesThroughContexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveTheClockToEachFrameBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvaluateTheCurvesOnlyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
