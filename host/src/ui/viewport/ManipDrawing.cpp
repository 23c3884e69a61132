#include "ui/viewport/ManipDrawing.h"

#include "ui/CameraView.h"
#include "ui/manip/ManipState.h"
#include "ui/viewport/SceneDrawing.h"

#include <maya/MFnRotateManip.h>
#include <maya/MMatrix.h>

#include <GL/gl.h>

#include <cmath>
#include <string>

namespace kthost {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The manipulators' size as a share of the view's half height.
constexpr double kViewShare = 0.25;
constexpr int kRingSegments = 72;

const float kAxisColors[3][3] = {{0.9f, 0.1f, 0.1f}, {0.1f, 0.85f, 0.1f}, {0.15f, 0.3f, 1.0f}};
const float kCentreColor[3] = {1.0f, 1.0f, 0.1f};

void vertex(const MPoint& p) { glVertex3d(p.x, p.y, p.z); }

// The rows of a rotation: the axes it turns X, Y and Z onto.
void axesOf(const MEulerRotation& rotation, MVector axes[3]) {
    const MMatrix m = rotation.asMatrix();
    for (int i = 0; i < 3; ++i) axes[i] = MVector(m(i, 0), m(i, 1), m(i, 2));
}

void drawArrow(const MPoint& from, const MVector& axis, const MVector& side, double size) {
    const MPoint tip = from + axis * size;
    glBegin(GL_LINES);
    vertex(from);
    vertex(tip);
    glEnd();
    // A flat cone head: a fan about the axis.
    const MVector up = (axis ^ side).normal(), across = (axis ^ up).normal();
    const double r = size * 0.06, h = size * 0.2;
    glBegin(GL_TRIANGLE_FAN);
    vertex(tip + axis * h);
    for (int i = 0; i <= 12; ++i) {
        const double a = 2.0 * kPi * i / 12;
        vertex(tip + up * (r * std::cos(a)) + across * (r * std::sin(a)));
    }
    glEnd();
}

void drawTriad(const BaseManip& m, double size) {
    MVector axes[3];
    axesOf(MEulerRotation(m.orientation), axes);
    glLineWidth(2.0f);
    for (int i = 0; i < 3; ++i) {
        glColor3fv(kAxisColors[i]);
        drawArrow(m.point, axes[i], axes[(i + 1) % 3], size);
    }
    glPointSize(7.0f);
    glColor3fv(kCentreColor);
    glBegin(GL_POINTS);
    vertex(m.point);
    glEnd();
}

// Each ring lies in the plane of the two other axes, so turning about its axis follows it.
void drawRings(const BaseManip& m, double size) {
    MVector axes[3];
    const bool world = m.rotateMode == MFnRotateManip::kWorldSpace;
    axesOf(world ? MEulerRotation() : m.rotation, axes);
    glLineWidth(2.0f);
    for (int i = 0; i < 3; ++i) {
        const MVector& u = axes[(i + 1) % 3];
        const MVector& v = axes[(i + 2) % 3];
        glColor3fv(kAxisColors[i]);
        glBegin(GL_LINE_LOOP);
        for (int s = 0; s < kRingSegments; ++s) {
            const double a = 2.0 * kPi * s / kRingSegments;
            vertex(m.center + u * (size * std::cos(a)) + v * (size * std::sin(a)));
        }
        glEnd();
    }
}

void drawDirection(const BaseManip& m) {
    const MPoint end = m.start + m.direction;
    glLineWidth(2.0f);
    glColor3fv(kCentreColor);
    glBegin(GL_LINES);
    vertex(m.start);
    vertex(end);
    glEnd();
    glPointSize(8.0f);
    glBegin(GL_POINTS);
    vertex(end);
    if (m.drawStart) vertex(m.start);
    glEnd();
}

}  // namespace

double manipUnit(M3dView& view, const MPoint& point) {
    Panel* panel = ViewAccess::panel(view);
    CameraView cv;
    std::string why;
    if (!panel || !cameraView(*panel, cv, why)) return 1.0;
    // projection(1,1) is the cotangent of half the vertical view (perspective) or two over
    // the view's height (orthographic).
    const double sy = cv.projection(1, 1) != 0.0 ? cv.projection(1, 1) : 1.0;
    if (cv.orthographic) return kViewShare / sy;
    const MPoint eye = MPoint(0, 0, 0) * cv.view.inverse();
    return kViewShare * eye.distanceTo(point) / sy;
}

void drawBaseManip(M3dView& view, const BaseManip& manip) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    switch (manip.apiType()) {
        case MFn::kFreePointTriadManip: drawTriad(manip, manipUnit(view, manip.point) * manip.scale); break;
        case MFn::kRotateManip: drawRings(manip, manipUnit(view, manip.center) * manip.scale); break;
        case MFn::kDirectionManip: drawDirection(manip); break;
        default: break;
    }
}

}  // namespace kthost
