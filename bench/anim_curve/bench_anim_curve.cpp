// Curve evaluation: a 1000-key curve evaluated at 1 M inputs, in order and shuffled, by
// Curve::evaluate (binary search for the segment) against a naive linear search for the
// segment before the same segment evaluation.
#include <anim/curve/Curve.h>
#include <anim/curve/Segment.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using kthost::anim::Curve;
using kthost::anim::Key;

constexpr int kKeys = 1000;
constexpr int kInputs = 1'000'000;

Curve makeCurve(bool weighted) {
    std::mt19937 random(42);
    std::uniform_real_distribution<double> gap(1.0 / 24, 4.0 / 24);  // one to four frames
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    Curve curve;
    curve.setWeighted(weighted);
    double input = 0.0;
    for (int k = 0; k < kKeys; ++k, input += gap(random)) curve.addKey(input, value(random));
    return curve;
}

std::vector<double> makeInputs(const Curve& curve, bool shuffled) {
    const double first = curve.keys().front().input;
    const double last = curve.keys().back().input;
    std::vector<double> inputs(kInputs);
    for (int i = 0; i < kInputs; ++i) inputs[i] = first + (last - first) * i / (kInputs - 1);
    if (shuffled) std::shuffle(inputs.begin(), inputs.end(), std::mt19937(7));
    return inputs;
}

// What a curve without a segment search would do: walk the keys from the start every time.
double evaluateByLinearSearch(const Curve& curve, double input) {
    const std::vector<Key>& keys = curve.keys();
    std::size_t k = 0;
    while (k + 2 < keys.size() && keys[k + 1].input <= input) ++k;
    return kthost::anim::valueAt(
        kthost::anim::makeSegment(keys[k], keys[k + 1], curve.isWeighted()), input);
}

struct Fixture {
    Curve curve;
    std::vector<double> inputs;
};

const Fixture& fixture(bool shuffled, bool weighted) {
    static Fixture fixtures[2][2];
    Fixture& f = fixtures[shuffled][weighted];
    if (f.inputs.empty()) {
        f.curve = makeCurve(weighted);
        f.inputs = makeInputs(f.curve, shuffled);
    }
    return f;
}

template <class Evaluate>
void run(benchmark::State& state, Evaluate evaluate) {
    const Fixture& f = fixture(state.range(0) != 0, state.range(1) != 0);
    for (auto _ : state) {
        double sum = 0.0;
        for (double input : f.inputs) sum += evaluate(f.curve, input);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kInputs);
}

void BM_CurveEvaluate(benchmark::State& state) {
    run(state, [](const Curve& curve, double input) { return curve.evaluate(input); });
}

void BM_LinearSearchBaseline(benchmark::State& state) {
    // Both paths must agree, or the comparison means nothing.
    const Fixture& f = fixture(state.range(0) != 0, state.range(1) != 0);
    for (int i = 0; i < kInputs; i += 997) {
        if (evaluateByLinearSearch(f.curve, f.inputs[i]) != f.curve.evaluate(f.inputs[i])) {
            state.SkipWithError("the baseline disagrees with Curve::evaluate");
            return;
        }
    }
    run(state, evaluateByLinearSearch);
}

void inputOrders(benchmark::internal::Benchmark* b) {
    b->ArgNames({"shuffled", "weighted"})->ArgsProduct({{0, 1}, {0, 1}});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CurveEvaluate)->Apply(inputOrders);
BENCHMARK(BM_LinearSearchBaseline)->Apply(inputOrders);

}  // namespace
