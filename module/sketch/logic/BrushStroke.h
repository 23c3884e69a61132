// One drag event of the sketch tool on the sketch data: the stamp centres along the cursor
// path, interpolated in 32-bit floats so that neighbouring discs touch, and the round brush
// discs they stamp into the canvas. Host-free; the tool context reads the event, calls this,
// and draws the stamped pixels.
#pragma once

#include <sketch/logic/PaintData.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kt::sketch {

/// A stamp centre in port pixels.
struct Float2 {
    float x = 0.0f;
    float y = 0.0f;
};

/// The brush as one drag event uses it.
struct Brush {
    Rgb color{1.0f, 1.0f, 1.0f};
    float size = 3.0f;  // radius in pixels; painting uses at least 2
    int paintMode = 1;  // also the alpha of painted cells: 0 erases
};

/// The radius a brush of `size` paints with: at least 2.
float paintRadius(float size);

/// The centres one drag event stamps: the cursor (mx, my) first, then, when `previous` is
/// given, ceil(u) centres (at least one) walking from the cursor toward it, u = distance /
/// radius / 2. Appended to `out`.
void stampCentres(Float2 cursor, const Float2* previous, float radius, std::vector<Float2>& out);

/// Calls `cell(h, l)` for every cell of the disc of `radius` at the whole centre (cx, cy):
/// columns from trunc(cx - radius) while cx + radius > h, rows from cy - half while
/// l < cy + half, half = trunc(sqrt(radius^2 - (h - cx)^2)). Only cells in columns
/// 1 ... maxColumn and rows 1 ... maxRow are visited (the limits are capped at
/// kMaxCanvasCoordinate), so the work is bounded by that area whatever the radius.
template <typename Cell>
void forEachDiscCell(int cx, int cy, float radius, int maxColumn, int maxRow, Cell&& cell);

/// Steps of one drag event after the cursor is read: the canvas reload the flags ask for (paint
/// modes 0 and 1 only), the cursor appended to `strokePath`, `dragPixels` refilled with the
/// stamped cells, each painted with the brush colour and alpha = paint mode. Cells beyond the
/// port (columns from portWidth, rows from portHeight) are neither visible nor painted.
/// Returns the last stamped centre, truncated.
Float2 paintDragEvent(ktPaintData& data, short x, short y, const Brush& brush,
                      std::int32_t currentFrame, int portWidth, int portHeight);

template <typename Cell>
void forEachDiscCell(int cx, int cy, float radius, int maxColumn, int maxRow, Cell&& cell) {
    maxColumn = std::min(maxColumn, kMaxCanvasCoordinate);
    maxRow = std::min(maxRow, kMaxCanvasCoordinate);
    const float right = static_cast<float>(cx) + radius;
    const float leftEdge = static_cast<float>(cx) - radius;
    if (!(right > 1.0f) || !(leftEdge < static_cast<float>(maxColumn))) return;
    int h = leftEdge > 1.0f ? static_cast<int>(leftEdge) : 1;
    const float r2 = radius * radius;
    for (; right > static_cast<float>(h) && h <= maxColumn; ++h) {
        const float dh = static_cast<float>(h - cx);
        const float root = std::sqrt(r2 - dh * dh);
        if (!(root >= 0.0f)) continue;  // not a number: the column has no rows
        const float halfFloat = root < 2.0e9f ? root : 2.0e9f;
        const std::int64_t half = static_cast<std::int64_t>(halfFloat);
        const std::int64_t top = std::min<std::int64_t>(std::int64_t{cy} + half - 1, maxRow);
        for (std::int64_t l = std::max<std::int64_t>(std::int64_t{cy} - half, 1); l <= top; ++l)
            cell(h, static_cast<int>(l));
    }
}

}  // namespace kt::sketch
