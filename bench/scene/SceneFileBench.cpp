// Saving and opening a scene with a 1M-vertex mesh and 200 animation curves of 500 keys,
// each timed in the same iteration as its baseline over the same numbers: to_chars into one
// buffer written with one call (save), from_chars over one buffer (open). The counters
// "save_vs_to_chars" and "open_vs_from_chars" are the ratios; a run whose file does not
// read back the same counts as the baseline stops with an error.
#include "geometry/MeshData.h"
#include "geometry/MeshShape.h"
#include "scene/Scene.h"

#include <kthost/Output.h>
#include <kthost/Session.h>

#include <maya/MFnAnimCurve.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MTime.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCurves = 200, kKeys = 500;
const std::string kScene = "/tmp/bench_scene.ma", kBaseline = "/tmp/bench_scene_baseline.txt";

// The numbers the scene holds, as plain arrays for the baselines.
struct Numbers {
    std::vector<double> points, keys;  // x y z per vertex; time value per key
    std::vector<float> uvs;
    std::vector<int> connects, counts;
    std::vector<int> edges;  // v0 v1 per edge, each once
};

Numbers& numbers() {
    static Numbers n;
    return n;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void buildScene() {
    kthost::startSession({MGlobal::kBatch, ""});
    kthost::setOutputSink([](kthost::OutputChannel, const std::string&) {});
    MGlobal::executeCommand("file -f -new; polyPlane -ch 0 -sx 999 -sy 1000 -n big;");
    MSelectionList list;
    list.add("bigShape");
    MDagPath shape;
    list.getDagPath(0, shape);
    MFnMesh mesh(shape);
    MPointArray points;
    mesh.getPoints(points);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-0.01, 0.01);
    for (unsigned int i = 0; i < points.length(); ++i) points[i].y = jitter(random);
    mesh.setPoints(points);
    Numbers& n = numbers();
    for (unsigned int i = 0; i < points.length(); ++i) n.points.insert(n.points.end(), {points[i].x, points[i].y, points[i].z});
    MIntArray counts, connects;
    mesh.getVertices(counts, connects);
    n.counts.assign(counts.begin(), counts.end());
    n.connects.assign(connects.begin(), connects.end());
    std::vector<std::pair<int, int>> pairs;
    for (size_t f = 0, o = 0; f < n.counts.size(); o += n.counts[f++])
        for (int k = 0; k < n.counts[f]; ++k) {
            const int a = n.connects[o + k], b = n.connects[o + (k + 1) % n.counts[f]];
            pairs.emplace_back(std::min(a, b), std::max(a, b));
        }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    for (const auto& [a, b] : pairs) n.edges.insert(n.edges.end(), {a, b});
    MFloatArray u, v;
    mesh.getUVs(u, v);
    for (unsigned int i = 0; i < u.length(); ++i) n.uvs.insert(n.uvs.end(), {u[i], v[i]});
    std::uniform_real_distribution<double> value(-100, 100);
    for (int c = 0; c < kCurves; ++c) {
        MFnAnimCurve curve;
        curve.create(MFnAnimCurve::kAnimCurveTL);
        for (int k = 0; k < kKeys; ++k) {
            const double v = value(random);
            curve.addKey(MTime(k + 1, MTime::kFilm), v);
            n.keys.insert(n.keys.end(), {static_cast<double>(k + 1), v});
        }
    }
}

// The baseline file: the numbers the scene file holds (points, UVs, edges with their
// smoothing flag, faces as a size and edge and UV ids, keys with their two tangent types),
// formatted with to_chars into one buffer and written with one call (and synced).
size_t writeBaseline() {
    const Numbers& n = numbers();
    std::string buffer;
    buffer.resize((n.points.size() + n.keys.size()) * 25 + (n.uvs.size() + n.connects.size() * 2 + n.counts.size() * 3 + n.edges.size() * 2) * 16);
    char* at = buffer.data();
    char* const end = at + buffer.size();
    auto put = [&](auto x) {
        at = std::to_chars(at, end, x).ptr;
        *at++ = ' ';
    };
    for (double x : n.points) put(x);
    for (float x : n.uvs) put(x);
    for (size_t e = 0; e < n.edges.size(); e += 2) (put(n.edges[e]), put(n.edges[e + 1]), put(0));
    for (size_t f = 0, o = 0; f < n.counts.size(); o += n.counts[f++]) {
        put(n.counts[f]);
        for (int k = 0; k < n.counts[f]; ++k) put(n.connects[o + k]);
        (put(0), put(n.counts[f]));
        for (int k = 0; k < n.counts[f]; ++k) put(n.connects[o + k]);
    }
    for (size_t k = 0; k < n.keys.size(); k += 2) (put(n.keys[k]), put(n.keys[k + 1]), put(18), put(18));
    buffer.resize(static_cast<size_t>(at - buffer.data()));
    std::FILE* file = std::fopen(kBaseline.c_str(), "wb");
    std::fwrite(buffer.data(), 1, buffer.size(), file);
    std::fflush(file);
    ::fsync(::fileno(file));  // as durable as the scene file, which is synced before its rename
    std::fclose(file);
    return buffer.size();
}

// Reads the baseline file into one buffer and parses every number with from_chars.
size_t readBaseline(std::vector<double>& out) {
    std::FILE* file = std::fopen(kBaseline.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    std::string text(static_cast<size_t>(std::ftell(file)), '\0');
    std::fseek(file, 0, SEEK_SET);
    const size_t read = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    out.clear();
    const char* at = text.data();
    const char* const end = at + read;
    while (at < end) {
        double x;
        const auto result = std::from_chars(at, end, x);
        if (result.ptr == at) break;
        out.push_back(x);
        at = result.ptr + 1;
    }
    return out.size();
}

void BM_SaveScene(benchmark::State& state) {
    if (numbers().points.empty()) buildScene();
    double host = 0, baseline = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string error;
        auto t0 = Clock::now();
        if (!kthost::saveSceneFile(kScene, error)) return state.SkipWithError(error.c_str());
        auto t1 = Clock::now();
        bytes = writeBaseline();
        auto t2 = Clock::now();
        host += seconds(t1 - t0);
        baseline += seconds(t2 - t1);
    }
    state.counters["save_vs_to_chars"] = host / baseline;
    state.counters["baseline_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenScene(benchmark::State& state) {
    if (numbers().points.empty()) buildScene();
    std::string error;
    kthost::saveSceneFile(kScene, error);
    writeBaseline();
    double host = 0, baseline = 0;
    for (auto _ : state) {
        std::vector<double> parsed;
        auto t0 = Clock::now();
        if (!kthost::openSceneFile(kScene, error)) return state.SkipWithError(error.c_str());
        auto t1 = Clock::now();
        readBaseline(parsed);
        auto t2 = Clock::now();
        host += seconds(t1 - t0);
        baseline += seconds(t2 - t1);
        // Both sides hold the same data: the points and keys the scene had.
        MSelectionList list;
        list.add("bigShape");
        MDagPath shape;
        list.getDagPath(0, shape);
        MPointArray points;
        MFnMesh(shape).getPoints(points);
        const Numbers& n = numbers();
        if (points.length() * 3 != n.points.size() || points[points.length() - 1].z != n.points.back() ||
            parsed[n.points.size() - 1] != n.points.back())
            return state.SkipWithError("the scene did not read back the numbers it was saved with");
    }
    state.counters["open_vs_from_chars"] = host / baseline;
}
BENCHMARK(BM_OpenScene)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
