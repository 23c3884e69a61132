// Times a kernel and its baseline in alternation inside one benchmark, so that both meet the
// same machine state (caches, frequency, neighbours' load). The kernel's time is the
// iteration time (register with ->UseManualTime()); the baseline's time over the kernel's is
// the ratio counter, above 1 when the kernel is faster.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace ktbench {

template <class Work>
double secondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class Kernel, class Baseline>
void runPaired(benchmark::State& state, const std::string& ratioName, Kernel&& kernel,
               Baseline&& baseline) {
    double kernelTotal = 0.0, baselineTotal = 0.0;
    for (auto _ : state) {
        baselineTotal += secondsOf(baseline);
        const double seconds = secondsOf(kernel);
        kernelTotal += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters[ratioName] = baselineTotal / kernelTotal;
    state.counters["baseline_ms"] = 1e3 * baselineTotal / static_cast<double>(state.iterations());
}

}  // namespace ktbench
