// Drawing a 2,000-frame trail with speed colours (line, ticks, 200 keys) against what a user
// could write instead: the same vertex and colour arrays sent with two plain glDrawArrays
// calls (the coloured line strip and the tick points) under the same blending and sizes.
// Both sides draw into the same offscreen panel in one run; before timing, their pictures
// must agree everywhere but at the key points, which only the trail draws.
#include "trail/MotionGeomDrawing.h"

#include <trail/logic/MotionGeom.h>
#include <trail/logic/TrailDrawing.h>

#include <kthost/Output.h>
#include <kthost/Session.h>
#include <kthost/Viewport.h>

#include "ui/CameraView.h"
#include "ui/Panels.h"
#include "ui/viewport/GlViewport.h"
#include "ui/viewport/SceneDrawing.h"

#include <PairedRun.h>

#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <maya/MPoint.h>

#include <cmath>
#include <functional>
#include <optional>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

using namespace kt::trail;

constexpr int kFrames = 2000;
constexpr int kKeyGap = 10;  // 200 keys per channel

// Linear between keys; enough for a trail to draw.
class KeyedCurve : public TrailCurve {
  public:
    std::map<double, double> keys;
    void appendKeys(std::vector<CurveKey>& out) const override {
        for (const auto& [t, v] : keys) out.push_back({t, {}});
    }
    double evaluate(double frame) override {
        auto after = keys.lower_bound(frame);
        if (after == keys.begin()) return after->second;
        if (after == keys.end()) return std::prev(after)->second;
        auto before = std::prev(after);
        const double u = (frame - before->first) / (after->first - before->first);
        return before->second + u * (after->second - before->second);
    }
    std::optional<KeyTangents> tangentsAt(double frame) const override {
        if (!keys.count(frame)) return std::nullopt;
        return KeyTangents{};
    }
    void addKey(double frame, double value) override { keys[frame] = value; }
};

// A ball bouncing along x, keyed every kKeyGap frames, seen by the perspective panel.
struct BouncingTrail {
    KeyedCurve x, y, z;
    MotionGeom geom;
    std::vector<Float3> ticks;

    BouncingTrail() {
        for (int f = 0; f <= kFrames; f += kKeyGap) {
            x.keys[f] = -20.0 + 40.0 * f / kFrames;
            y.keys[f] = 6.0 * std::fabs(std::sin(f * 0.05));
            z.keys[f] = 0.0;
        }
        TrailInputs inputs;
        inputs.translate = {&x, &y, &z};
        BuildOptions options;
        options.speedDisplay = 4;
        geom.settings.speedMax = 0.0;  // colours over the measured range
        bool keySetChanged = true;
        geom.build(inputs, options, keySetChanged);
        ticks = tickPoints(geom.samples(), geom.keys());
        if (geom.samples().size() != kFrames + 1 || geom.keyCount() != kFrames / kKeyGap + 1) std::abort();
    }
};

kthost::Panel& perspPanel() { return *kthost::Panels::instance().find("modelPanel4"); }

void startViewport(kthost::CameraView& cv) {
    kthost::setOutputSink([](kthost::OutputChannel, const std::string&) {});
    kthost::startSession();
    kthost::startUi();
    std::string error;
    if (!kthost::viewportOn() || !kthost::cameraView(perspPanel(), cv, error)) std::abort();
}

// The two draw calls a user would make, with the state the trail sets for them.
void plainArrays(const BouncingTrail& trail) {
    const MotionGeom& g = trail.geom;
    const DrawSettings& s = g.settings;
    glEnable(GL_BLEND);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(static_cast<float>(s.lineWidth));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, g.samples().data());
    glColorPointer(4, GL_FLOAT, 0, g.sampleColors().data());
    glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(g.samples().size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(static_cast<float>(s.tickColor[0]), static_cast<float>(s.tickColor[1]),
              static_cast<float>(s.tickColor[2]), static_cast<float>(s.alpha));
    glPointSize(static_cast<float>(s.tickSize));
    glVertexPointer(3, GL_FLOAT, 0, trail.ticks.data());
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(trail.ticks.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_BLEND);
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);
    glPointSize(1.0f);
    glFinish();
}

void trailDrawing(const BouncingTrail& trail, M3dView& view) {
    drawTrail(trail.geom, view, false);
    glFinish();
}

std::vector<unsigned char> pictureAfter(const kthost::CameraView& cv, const std::function<void()>& draw) {
    kthost::Panel& panel = perspPanel();
    glViewport(0, 0, panel.width, panel.height);
    glClearColor(0.6f, 0.6f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    kthost::loadCameraMatrices(cv);
    draw();
    std::vector<unsigned char> rgba(static_cast<size_t>(panel.width) * panel.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, panel.width, panel.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// True when the pictures differ only within a key point's radius of a key.
bool sameButKeys(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                 const BouncingTrail& trail, const kthost::CameraView& cv) {
    const int w = cv.width, h = cv.height;
    std::vector<bool> nearKey(static_cast<size_t>(w) * h, false);
    const int r = static_cast<int>(trail.geom.settings.keySize / 2) + 2;
    for (const TrailKey& k : trail.geom.keys()) {
        double px = 0, py = 0;
        if (!cv.project(MPoint(k.position.x, k.position.y, k.position.z), px, py)) continue;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int x = static_cast<int>(px) + dx, y = static_cast<int>(py) + dy;
                if (x >= 0 && y >= 0 && x < w && y < h) nearKey[static_cast<size_t>(y) * w + x] = true;
            }
    }
    size_t drawn = 0;
    for (size_t i = 0; i < nearKey.size(); ++i) {
        const bool differs = a[4 * i] != b[4 * i] || a[4 * i + 1] != b[4 * i + 1] || a[4 * i + 2] != b[4 * i + 2];
        if (differs && !nearKey[i]) return false;
        if (b[4 * i] != 153 || b[4 * i + 1] != 153 || b[4 * i + 2] != 153) ++drawn;
    }
    return drawn > 1000;  // the line really is in the picture
}

void BM_DrawTrailWithSpeedColours_vs_TwoDrawArrays(benchmark::State& state) {
    static kthost::CameraView cv;
    static bool started = false;
    if (!started) startViewport(cv), started = true;
    static BouncingTrail trail;
    kthost::Panel& panel = perspPanel();
    kthost::GlViewport::instance().makeCurrent(panel);
    M3dView view = kthost::ViewAccess::bind(&panel);

    const auto drawn = pictureAfter(cv, [&] { trailDrawing(trail, view); });
    const auto plain = pictureAfter(cv, [&] { plainArrays(trail); });
    if (!sameButKeys(drawn, plain, trail, cv)) {
        state.SkipWithError("the trail and the plain arrays draw different lines");
        return;
    }
    ktbench::runPaired(state, "plain_over_trail", [&] { trailDrawing(trail, view); },
                       [&] { plainArrays(trail); });
    state.counters["trail_over_plain"] = 1.0 / state.counters["plain_over_trail"];
    state.counters["samples"] = static_cast<double>(trail.geom.samples().size());
}
BENCHMARK(BM_DrawTrailWithSpeedColours_vs_TwoDrawArrays)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
