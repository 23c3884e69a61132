#include <sketch/logic/PaintData.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kt::sketch {
namespace {

// Never destroyed, so that sketch data released during exit can still leave it.
std::vector<ktPaintData*>& registry() {
    static auto* entries = new std::vector<ktPaintData*>;
    return *entries;
}

std::int32_t saturateToInt32(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, lo, hi));
}

// A canvas position comes from a float that may be anything a file held; only whole parts of
// finite values in 1 ... kMaxCanvasCoordinate address a cell.
bool toCanvasIndex(float coordinate, int& index) {
    if (!(coordinate >= 1.0f && coordinate < kMaxCanvasCoordinate + 1.0f)) return false;
    index = static_cast<int>(coordinate);
    return true;
}

bool insideCanvas(int x, int y) {
    return x >= 1 && y >= 1 && x <= kMaxCanvasCoordinate && y <= kMaxCanvasCoordinate;
}

bool frameIsVisible(std::int64_t frame, std::int64_t lo, std::int64_t hi, bool permanent) {
    return permanent || (lo <= frame && frame <= hi);
}

float fadeFactor(std::int64_t frame, std::int64_t current, float dBefore, float dAfter,
                 const OnionSettings& settings) {
    if (settings.permanent || frame == current) return 1.0f;
    // Distances are divided in single precision, then scaled by the multiplier in double.
    const float ratio = frame > current ? static_cast<float>(frame - current) / dAfter
                                        : static_cast<float>(current - frame) / dBefore;
    return static_cast<float>((1.0 - ratio) * settings.onionMult);
}

// A frame painted in a viewport of unknown size is drawn unscaled rather than at infinity.
float viewScale(int viewportSize, float paintedSize) {
    if (!(paintedSize > 0.0f) || !std::isfinite(paintedSize)) return 1.0f;
    return static_cast<float>(viewportSize) / paintedSize;
}

std::size_t clampedIndex(float coordinate, std::size_t count) {
    const double whole = std::trunc(static_cast<double>(coordinate));
    if (!(whole > 0.0)) return 0;  // NaN and negatives
    if (whole >= static_cast<double>(count - 1)) return count - 1;
    return static_cast<std::size_t>(whole);
}

}  // namespace

std::int32_t frameFromTime(double timeValue) {
    if (std::isnan(timeValue)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(timeValue), lo, hi));
}

ktPaintData::ktPaintData(std::string name) : name_(std::move(name)) {
    registry().push_back(this);
}

ktPaintData::~ktPaintData() {
    auto& entries = registry();
    const auto it = std::find(entries.begin(), entries.end(), this);
    if (it != entries.end()) entries.erase(it);
}

void ktPaintData::clearFrames() {
    frames.clear();
    dragPixels.clear();
}

void ktPaintData::removeFrame(std::int32_t frame) {
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [frame](const PaintFrame& f) { return f.frame == frame; }),
                 frames.end());
}

void ktPaintData::removeLastPoint(std::int32_t frame) {
    for (PaintFrame& f : frames)
        if (f.frame == frame && !f.points.empty()) f.points.pop_back();
}

void ktPaintData::shiftFrame(std::int32_t frame, std::int32_t offset) {
    const std::int32_t shifted = saturateToInt32(std::int64_t{frame} + offset);
    for (PaintFrame& f : frames)
        if (f.frame == frame) f.frame = shifted;
}

PaintPoint& ktPaintData::growCanvasTo(int x, int y) {
    // One spare column and one spare cell beyond the written one, as the tool has always kept.
    const auto column = static_cast<std::size_t>(x);
    const auto row = static_cast<std::size_t>(y);
    if (canvas_.size() < column + 1) canvas_.resize(column + 2);
    std::vector<PaintPoint>& cells = canvas_[column];
    if (cells.size() < row + 1) cells.resize(row + 2);
    return cells[row];
}

void ktPaintData::reloadCanvas(std::int32_t frame) {
    canvas_.clear();
    for (const PaintFrame& f : frames) {
        if (f.frame != frame) continue;
        for (const PaintPoint& point : f.points) {
            int cx = 0;
            int cy = 0;
            if (!toCanvasIndex(point.x, cx) || !toCanvasIndex(point.y, cy)) continue;
            PaintPoint& cell = growCanvasTo(cx, cy);
            cell.color = point.color;
            // A stored alpha is the fade of the point's last drawing and may be 0 (onion
            // multiplier 0, or a file); the point is still painted, so it must survive the next
            // storeCanvas instead of being taken for an erased cell.
            if (!(cell.color[3] > 0.0f)) cell.color[3] = 1.0f;
            cell.x = point.x;
            cell.y = point.y;
            cell.z = point.z;
        }
    }
    needsCanvasReload = false;
}

bool ktPaintData::paintCell(int x, int y, const PaintPoint& cell) {
    if (!insideCanvas(x, y)) return false;
    growCanvasTo(x, y) = cell;
    return true;
}

const PaintPoint* ktPaintData::cellAt(int x, int y) const {
    if (x < 0 || y < 0 || static_cast<std::size_t>(x) >= canvas_.size()) return nullptr;
    const std::vector<PaintPoint>& cells = canvas_[static_cast<std::size_t>(x)];
    if (static_cast<std::size_t>(y) >= cells.size()) return nullptr;
    return &cells[static_cast<std::size_t>(y)];
}

void ktPaintData::storeCanvas(std::int32_t frame, const FrameTemplate& pointTemplate) {
    // The points go straight into the first frame carrying the number, reusing its room;
    // further frames with that number get copies.
    const auto carries = [frame](const PaintFrame& f) { return f.frame == frame; };
    auto first = std::find_if(frames.begin(), frames.end(), carries);
    if (first == frames.end()) {
        frames.push_back(PaintFrame{pointTemplate.frameReserved, frame, {}});
        first = frames.end() - 1;
    }
    std::vector<PaintPoint>& points = first->points;
    points.clear();
    PaintPoint point;
    point.brushSize = pointTemplate.brushSize;
    point.reserved = pointTemplate.pointReserved;
    point.portWidth = pointTemplate.portWidth;
    point.portHeight = pointTemplate.portHeight;
    for (const std::vector<PaintPoint>& column : canvas_) {
        for (const PaintPoint& cell : column) {
            if (!(cell.color[3] > 0.0f)) continue;
            point.color = cell.color;
            point.x = cell.x;
            point.y = cell.y;
            point.z = cell.z;
            points.push_back(point);
        }
    }
    for (auto f = first + 1; f != frames.end(); ++f)
        if (carries(*f)) f->points = points;
}

void ktPaintData::gatherVisiblePoints(std::int32_t currentFrame, const OnionSettings& settings,
                                      int viewportWidth, int viewportHeight, VisiblePoints& out) {
    // 64-bit bounds: the onion settings are user attributes and may be anything.
    const std::int64_t cur = currentFrame;
    const std::int64_t lo = settings.onionEnable ? cur - settings.onionBefore : cur;
    const std::int64_t hi = settings.onionEnable ? cur + settings.onionAfter : cur;
    float dAfter = static_cast<float>(hi - cur + 1);
    float dBefore = static_cast<float>(cur - lo + 1);
    if (dAfter <= 0.0f) dAfter = 1.0f;
    if (dBefore <= 0.0f) dBefore = 1.0f;

    std::size_t total = 0;
    for (const PaintFrame& f : frames)
        if (frameIsVisible(f.frame, lo, hi, settings.permanent)) total += f.points.size();
    out.vertices.resize(total);
    out.colors.resize(total);

    std::size_t next = 0;
    for (PaintFrame& f : frames) {
        if (!frameIsVisible(f.frame, lo, hi, settings.permanent)) continue;
        const float fade = fadeFactor(f.frame, cur, dBefore, dAfter, settings);
        for (PaintPoint& point : f.points) {
            // Redraws mostly repeat the last fade; leaving equal values alone keeps the stored
            // points out of the write traffic.
            if (point.color[3] != fade) point.color[3] = fade;
            float sx = 1.0f;
            float sy = 1.0f;
            if (settings.viewRelative) {
                sx = viewScale(viewportWidth, point.portWidth);
                sy = viewScale(viewportHeight, point.portHeight);
            }
            out.vertices[next] = Float3{sx * point.x, sy * point.y, point.z};
            out.colors[next] = point.color;
            ++next;
        }
    }
}

Rgb ktPaintData::backgroundColor(float x, float y, int viewportWidth) const {
    if (viewportWidth <= 0) return Rgb{};
    const std::size_t width = static_cast<std::size_t>(viewportWidth);
    const double column = std::trunc(static_cast<double>(x));
    const double row = std::trunc(static_cast<double>(y));
    // The pixel's own index while it lies inside the captured buffer.
    if (column >= 0.0 && row >= 0.0) {
        const double start = (row * static_cast<double>(width) + column) * 3.0;
        if (start + 2.0 < static_cast<double>(background.size())) {
            const std::size_t i = static_cast<std::size_t>(start);
            return Rgb{background[i], background[i + 1], background[i + 2]};
        }
    }
    const std::size_t rows = background.size() / 3 / width;
    if (rows == 0) return Rgb{};
    const std::size_t start = (clampedIndex(y, rows) * width + clampedIndex(x, width)) * 3;
    return Rgb{background[start], background[start + 1], background[start + 2]};
}

const std::vector<ktPaintData*>& paintDataRegistry() {
    return registry();
}

ktPaintData* findPaintData(const std::string& name) {
    for (ktPaintData* data : registry())
        if (data->name() == name) return data;
    return nullptr;
}

void unregisterPaintData(const std::string& name) {
    auto& entries = registry();
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&name](const ktPaintData* data) { return data->name() == name; });
    if (it != entries.end()) entries.erase(it);
}

}  // namespace kt::sketch
