// ktSkinCluster's deform through the host against the skinning kernel alone, on a grid of
// 1,002,001 points with four of 64 influences each. Each host iteration dirties the node and
// reads its output geometry, as a viewport redraw would: the input is copied to the output,
// the points are read, skinned on the thread pool and written back. The kernel iteration
// skins the same points with the same binding, matrices and task split on the same pool,
// with none of that traffic; the difference is what the host and the node's glue cost.
#include "skin/SkinTasks.h"
#include <skin/logic/SkinKernel.h>

#include "dg/Graph.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"

#include <kthost/Session.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MThreadPool.h>

#include <PairedRun.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <stdexcept>

namespace {

using namespace kt::skin;

constexpr int kGrid = 1000;  // subdivisions per side: (kGrid + 1)² points
constexpr unsigned kInfluences = 64;
constexpr int kWeightsPerPoint = 4;
constexpr int kTasks = 32;  // the node's default

kthost::ParsedPlug plug(const std::string& name) {
    std::string error;
    kthost::ParsedPlug p = kthost::parsePlug(name, error);
    if (!p.node) throw std::runtime_error(name + ": " + error);
    return p;
}

void run(const std::string& mel) {
    if (!kthost::runMel(mel)) throw std::runtime_error("MEL failed: " + mel);
}

MMatrix randomAffine(std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    MMatrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) m(r, c) += 0.2 * unit(rng);
    return m;
}

Matrix4 toMatrix4(const MMatrix& m) {
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = m(r, c);
    return out;
}

std::string matrixText(const MMatrix& m) {
    std::ostringstream text;
    text.precision(17);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) text << ' ' << m(r, c);
    return text.str();
}

// The scene (a grid deformed by a ktSkinCluster) and the same data as kernel inputs.
struct Scene {
    Scene() {
        kthost::SessionOptions options;
        options.state = MGlobal::kBatch;
        kthost::startSession(options);
        run("loadPlugin ktTools; polyPlane -n grid -ch 0 -sx " + std::to_string(kGrid) + " -sy " +
            std::to_string(kGrid) + "; deformer -type ktSkinCluster -n skin grid;");
        std::mt19937 rng(2013);
        SkinBindingBuilder builder(Matrix4::identity());
        std::string mel;
        for (unsigned k = 0; k < kInfluences; ++k) {
            const MMatrix bind = randomAffine(rng), now = randomAffine(rng);
            mel += "setAttr -type \"matrix\" skin.bindPreMatrix[" + std::to_string(k) + "]" +
                   matrixText(bind) + ";";
            mel += "setAttr -type \"matrix\" skin.matrix[" + std::to_string(k) + "]" +
                   matrixText(now) + ";";
            builder.addBindPreMatrix(k, toMatrix4(bind));
            current.push_back({k, toMatrix4(now)});
        }
        run(mel);
        setWeights(rng, builder);
        std::string error;
        binding = *builder.build(error);
        binding.skinMatrices(current, skin);

        // The points the deformer receives, not the deformed shape's.
        kthost::ParsedPlug geometry = plug("skin.input[0].inputGeometry");
        MFnMesh(kthost::makePlug(*geometry.node, geometry.path).asMObject()).getPoints(input);
        output.setLength(input.length());
        ranges = partitionTasks(input.length(), kTasks);
        MThreadPool::init();
    }

    // One weight list per point, stored in one step so that dirty propagation runs once.
    void setWeights(std::mt19937& rng, SkinBindingBuilder& builder) {
        std::uniform_real_distribution<double> weight(0.01, 0.5);
        std::uniform_int_distribution<unsigned> influence(0, kInfluences - 1);
        kthost::ParsedPlug lists = plug("skin.skinWeightList");
        const kthost::Attribute& list = *lists.path.attribute;
        const kthost::Attribute& weights = *list.children[0];
        auto slot = kthost::makeSlot(list, true);
        const unsigned points = (kGrid + 1) * (kGrid + 1);
        for (unsigned i = 0; i < points; ++i) {
            kthost::Slot& element = slot->elements->getOrCreate(i, list, false);
            builder.beginPoint();
            // Distinct influences in ascending order, as the node reads a weight list.
            std::vector<unsigned> picked;
            while (picked.size() < kWeightsPerPoint) {
                const unsigned k = influence(rng);
                if (std::find(picked.begin(), picked.end(), k) == picked.end()) picked.push_back(k);
            }
            std::sort(picked.begin(), picked.end());
            for (unsigned k : picked) {
                const double w = weight(rng);
                element.children[0]->elements->getOrCreate(k, weights, false).value.setDouble(w);
                builder.addWeight(k, w);
            }
        }
        kthost::Graph::instance().setSlot(*lists.node, lists.path, *slot);
    }

    SkinBinding binding;
    std::vector<IndexedMatrix> current;
    std::vector<Matrix4> skin;
    MPointArray input, output;
    std::vector<TaskRange> ranges;
};

Scene& scene() {
    static Scene s;
    return s;
}

// The node's deform through the host, timed in alternation with the kernel alone on the same
// points; the host's output must be the kernel's, point for point.
void BM_SkinClusterThroughTheHost(benchmark::State& state) {
    Scene& s = scene();
    kthost::ParsedPlug out = plug("skin.outputGeometry[0]");
    kthost::ParsedPlug matrices = plug("skin.matrix");
    kthost::Graph& graph = kthost::Graph::instance();
    graph.evaluate(*out.node, out.path);  // the binding is built once, outside the timing
    SkinPass pass;
    pass.binding = &s.binding;
    pass.skinMatrices = s.skin.data();
    pass.input = {&s.input[0].x, s.input.length(), 4};
    pass.output = {&s.output[0].x, s.output.length(), 4};
    ktbench::runPaired(
        state, "ratio_vs_kernel",
        [&] {
            graph.propagateDirty(*matrices.node, matrices.path);
            benchmark::DoNotOptimize(graph.evaluate(*out.node, out.path));
        },
        [&] {
            runSkinTasks(pass, s.ranges);
            benchmark::DoNotOptimize(pass.output.data);
        });
    MPointArray deformed;
    MFnMesh(kthost::makePlug(*out.node, out.path).asMObject()).getPoints(deformed);
    double worst = deformed.length() == s.output.length() ? 0.0 : 1e30;
    for (unsigned int i = 0; i < deformed.length() && i < s.output.length(); ++i)
        worst = std::max(worst, deformed[i].distanceTo(s.output[i]));
    state.counters["max_difference"] = worst;
    if (!(worst < 1e-9)) state.SkipWithError("the node's points differ from the kernel's");
    state.SetItemsProcessed(static_cast<int64_t>(s.input.length()) * state.iterations());
}

BENCHMARK(BM_SkinClusterThroughTheHost)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
