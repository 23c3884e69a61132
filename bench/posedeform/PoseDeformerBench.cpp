// ktPoseDeformer's deform through the host on 100 k points × 20 poses with sparse deltas,
// against a plain pose-major loop over dense arrays of the same deltas, timed in alternation.
// The steady deform (an input other than the deltas changed) and the one right after a delta
// edit are reported apart; both must give the dense loop's points.
#include <kthost/Output.h>
#include <kthost/Session.h>

#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MPointArray.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <PairedRun.h>
#include <HostNames.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using ktbench::plugNamed;

constexpr int kSide = 316;  // a plane of 317 × 317 = 100 489 points
constexpr int kPoses = 20;
constexpr int kEvery = 10;  // each pose moves every 10th point

struct Scene {
    unsigned int points = 0;
    std::vector<std::array<double, 3>> input;  // the plane's points
    std::vector<std::array<double, 3>> dense;  // kPoses × points deltas, zero where sparse
    Scene() {
        kthost::setOutputSink([](kthost::OutputChannel, const std::string&) {});
        kthost::startSession();
        MGlobal::executeCommand(
            "loadPlugin ktTools; polyPlane -n p -sx 316 -sy 316; deformer -type ktPoseDeformer -n pd p;"
            "spaceLocator -n drv; connectAttr drv.worldMatrix[0] pd.worldMatrix[0];"
            "setAttr pd.blendMode 0;");
        points = (kSide + 1) * (kSide + 1);
        MPointArray plane;
        MFnMesh(plugNamed("pd.input[0].inputGeometry").asMObject()).getPoints(plane);
        for (unsigned int i = 0; i < plane.length(); ++i)
            input.push_back({plane[i].x, plane[i].y, plane[i].z});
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

// The dense baseline: the input points, then every pose's delta array streamed in order and
// added with the pose's weight, no test per delta.
struct DenseLoop {
    const Scene& scene;
    std::vector<std::array<double, 3>> positions;
    void operator()() {
        positions = scene.input;
        const double w = 1.0 / kPoses;
        for (int p = 0; p < kPoses; ++p) {
            const std::array<double, 3>* d = &scene.dense[static_cast<size_t>(p) * scene.points];
            for (unsigned int i = 0; i < scene.points; ++i)
                for (int c = 0; c < 3; ++c) positions[i][c] += w * d[i][c];
        }
        benchmark::DoNotOptimize(positions.data());
    }
};

// The deformed mesh's points against the dense loop's, to rounding.
bool sameAnswer(const MPlug& output, DenseLoop& dense) {
    dense();
    MFnMesh mesh(output.asMObject());
    MPointArray points;
    mesh.getPoints(points);
    if (points.length() != dense.positions.size()) return false;
    for (unsigned int i = 0; i < points.length(); ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(points[i][c] - dense.positions[i][c]) > 1e-9) return false;
    return true;
}

// A steady deform: an input other than the deltas changed (the envelope, set to 1 again).
void BM_DeformThroughHost(benchmark::State& state) {
    Scene& s = scene();
    MPlug envelope = plugNamed("pd.envelope");
    MPlug output = plugNamed("pd.outputGeometry[0]");
    DenseLoop dense{s, {}};
    envelope.setValue(1.0);
    if (!sameAnswer(output, dense)) {
        state.SkipWithError("the deformer and the dense loop disagree");
        return;
    }
    ktbench::runPaired(
        state, "ratio_vs_dense",
        [&] {
            envelope.setValue(1.0);
            MObject mesh = output.asMObject();
            benchmark::DoNotOptimize(mesh);
        },
        dense);
    state.SetItemsProcessed(state.iterations() * s.points);
}
BENCHMARK(BM_DeformThroughHost)->UseManualTime()->Unit(benchmark::kMillisecond);

// The deform right after one delta was edited, as each sculpting stroke or recording step
// asks for.
void BM_DeformAfterDeltaEdit(benchmark::State& state) {
    Scene& s = scene();
    MPlug delta = plugNamed("pd.pose[0].poseXForm[0].poseDelta[0].poseDeltaY");
    MPlug output = plugNamed("pd.outputGeometry[0]");
    DenseLoop dense{s, {}};
    double y = 0.0;
    ktbench::runPaired(
        state, "ratio_vs_dense_after_edit",
        [&] {
            y = y == 0.0 ? 0.001 : 0.0;
            delta.setValue(y);
            MObject mesh = output.asMObject();
            benchmark::DoNotOptimize(mesh);
        },
        dense);
    s.dense[0][1] = y;
    if (!sameAnswer(output, dense)) state.SkipWithError("the deformer and the dense loop disagree");
    s.dense[0][1] = 0.0;
    delta.setValue(0.0);
    state.SetItemsProcessed(state.iterations() * s.points);
}
BENCHMARK(BM_DeformAfterDeltaEdit)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
