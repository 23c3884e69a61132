#include "ui/ColorTables.h"

#include <maya/MPxLocatorNode.h>

namespace kthost {

namespace {

const float kPalette[kPaletteSize][3] = {
    {0.471F, 0.471F, 0.471F}, {0, 0, 0},                 {0.251F, 0.251F, 0.251F},
    {0.6F, 0.6F, 0.6F},       {0.608F, 0, 0.157F},       {0, 0.016F, 0.376F},
    {0, 0, 1},                {0, 0.275F, 0.098F},       {0.149F, 0, 0.263F},
    {0.784F, 0, 0.784F},      {0.541F, 0.282F, 0.2F},    {0.247F, 0.137F, 0.122F},
    {0.6F, 0.149F, 0},        {1, 0, 0},                 {0, 1, 0},
    {0, 0.255F, 0.6F},        {1, 1, 1},                 {1, 1, 0},
    {0.392F, 0.863F, 1},      {0.263F, 1, 0.639F},       {1, 0.69F, 0.69F},
    {0.894F, 0.675F, 0.475F}, {1, 1, 0.388F},            {0, 0.6F, 0.329F},
    {0.631F, 0.416F, 0.188F}, {0.624F, 0.631F, 0.188F},  {0.408F, 0.631F, 0.188F},
    {0.188F, 0.631F, 0.365F}, {0.188F, 0.631F, 0.631F},  {0.188F, 0.404F, 0.631F},
    {0.435F, 0.188F, 0.631F}, {0.631F, 0.188F, 0.412F},
};

MColor paletteColor(unsigned int index) {
    return MColor(kPalette[index][0], kPalette[index][1], kPalette[index][2], 1.0F);
}

}  // namespace

bool tableColor(M3dView::ColorTable table, unsigned int index, MColor& color) {
    switch (table) {
        case M3dView::kActiveColors:
        case M3dView::kDormantColors:
            if (index >= kPaletteSize) return false;
            color = paletteColor(index);
            return true;
        case M3dView::kTemplateColor:
            if (index != 0) return false;
            color = paletteColor(0);
            return true;
        case M3dView::kBackgroundColor:
            if (index != 0) return false;
            color = backgroundColor();
            return true;
    }
    return false;
}

unsigned int statusColorIndex(M3dView::DisplayStatus status) {
    switch (status) {
        case M3dView::kActive: return 16;
        case M3dView::kActiveComponent: return 16;
        case M3dView::kLead: return 19;
        case M3dView::kHilite: return 18;
        case M3dView::kTemplate: return 0;
        case M3dView::kActiveTemplate: return 20;
        case M3dView::kActiveAffected: return 9;
        default: return 5;
    }
}

MColor statusColor(M3dView::DisplayStatus status) {
    return paletteColor(statusColorIndex(status));
}

MColor backgroundColor() { return MColor(0.631F, 0.631F, 0.631F, 1.0F); }
MColor gridColor() { return paletteColor(0); }
MColor gridAxisColor() { return paletteColor(1); }

}  // namespace kthost

// A locator's colour is the scene's colour for its status; it needs no view.
int MPxLocatorNode::color(M3dView::DisplayStatus status) {
    return static_cast<int>(kthost::statusColorIndex(status));
}

MColor MPxLocatorNode::colorRGB(M3dView::DisplayStatus status) {
    return kthost::statusColor(status);
}
