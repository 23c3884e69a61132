#include "posereader/logic/PoseReaderDrawing.h"

#include <cmath>
#include <cstdio>

namespace kt::posereader {

namespace {

// The drawing's own approximations of pi and 2 pi, kept so rings close where they always did.
constexpr double kPi = 3.14159;
constexpr double kTwoPi = 6.28318;

Rgba blend(const Rgba& base, const Rgba& status, float h) {
    const float k = 1.0F - h;
    return {k * base.r + h * status.r, k * base.g + h * status.g, k * base.b + h * status.b,
            k * base.a + h * status.a};
}

// Axis-relative coordinates: `along` on the read axis, (u, v) across it, mapped to x, y, z.
// X: (along, u, v); Y: (u, along, v); Z: (u, v, along).
Vec3 onAxis(int axis, double along, double u, double v) {
    switch (axis) {
        case 0: return {along, u, v};
        case 1: return {u, along, v};
        default: return {u, v, along};
    }
}

class Builder {
  public:
    Builder(DrawList& list, const Rgba& status, float h) : m_list(list), m_status(status), m_h(h) {}

    void color(const Rgba& base) { m_color = blend(base, m_status, m_h); }
    void line(const Vec3& a, const Vec3& b) { m_list.segments.push_back({a, b, m_color}); }

  private:
    DrawList& m_list;
    Rgba m_status;
    float m_h;
    Rgba m_color;
};

struct AxisStyle {
    Rgba line, outer;
};

const AxisStyle kAxisStyles[3] = {
    {{1, 0, 0, 1}, {0.8F, 0, 0, 1}},
    {{0, 1, 0, 1}, {0, 0.8F, 0, 1}},
    {{0, 0, 1, 1}, {0, 0, 0.8F, 1}},
};

void arrowhead(Builder& out, int axis, double w) {
    const Vec3 tip = onAxis(axis, 1.1 * w, 0, 0);
    const double c[4][2] = {{0.05, 0.05}, {0.05, -0.05}, {-0.05, -0.05}, {-0.05, 0.05}};
    for (const auto& corner : c) out.line(tip, onAxis(axis, w, corner[0], corner[1]));
    for (int i = 0; i < 4; ++i) {
        const auto& a = c[i];
        const auto& b = c[(i + 1) % 4];
        out.line(onAxis(axis, w, a[0], a[1]), onAxis(axis, w, b[0], b[1]));
    }
}

// The point at step k of n round a circle of radius r: (cos, sin) of k / n of a turn.
struct CirclePoint {
    double c, s;
    CirclePoint(int k, int n, double r) {
        const double t = static_cast<double>(k) / n * kTwoPi;
        c = std::cos(t) * r;
        s = std::sin(t) * r;
    }
};

// Spokes from the origin to a rim at `degrees` from the axis, and the rim; the loop runs
// n + 1 times so its last step retraces the first. Each step ends where the next begins.
// The unit circle's points at steps 0 .. n + 1 of n, for rings of any radius: a ring scales
// them (cos t * r is what CirclePoint makes, so the values are the same).
std::vector<CirclePoint> unitCircle(int n) {
    std::vector<CirclePoint> points;
    points.reserve(static_cast<size_t>(n) + 2);
    for (int k = 0; k <= n + 1; ++k) points.emplace_back(k, n, 1.0);
    return points;
}

void coneRing(Builder& out, int axis, double degrees, double w, const std::vector<CirclePoint>& circle) {
    const double a = degrees / 180.0 * kPi;
    const double along = std::cos(a) * w;
    const double r = std::sin(a);
    for (size_t k = 0; k + 1 < circle.size(); ++k) {
        const Vec3 p0 = onAxis(axis, along, circle[k].c * r, circle[k].s * r);
        out.line({0, 0, 0}, p0);
        out.line(p0, onAxis(axis, along, circle[k + 1].c * r, circle[k + 1].s * r));
    }
}

void axisGroup(Builder& out, int axis, const DrawSettings& s, const Range& angle, double w,
               bool coneVisible) {
    const AxisStyle& style = kAxisStyles[axis];
    out.color(style.line);
    out.line({0, 0, 0}, onAxis(axis, w, 0, 0));
    if (s.readAxis != axis) return;
    if (s.detail >= 2) arrowhead(out, axis, w);
    if (coneVisible && s.detail >= 3 && s.allowRotate != 1.0) {
        const std::vector<CirclePoint> circle = unitCircle(s.detail);
        out.color(style.outer);
        coneRing(out, axis, angle.max, w, circle);
        out.color(style.line);
        coneRing(out, axis, angle.min, w, circle);
    }
}

void translateRings(Builder& out, double radius, int n) {
    CirclePoint from(0, n, radius);
    for (int k = 0; k <= n; ++k) {
        const CirclePoint to(k + 1, n, radius);
        out.line({from.c, from.s, 0}, {to.c, to.s, 0});
        out.line({0, from.c, from.s}, {0, to.c, to.s});
        out.line({from.c, 0, from.s}, {to.c, 0, to.s});
        from = to;
    }
}

bool visible(int mode, bool selected) {
    return mode == 1 || (mode == 2 && selected);
}

Range repaired(Range r) {
    if (r.min >= r.max) r.min = r.max - 0.001;
    return r;
}

}  // namespace

Rgba statusColor(DrawStatus status) {
    switch (status) {
        case DrawStatus::Active: return {1, 1, 1, 1};
        case DrawStatus::Template: return {0.47F, 0.47F, 0.47F, 1};
        case DrawStatus::ActiveTemplate: return {1, 0.47F, 0.47F, 1};
        case DrawStatus::Lead: return {0.26F, 1, 0.64F, 1};
        case DrawStatus::ActiveAffected: return {0.78F, 1, 0.78F, 1};
        case DrawStatus::Other: break;
    }
    return {0.1F, 0.2F, 0.7F, 1};
}

bool isSelectedStatus(DrawStatus status) {
    return status == DrawStatus::Active || status == DrawStatus::Lead;
}

bool labelShown(const DrawSettings& s, DrawStatus status) {
    return visible(s.text, isSelectedStatus(status));
}

DrawList poseReaderDrawing(const DrawSettings& s, DrawStatus status,
                           const std::string& parentName) {
    DrawList list;
    if (s.detail <= 0) return list;
    list.drawn = true;
    list.statusColor = statusColor(status);
    const bool selected = isSelectedStatus(status);
    const float h = status == DrawStatus::Other ? 0.0F : s.highlight;
    const bool coneVisible = visible(s.cone, selected);
    const double w = s.reverse ? -1.0 : 1.0;
    const Range angle = repaired(s.angle);
    const Range translate = repaired(s.translate);

    // Axis, arrowhead, two cone rings and two sets of translate rings at most.
    list.segments.reserve(3 * (9 + 4 * (s.detail + 1)) + 6 * (s.detail + 1));
    Builder out(list, list.statusColor, h);
    for (int axis = 0; axis < 3; ++axis)
        if (s.readAxis == axis || s.allowTwist != 1.0) axisGroup(out, axis, s, angle, w, coneVisible);
    if (s.allowTranslate != 1.0 && coneVisible) {
        out.color({1, 0, 0, 1});
        translateRings(out, translate.min, s.detail);
        out.color({1, 1, 0, 1});
        translateRings(out, translate.max, s.detail);
    }

    if (labelShown(s, status)) {
        const float o = static_cast<float>(s.weight);
        Label label;
        label.color = {(1 - o) * 0 + o * 1, (1 - o) * 1 + o * 1, (1 - o) * 1 + o * 0,
                       (1 - o) * 1 + o * 1};
        label.position = s.readAxis >= 0 && s.readAxis <= 2 ? onAxis(s.readAxis, 1.15 * w, 0, 0)
                                                            : Vec3{};
        char weight[64];
        std::snprintf(weight, sizeof weight, "%1.3f", s.weight);
        label.text = parentName + ": " + weight;
        list.label = label;
    }
    return list;
}

}  // namespace kt::posereader
