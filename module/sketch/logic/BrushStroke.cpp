/*
 * Turns one cursor position of a drag into painted canvas cells. paintDragEvent gets the disc
 * centres from stampCentres and paints a disc at each. Events are linked only through strokePath,
 * which nothing here empties: unless it is cleared between strokes, a new stroke is joined to the
 * end of the last.
 */
#include <sketch/logic/BrushStroke.h>

#include <cmath>

namespace kt::sketch {

// The minimum also keeps stampCentres from dividing by zero.
float paintRadius(float size) {
    return size < 2.0f ? 2.0f : size;
}

// Centres lie two radii apart. From cursor (10, 0) to previous (22, 0) with radius 2, u is 3 and
// step 4, giving x = 10, 14, 18, 22. A fractional u overshoots: previous (20, 0) gives u = 2.5 and
// the same four centres.
void stampCentres(Float2 cursor, const Float2* previous, float radius, std::vector<Float2>& out) {
    out.push_back(cursor);
    if (!previous) return;
    const float mx = cursor.x, my = cursor.y, px = previous->x, py = previous->y;
    const float dist = std::sqrt((mx - px) * (mx - px) + (my - py) * (my - py));
    float u = dist / radius * 0.5f;
    // For short moves the single step then ends exactly on the previous position, not beyond it.
    if (u < 1.0f) u = 1.0f;
    const float slope = px == mx ? 0.0f : (py - my) / (px - mx);
    const float intercept = my - slope * mx;
    // Walking the longer axis keeps the slope from magnifying rounding errors.
    const bool alongX = std::fabs(px - mx) > std::fabs(py - my);
    const float major = alongX ? px - mx : py - my;
    const float step = major / u;
    // u stays below 2^24 for any pair of 16-bit positions, so k counts exactly.
    for (int k = 1; static_cast<float>(k - 1) < u; ++k) {
        const float t = static_cast<float>(k) * step;
        Float2 centre;
        if (alongX) {
            centre.x = mx + t;
            centre.y = slope * centre.x + intercept;
        } else {
            centre.y = my + t;
            centre.x = slope != 0.0f ? (centre.y - intercept) / slope : mx;
        }
        out.push_back(centre);
    }
}

Float2 paintDragEvent(ktPaintData& data, short x, short y, const Brush& brush,
                      std::int32_t currentFrame, int portWidth, int portHeight) {
    // Reloading clears the canvas, so it must precede the painting.
    if (data.needsCanvasReload && (brush.paintMode == 0 || brush.paintMode == 1))
        data.reloadCanvas(currentFrame);
    const float radius = paintRadius(brush.size);

    const Float2 cursor{static_cast<float>(x), static_cast<float>(y)};
    data.strokePath.push_back(Float3{cursor.x, cursor.y, 0.0f});
    Float2 previous;
    const bool hasPrevious = data.strokePath.size() >= 2;
    if (hasPrevious) {
        const Float3& before = data.strokePath[data.strokePath.size() - 2];
        previous = Float2{before.x, before.y};
    }
    std::vector<Float2> centres;
    stampCentres(cursor, hasPrevious ? &previous : nullptr, radius, centres);

    PaintPoint cell;
    // storeCanvas skips cells whose alpha is not above 0, which is how mode 0 erases.
    cell.color = Rgba{brush.color[0], brush.color[1], brush.color[2],
                      static_cast<float>(brush.paintMode)};
    data.dragPixels.clear();
    Float2 last = cursor;
    for (const Float2& centre : centres) {
        // Centres far outside the canvas (never produced from port positions) paint nothing.
        const float cxf = std::trunc(centre.x), cyf = std::trunc(centre.y);
        // The negated tests also reject NaN, before the conversion to int.
        if (!(std::fabs(cxf) < 1.0e9f) || !(std::fabs(cyf) < 1.0e9f)) continue;
        const int cx = static_cast<int>(cxf), cy = static_cast<int>(cyf);
        last = Float2{cxf, cyf};
        forEachDiscCell(cx, cy, radius, portWidth - 1, portHeight - 1, [&](int h, int l) {
            cell.x = static_cast<float>(h);
            cell.y = static_cast<float>(l);
            cell.z = 0.0f;
            data.paintCell(h, l, cell);
            data.dragPixels.push_back(Float3{cell.x, cell.y, 0.0f});
        });
    }
    // With a previous position this is the centre at its end of the segment, not the cursor.
    return last;
}

}  // namespace kt::sketch
