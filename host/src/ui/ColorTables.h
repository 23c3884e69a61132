// The viewport's colour tables (the values M3dView.h lists) and the colour each display
// status draws in. GL-free.
#pragma once

#include <maya/M3dView.h>
#include <maya/MColor.h>

namespace kthost {

/// Entries of the active and dormant tables.
constexpr unsigned int kPaletteSize = 32;

/// The colour at `index` of `table`; false for an index outside it.
bool tableColor(M3dView::ColorTable table, unsigned int index, MColor& color);

/// What the scene draws dormant, selected, lead, ... geometry in (the palette index).
unsigned int statusColorIndex(M3dView::DisplayStatus status);
MColor statusColor(M3dView::DisplayStatus status);

MColor backgroundColor();
MColor gridColor();
MColor gridAxisColor();

}  // namespace kthost
