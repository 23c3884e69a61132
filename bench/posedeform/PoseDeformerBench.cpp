// ktPoseDeformer's deform through the host on 100 k points × 20 poses with sparse deltas,
// against a plain loop over dense arrays of the same deltas, in the same run. The steady
// deform (an input other than the deltas changed) and the one after a delta edit are apart.
#include <kthost/Output.h>
#include <kthost/Session.h>

#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

constexpr int kSide = 316;  // a plane of 317 × 317 = 100 489 points
constexpr int kPoses = 20;
constexpr int kEvery = 10;  // each pose moves every 10th point

MPlug plugNamed(const char* name) {
    MSelectionList list;
    list.add(name);
    MPlug plug;
    list.getPlug(0, plug);
    return plug;
}

struct Scene {
    unsigned int points = 0;
    std::vector<std::array<double, 3>> dense;  // kPoses × points deltas, zero where sparse
    Scene() {
        kthost::setOutputSink([](kthost::OutputChannel, const std::string&) {});
        kthost::startSession();
        MGlobal::executeCommand(
            "loadPlugin ktTools; polyPlane -n p -sx 316 -sy 316; deformer -type ktPoseDeformer -n pd p;"
            "spaceLocator -n drv; connectAttr drv.worldMatrix[0] pd.worldMatrix[0];"
            "setAttr pd.blendMode 0;");
        points = (kSide + 1) * (kSide + 1);
        dense.assign(static_cast<size_t>(kPoses) * points, {0, 0, 0});
        MPlug poses = plugNamed("pd.pose");
        MFnDependencyNode fn(poses.node());
        for (int p = 0; p < kPoses; ++p) {
            MPlug pose = poses.elementByLogicalIndex(p);
            pose.child(0).setValue(MString("pose"));
            pose.child(1).setValue(1.0 / kPoses);
            MPlug share = pose.child(2).elementByLogicalIndex(0);
            share.child(0).setValue(1.0);
            share.child(1).setValue(0);
            MPlug deltas = share.child(5);
            for (unsigned int i = p % kEvery; i < points; i += kEvery) {
                const std::array<double, 3> d{0.01 * (p + 1), 0.0, 0.002 * i / points};
                MPlug delta = deltas.elementByLogicalIndex(i);
                for (int c = 0; c < 3; ++c) delta.child(c).setValue(d[c]);
                dense[static_cast<size_t>(p) * points + i] = d;
            }
        }
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_DeformThroughHost(benchmark::State& state) {
    Scene& s = scene();
    MPlug envelope = plugNamed("pd.envelope");
    MPlug output = plugNamed("pd.outputGeometry[0]");
    double e = 1.0;
    for (auto _ : state) {
        e = e == 1.0 ? 0.999 : 1.0;  // dirty the deformer, then pull its output
        envelope.setValue(e);
        MObject mesh = output.asMObject();
        benchmark::DoNotOptimize(mesh);
    }
    state.SetItemsProcessed(state.iterations() * s.points);
}
BENCHMARK(BM_DeformThroughHost)->Unit(benchmark::kMillisecond);

// After a delta edit every delta is read again through the data block: what a sculpting
// session pays per stroke, against the steady deform above.
void BM_DeformAfterDeltaEdit(benchmark::State& state) {
    Scene& s = scene();
    MPlug delta = plugNamed("pd.pose[0].poseXForm[0].poseDelta[0].poseDeltaY");
    MPlug output = plugNamed("pd.outputGeometry[0]");
    double y = 0.0;
    for (auto _ : state) {
        y = y == 0.0 ? 0.001 : 0.0;
        delta.setValue(y);
        MObject mesh = output.asMObject();
        benchmark::DoNotOptimize(mesh);
    }
    state.SetItemsProcessed(state.iterations() * s.points);
}
BENCHMARK(BM_DeformAfterDeltaEdit)->Unit(benchmark::kMillisecond);

// The same arithmetic over dense arrays: every pose's delta per point, weight 1/20.
void BM_DenseLoop(benchmark::State& state) {
    Scene& s = scene();
    std::vector<std::array<double, 3>> positions(s.points, {0, 0, 0});
    const double w = 1.0 / kPoses;
    for (auto _ : state) {
        for (unsigned int i = 0; i < s.points; ++i) {
            std::array<double, 3> q = positions[i];
            for (int p = 0; p < kPoses; ++p) {
                const auto& d = s.dense[static_cast<size_t>(p) * s.points + i];
                if (d[0] == 0.0 && d[1] == 0.0 && d[2] == 0.0) continue;
                for (int c = 0; c < 3; ++c) q[c] += w * d[c];
            }
            positions[i] = q;
        }
        benchmark::DoNotOptimize(positions.data());
    }
    state.SetItemsProcessed(state.iterations() * s.points);
}
BENCHMARK(BM_DenseLoop)->Unit(benchmark::kMillisecond);

}  // namespace
