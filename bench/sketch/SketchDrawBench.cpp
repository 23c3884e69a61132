// The sketch node's post-render drawing of 1 M gathered points (100 frames of 10 000, drawn
// permanent) against gatherVisiblePoints plus one raw glDrawArrays of the same arrays, in the
// same GL context and run, after checking that both leave the same picture.
#include <kthost/Output.h>
#include <kthost/Session.h>
#include <kthost/Viewport.h>

#include "sketch/PixelDrawing.h"
#include "sketch/ktPaintNode.h"

#include <maya/M3dView.h>

#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <PairedRun.h>

#include <random>
#include <vector>

namespace {

using namespace kt::sketch;

void fillFrames(ktPaintData& data, int width, int height) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> column(1, width - 1), row(1, height - 1);
    std::uniform_real_distribution<float> unit(0, 1);
    data.frames.resize(100);
    for (int f = 0; f < 100; ++f) {
        data.frames[f].frame = f;
        data.frames[f].points.resize(10000);
        for (PaintPoint& p : data.frames[f].points) {
            p.color = {unit(random), unit(random), unit(random), 1};
            p.x = static_cast<float>(column(random));
            p.y = static_cast<float>(row(random));
        }
    }
}

std::vector<unsigned char> picture(int width, int height) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

void clear() {
    glDrawBuffer(GL_FRONT_AND_BACK);
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void BM_PostRenderDrawing(benchmark::State& state) {
    kthost::setOutputSink([](kthost::OutputChannel, const std::string&) {});
    kthost::startSession();
    kthost::startUi();
    M3dView view;
    if (!kthost::viewportOn() || !M3dView::getM3dViewFromModelPanel("modelPanel4", view)) {
        state.SkipWithError("no viewport");
        return;
    }
    const int width = view.portWidth(), height = view.portHeight();
    ktPaintData data("bench");
    fillFrames(data, width, height);
    OnionSettings settings;
    settings.permanent = true;

    const auto drawn = [&] {
        drawSketch(view, data, settings, false);
        glFinish();
    };
    VisiblePoints points;
    const auto raw = [&] {
        view.beginGL();
        data.gatherVisiblePoints(50, settings, width, height, points);
        pushPixelProjection(width, height);
        glDisable(GL_DEPTH_TEST);
        glDrawBuffer(GL_FRONT_AND_BACK);
        glEnable(GL_BLEND);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, points.colors.data());
        glVertexPointer(3, GL_FLOAT, 0, points.vertices.data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.vertices.size()));
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisable(GL_BLEND);
        glFinish();
        popPixelProjection();
        view.endGL();
    };

    view.beginGL();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    clear();
    drawn();
    view.beginGL();
    const std::vector<unsigned char> first = picture(width, height);
    clear();
    raw();
    view.beginGL();
    if (picture(width, height) != first) state.SkipWithError("the two drawings differ");
    view.endGL();

    ktbench::runPaired(state, "raw_over_drawn", drawn, raw);
    state.counters["points"] = static_cast<double>(points.vertices.size());
}
BENCHMARK(BM_PostRenderDrawing)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
