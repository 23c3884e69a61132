// What a pose reader draws: the read axis with its arrowhead, the cone of minAngle/maxAngle,
// the translate rings and the weight label, as a list of coloured line segments in the
// locator's local space. Host-free: the node reads its plugs, calls poseReaderDrawing and
// sends the list to GL, so the geometry is tested without a viewport.
#pragma once

#include "posereader/logic/PoseReaderWeight.h"

#include <optional>
#include <string>
#include <vector>

namespace kt::posereader {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
inline bool operator==(const Rgba& x, const Rgba& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

struct Segment {
    Vec3 from, to;
    Rgba color;
};

struct Label {
    Vec3 position;
    Rgba color;
    std::string text;
};

/// The display statuses the drawing tells apart; everything else draws as Other (dormant).
enum class DrawStatus { Active, Template, ActiveTemplate, Lead, ActiveAffected, Other };

/// The values read on every draw; the defaults are those of a new node.
struct DrawSettings {
    int detail = 14;    // drawDetail: segments per ring, 0 draws nothing
    int cone = 2;       // drawCone: 0 off, 1 on, 2 when selected
    int text = 2;       // drawText: 0 off, 1 on, 2 when selected
    bool reverse = false;
    float highlight = 1.0F;  // drawHighlight: how far lines blend into the status colour
    double weight = 0.0;     // outWeight
    int readAxis = 1;
    double allowTwist = 1.0;
    double allowRotate = 0.0;
    Range angle{0.0, 180.0};
    double allowTranslate = 1.0;
    Range translate{0.0, 1.0};
};

struct DrawList {
    bool drawn = false;  // false when drawDetail is 0: no GL at all
    Rgba statusColor;    // the colour set before the first segment
    std::vector<Segment> segments;
    std::optional<Label> label;
};

/// The status colour and whether the status counts as selected.
Rgba statusColor(DrawStatus status);
bool isSelectedStatus(DrawStatus status);

/// Whether a draw at this status shows the weight label (the only part that names the parent).
bool labelShown(const DrawSettings& settings, DrawStatus status);
/// Everything one draw emits, in order. `parentName` names the locator's transform (label).
DrawList poseReaderDrawing(const DrawSettings& settings, DrawStatus status,
                           const std::string& parentName);

}  // namespace kt::posereader
