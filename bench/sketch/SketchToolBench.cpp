// The sketch tool's two data kernels beside their baselines, in one run:
// one drag event of a 20-pixel brush on a sketch holding 1 M points over 100 frames against
// the same event on an empty sketch (its cost must not grow with what is stored), and
// storeCanvas of a 1920 x 1080 canvas with 10 % painted against one pass copying the painted
// cells into a preallocated array. Each checks that both sides give the same result.
#include <sketch/logic/BrushStroke.h>
#include <sketch/logic/PaintData.h>

#include <benchmark/benchmark.h>

#include <PairedRun.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace kt::sketch;

constexpr int kPortWidth = 1920;
constexpr int kPortHeight = 1080;

// 100 frames of 10 000 points each, the current frame 50 among them.
void fillFrames(ktPaintData& data) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> column(1, kPortWidth - 1), row(1, kPortHeight - 1);
    data.frames.resize(100);
    for (int f = 0; f < 100; ++f) {
        data.frames[f].frame = f;
        data.frames[f].points.resize(10000);
        for (PaintPoint& p : data.frames[f].points) {
            p.color = {1, 1, 1, 1};
            p.x = static_cast<float>(column(random));
            p.y = static_cast<float>(row(random));
        }
    }
}

// A stroke of drag events along a circle, started afresh every 64 events.
struct Stroke {
    int event = 0;
    void drag(ktPaintData& data, const Brush& brush) {
        if (event % 64 == 0) data.strokePath.clear();
        const double angle = 0.05 * event++;
        const short x = static_cast<short>(960 + 300 * std::cos(angle));
        const short y = static_cast<short>(540 + 300 * std::sin(angle));
        paintDragEvent(data, x, y, brush, 50, kPortWidth, kPortHeight);
    }
};

void BM_DragEventOnAFullSketch(benchmark::State& state) {
    ktPaintData full("full"), empty("empty");
    fillFrames(full);
    Brush brush;
    brush.size = 20;
    Stroke onFull, onEmpty;
    // The first drag after a time change reloads the canvas; the events measured come after it.
    onFull.drag(full, brush);
    onEmpty.drag(empty, brush);
    if (full.dragPixels.size() != empty.dragPixels.size()) state.SkipWithError("different strokes");
    ktbench::runPaired(
        state, "empty_over_full", [&] { onFull.drag(full, brush); },
        [&] { onEmpty.drag(empty, brush); });
    if (full.dragPixels.size() != empty.dragPixels.size()) state.SkipWithError("different strokes");
    state.counters["pixels_per_event"] = static_cast<double>(full.dragPixels.size());
}
BENCHMARK(BM_DragEventOnAFullSketch)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 10 % of the cells of a 1920 x 1080 canvas painted, at random.
void paintTenPercent(ktPaintData& data) {
    std::mt19937 random(5);
    std::bernoulli_distribution painted(0.1);
    PaintPoint cell;
    cell.color = {1, 0.5f, 0.25f, 1};
    for (int x = 1; x < kPortWidth; ++x)
        for (int y = 1; y < kPortHeight; ++y)
            if (painted(random)) {
                cell.x = static_cast<float>(x);
                cell.y = static_cast<float>(y);
                data.paintCell(x, y, cell);
            }
    // The rest of the canvas exists, as it does after strokes all over the port.
    for (int x = 1; x < kPortWidth; ++x)
        if (!data.cellAt(x, kPortHeight - 1)) data.paintCell(x, kPortHeight - 1, PaintPoint{});
}

void BM_StoreCanvas(benchmark::State& state) {
    ktPaintData data("store");
    paintTenPercent(data);
    const FrameTemplate pointTemplate{3.0f, kPortWidth, kPortHeight, 0.0f, 0};
    data.storeCanvas(1, pointTemplate);  // the frame exists, as after the stroke before
    std::vector<PaintPoint> copy(data.frames[0].points.size());
    const auto copyPainted = [&] {
        std::size_t next = 0;
        for (const auto& column : data.canvas())
            for (const PaintPoint& cell : column) {
                if (!(cell.color[3] > 0.0f)) continue;
                PaintPoint& p = copy[next++];
                p.color = cell.color;
                p.brushSize = pointTemplate.brushSize;
                p.portWidth = pointTemplate.portWidth;
                p.portHeight = pointTemplate.portHeight;
                p.x = cell.x;
                p.y = cell.y;
                p.z = cell.z;
            }
    };
    ktbench::runPaired(
        state, "copy_over_store", [&] { data.storeCanvas(1, pointTemplate); }, copyPainted);
    const std::vector<PaintPoint>& stored = data.frames[0].points;
    if (stored.size() != copy.size() || stored.back().x != copy.back().x || stored.back().y != copy.back().y)
        state.SkipWithError("storeCanvas and the copy differ");
    state.counters["points"] = static_cast<double>(stored.size());
}
BENCHMARK(BM_StoreCanvas)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
