// Rebuilding a 2,000-frame trail (step 1, 200 keys per translate channel) in adaptive mode
// with valid caches, against the least a trail must do: evaluate the three translate curves
// at every sample with a key cursor (no search per sample). Both sides evaluate the host's
// curve model through the same cursor and must give the same positions.
#include <trail/logic/MotionGeom.h>

#include <anim/curve/Curve.h>
#include <anim/curve/CurveCursor.h>

#include "SamePositions.h"

#include <PairedRun.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using kthost::anim::Curve;
using kthost::anim::CurveCursor;
using kthost::anim::Side;
using namespace kt::trail;

constexpr double kFps = 24.0;  // frames to the model's seconds
constexpr int kKeysPerChannel = 200;
constexpr double kKeyGap = 10.0;  // frames: 200 keys span about 2,000 frames

// The trail's curve interface over the host's model, as the shape will offer it.
class ModelCurve : public TrailCurve {
  public:
    explicit ModelCurve(Curve& curve) : m_curve(curve) {}
    void appendKeys(std::vector<CurveKey>& keys) const override {
        for (std::size_t k = 0; k < m_curve.numKeys(); ++k) {
            const auto& key = m_curve.keys()[k];
            keys.push_back({frameOf(key.input), tangentsOf(k)});
        }
    }
    double evaluate(double frame) override { return m_cursor.evaluate(m_curve, frame / kFps); }
    void evaluate(const double* frames, std::size_t count, double* values) override {
        for (std::size_t i = 0; i < count; ++i) values[i] = m_cursor.evaluate(m_curve, frames[i] / kFps);
    }
    std::optional<KeyTangents> tangentsAt(double frame) const override {
        const auto index = m_curve.find(frame / kFps);
        if (!index.ok()) return std::nullopt;
        return tangentsOf(index.value());
    }
    void addKey(double frame, double value) override {
        m_curve.addKey(frame / kFps, value);
        m_cursor.reset();
    }

  private:
    // Keys lie on whole frames here; rounding undoes the division into seconds.
    static double frameOf(double seconds) { return std::round(seconds * kFps * 1e6) / 1e6; }
    KeyTangents tangentsOf(std::size_t index) const {
        const auto in = m_curve.tangentAngle(index, Side::In).value();
        const auto out = m_curve.tangentAngle(index, Side::Out).value();
        return {in.angle, in.weight, out.angle, out.weight};
    }

    Curve& m_curve;
    CurveCursor m_cursor;
};

Curve randomCurve(std::mt19937& random, double firstFrame) {
    std::uniform_real_distribution<double> value(-50.0, 50.0);
    Curve curve;
    for (int k = 0; k < kKeysPerChannel; ++k)
        curve.addKey((firstFrame + k * kKeyGap) / kFps, value(random));
    return curve;
}

// Argument 0: the three channels keyed together (200 trail keys, as setKeyframe keys a
// translate); 1: each channel keyed at its own frames (600 trail keys).
void BM_AdaptiveRebuildWithValidCaches(benchmark::State& state) {
    std::mt19937 random(7);
    const double stagger = state.range(0) ? 3.0 : 0.0;
    Curve x = randomCurve(random, 0.0), y = randomCurve(random, stagger),
          z = randomCurve(random, 2 * stagger);
    ModelCurve cx(x), cy(y), cz(z);
    const Vec3 offset{10.0, -4.0, 2.5};
    const Matrix4 parent = withTranslation(identityMatrix(), offset);

    TrailInputs inputs;
    inputs.translate = {&cx, &cy, &cz};
    inputs.readMatrix = [&parent](MatrixInput, double) { return parent; };
    BuildOptions options;  // adaptive, step 1
    MotionGeom geom;
    bool keySetChanged = true;
    geom.build(inputs, options, keySetChanged);  // fills the caches
    if (keySetChanged) std::abort();

    const double start = geom.keyTime(0), end = geom.keyTime(geom.keyCount() - 1);
    CurveCursor bx, by, bz;
    std::vector<Float3> positions;
    auto baseline = [&] {
        positions.clear();
        for (double t = start; t <= end; t += 1.0) {
            const double s = t / kFps;
            positions.push_back({static_cast<float>(bx.evaluate(x, s)),
                                 static_cast<float>(by.evaluate(y, s)),
                                 static_cast<float>(bz.evaluate(z, s))});
        }
        benchmark::DoNotOptimize(positions.data());
    };
    auto kernel = [&] {
        geom.build(inputs, options, keySetChanged);
        benchmark::DoNotOptimize(geom.samples().data());
    };
    ktbench::runPaired(state, "curves_over_rebuild", kernel, baseline);
    ktbench::requireSamePositions(geom, positions, offset);
    if (keySetChanged) std::abort();
    state.counters["samples"] = static_cast<double>(geom.samples().size());
    state.counters["keys"] = static_cast<double>(geom.keyCount());
}

}  // namespace

BENCHMARK(BM_AdaptiveRebuildWithValidCaches)
    ->ArgName("staggered")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
