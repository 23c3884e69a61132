// Viewport text: glyphs rasterised once by FreeType from DejaVu Sans at 12 pixels, without
// antialiasing, and drawn as GL bitmaps at the current raster position in the current
// colour. Main thread only; needs a current GL context to draw.
#pragma once

#include <maya/M3dView.h>

#include <string>

namespace kthost {

/// Draws UTF-8 `text` with its baseline through `position` (taken through the loaded
/// matrices), aligned as `alignment` says. False with `error` when the font cannot be read;
/// a position outside the view draws nothing and succeeds.
bool drawViewportText(const std::string& text, double x, double y, double z,
                      M3dView::TextPosition alignment, std::string& error);

/// The pixel width of `text` as drawViewportText lays it out (no GL needed).
int textWidth(const std::string& text, std::string& error);

}  // namespace kthost
