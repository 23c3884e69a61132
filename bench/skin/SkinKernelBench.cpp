// The skinning kernel on 2^20 points with four influences each, against a STREAM triad run
// on the same threads. The kernel cannot go faster than memory delivers its bytes, so its
// bytes per second over the triad's is the fraction of the attainable speed it reaches.
// Bytes are counted as STREAM counts them: each array element read or written once. The
// kernel runs on a team of plain threads, as the triad does, and on the package's thread pool
// as the node runs it, with the triad then on the pool too; every threaded run must give the
// plain loop's bits.
#include <skin/logic/SkinKernel.h>
#include <skin/SkinTasks.h>

#include <maya/MThreadPool.h>

#include "WorkerTeam.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <random>

namespace {

using namespace kt::skin;

constexpr std::size_t kPoints = std::size_t{1} << 20;
constexpr int kInfluencesPerPoint = 4;
constexpr unsigned kInfluences = 64;
// Position in and out (3 doubles each), the point's weight offset, and per influence a
// 32-bit slot and a double weight. The 64 skin matrices stay in cache.
constexpr double kBytesPerPoint = 3 * 8 + 3 * 8 + 4 + kInfluencesPerPoint * (4 + 8);
// Each triad array is far larger than the last-level cache.
constexpr std::size_t kTriadElements = std::size_t{1} << 23;

struct SkinData {
    SkinData() {
        std::mt19937 rng(2013);
        std::uniform_real_distribution<double> unit(-1.0, 1.0), weight(0.01, 0.5);
        std::uniform_int_distribution<unsigned> influence(0, kInfluences - 1);
        auto affine = [&] {
            Matrix4 m = Matrix4::identity();
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 3; ++c) m.m[r][c] += 0.2 * unit(rng);
            return m;
        };
        SkinBindingBuilder builder(affine());
        std::vector<IndexedMatrix> current;
        for (unsigned k = 0; k < kInfluences; ++k) {
            builder.addBindPreMatrix(k, affine());
            current.push_back({k, affine()});
        }
        for (std::size_t i = 0; i < kPoints; ++i) {
            builder.beginPoint();
            for (int j = 0; j < kInfluencesPerPoint; ++j)
                builder.addWeight(influence(rng), weight(rng));
        }
        std::string error;
        binding = *builder.build(error);
        binding.skinMatrices(current, skin);
        in.resize(3 * kPoints);
        for (double& c : in) c = unit(rng);
        out.assign(3 * kPoints, 0.0);
    }

    SkinPass pass() {
        SkinPass p;
        p.envelope = 1.0f;
        p.binding = &binding;
        p.skinMatrices = skin.data();
        p.input = {in.data(), kPoints, 3};
        p.output = {out.data(), kPoints, 3};
        return p;
    }

    SkinBinding binding;
    std::vector<Matrix4> skin;
    std::vector<double> in, out;
};

SkinData& skinData() {
    static SkinData data;
    return data;
}

// The plain single-threaded loop's output, which every threaded run must reproduce bit for bit.
const std::vector<double>& plainOutput() {
    static const std::vector<double> out = [] {
        SkinData& data = skinData();
        skinRange(data.pass(), 0, kPoints);
        return data.out;
    }();
    return out;
}

// Runs `threadedPass` once more over outputs cleared to NaN, so that a point it skips is seen.
template <typename Pass>
void checkAgainstThePlainLoop(benchmark::State& state, Pass threadedPass) {
    const std::vector<double>& expected = plainOutput();
    std::vector<double>& out = skinData().out;
    std::fill(out.begin(), out.end(), std::numeric_limits<double>::quiet_NaN());
    threadedPass();
    if (std::memcmp(out.data(), expected.data(), expected.size() * sizeof(double)) != 0)
        state.SkipWithError("the threaded kernel's points differ from the plain loop's");
}

struct Triad {
    Triad() : a(kTriadElements, 0.0), b(kTriadElements, 1.0), c(kTriadElements, 2.0) {}

    // Part `m` of `parts`.
    void part(int m, int parts) {
        const std::size_t lo = kTriadElements * m / parts;
        const std::size_t hi = kTriadElements * (m + 1) / parts;
        for (std::size_t i = lo; i < hi; ++i) a[i] = b[i] + 3.0 * c[i];
    }

    void run(WorkerTeam& team, int parts) {
        team.runParts(parts, [&](int m) { part(m, parts); });
        benchmark::DoNotOptimize(a.data());
    }

    // One task per part on the thread pool, the way the kernel's tasks run there.
    void runOnThePool(int parts) {
        struct Part {
            Triad* triad;
            int m, parts;
        };
        std::vector<Part> tasks;
        for (int m = 0; m < parts; ++m) tasks.push_back({this, m, parts});
        MThreadPool::newParallelRegion(
            [](void* data, MThreadRootTask* root) {
                for (Part& p : *static_cast<std::vector<Part>*>(data))
                    MThreadPool::createTask(
                        [](void* task) -> MThreadRetVal {
                            const auto* p = static_cast<const Part*>(task);
                            p->triad->part(p->m, p->parts);
                            return 0;
                        },
                        &p, root);
                MThreadPool::executeAndJoin(root);
            },
            &tasks);
        benchmark::DoNotOptimize(a.data());
    }

    std::vector<double> a, b, c;
};

Triad& triad() {
    static Triad t;
    return t;
}

// Both sides are split into this many parts per thread, taken as threads become free.
constexpr int kPartsPerThread = 4;

int threadCount(const benchmark::State& state) {
    return state.range(0) > 0 ? static_cast<int>(state.range(0))
                              : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void BM_StreamTriad(benchmark::State& state) {
    WorkerTeam team(threadCount(state));
    for (auto _ : state) triad().run(team, kPartsPerThread * team.size());
    state.SetBytesProcessed(static_cast<int64_t>(24.0 * kTriadElements) * state.iterations());
    state.counters["threads"] = team.size();
}

template <typename Work>
double secondsFor(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration runs the triad and then the kernel on the same team, split alike, so both
// see the same machine; the fraction compares their best runs, as STREAM reports its best.
void BM_SkinKernel(benchmark::State& state) {
    WorkerTeam team(threadCount(state));
    plainOutput();
    SkinPass pass = skinData().pass();
    const int parts = kPartsPerThread * team.size();
    const std::vector<TaskRange> ranges = partitionTasks(kPoints, parts);
    const auto kernelPass = [&] {
        team.runParts(static_cast<int>(ranges.size()), [&](int part) {
            skinRange(pass, ranges[part].begin, ranges[part].end);
        });
    };
    double bestTriad = 1e30, bestKernel = 1e30;
    for (auto _ : state) {
        bestTriad = std::min(bestTriad, secondsFor([&] { triad().run(team, parts); }));
        const double kernel = secondsFor(kernelPass);
        benchmark::DoNotOptimize(pass.output.data);
        bestKernel = std::min(bestKernel, kernel);
        state.SetIterationTime(kernel);
    }
    const double triadRate = 24.0 * kTriadElements / bestTriad;
    const double kernelRate = kBytesPerPoint * kPoints / bestKernel;
    state.SetBytesProcessed(static_cast<int64_t>(kBytesPerPoint * kPoints) * state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(kPoints) * state.iterations());
    state.counters["threads"] = team.size();
    state.counters["parts"] = parts;
    state.counters["triad_best_GBps"] = triadRate / 1e9;
    state.counters["kernel_best_GBps"] = kernelRate / 1e9;
    state.counters[state.range(0) == 0 ? "fraction_of_triad_all_cores" : "fraction_of_triad"] =
        kernelRate / triadRate;
    checkAgainstThePlainLoop(state, kernelPass);
}

// As the node runs: the kernel's tasks on the thread pool, `range(0)` of them (0: one per core),
// against the triad in as many tasks on the same pool.
void BM_SkinKernelOnThePool(benchmark::State& state) {
    MThreadPool::init();
    const int tasks = threadCount(state);
    plainOutput();
    SkinPass pass = skinData().pass();
    const std::vector<TaskRange> ranges = partitionTasks(kPoints, tasks);
    double bestTriad = 1e30, bestKernel = 1e30;
    for (auto _ : state) {
        bestTriad = std::min(bestTriad, secondsFor([&] { triad().runOnThePool(tasks); }));
        const double kernel = secondsFor([&] { runSkinTasks(pass, ranges); });
        benchmark::DoNotOptimize(pass.output.data);
        bestKernel = std::min(bestKernel, kernel);
        state.SetIterationTime(kernel);
    }
    checkAgainstThePlainLoop(state, [&] { runSkinTasks(pass, ranges); });
    MThreadPool::release();
    const double triadRate = 24.0 * kTriadElements / bestTriad;
    const double kernelRate = kBytesPerPoint * kPoints / bestKernel;
    state.SetBytesProcessed(static_cast<int64_t>(kBytesPerPoint * kPoints) * state.iterations());
    state.counters["tasks"] = tasks;
    state.counters["triad_best_GBps"] = triadRate / 1e9;
    state.counters["kernel_best_GBps"] = kernelRate / 1e9;
    state.counters["fraction_of_triad_on_the_pool"] = kernelRate / triadRate;
}

// The plain single-threaded loop over the same data, without the team.
void BM_SkinPlainLoop(benchmark::State& state) {
    SkinPass pass = skinData().pass();
    for (auto _ : state) {
        skinRange(pass, 0, kPoints);
        benchmark::DoNotOptimize(pass.output.data);
    }
    state.SetBytesProcessed(static_cast<int64_t>(kBytesPerPoint * kPoints) * state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(kPoints) * state.iterations());
}

// 0 stands for every core.
BENCHMARK(BM_StreamTriad)->Arg(1)->Arg(2)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinKernel)->Arg(1)->Arg(2)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinKernelOnThePool)->Arg(0)->Arg(32)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinPlainLoop)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
