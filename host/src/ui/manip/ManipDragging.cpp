#include "ui/manip/ManipDragging.h"

#include "ui/CameraView.h"
#include "ui/manip/ManipState.h"
#include "ui/viewport/ManipDrawing.h"
#include "ui/viewport/SceneDrawing.h"

#include <maya/MFnRotateManip.h>
#include <maya/MPxManipContainer.h>
#include <maya/MQuaternion.h>

#include <cmath>
#include <optional>
#include <string>

namespace kthost {

namespace {

// A press this close to a handle (in pixels) takes it.
constexpr double kPickPixels = 6.0;
constexpr int kRingSamples = 72;
constexpr double kPi = 3.14159265358979323846;

enum class Handle { Axis, Plane, Ring };

struct Drag {
    MObject container;
    std::shared_ptr<BaseManip> manip;
    ManipValue value;
    Handle handle;
    MVector axis;       // the arrow's or the ring's axis (world)
    MPoint origin;      // where the handle's value started, or the ring's centre
    MPoint grabbed;     // where the press's ray met the axis or the view plane
    double angle = 0;   // the ring angle last applied
};

std::optional<Drag>& current() {
    static std::optional<Drag> drag;
    return drag;
}

struct View {
    Panel* panel = nullptr;
    CameraView camera;
};

bool viewOfFocus(View& v) {
    v.panel = Panels::instance().focus();
    std::string why;
    return v.panel && cameraView(*v.panel, v.camera, why);
}

void ray(const View& v, const MEvent& event, MPoint& from, MVector& direction) {
    short x = 0, y = 0;
    event.getPosition(x, y);
    MPoint nearPoint, farPoint;
    v.camera.unproject(x, y, nearPoint, farPoint);
    from = nearPoint;
    direction = (farPoint - nearPoint).normal();
}

double pixelDistance(const View& v, const MEvent& event, const MPoint& world) {
    double px = 0, py = 0;
    if (!v.camera.project(world, px, py)) return 1e30;
    short x = 0, y = 0;
    event.getPosition(x, y);
    return std::hypot(px - x, py - y);
}

// Distance in pixels from the cursor to the projected segment a-b.
double segmentPixels(const View& v, const MEvent& event, const MPoint& a, const MPoint& b) {
    double best = 1e30;
    for (int i = 0; i <= 20; ++i) best = std::min(best, pixelDistance(v, event, a + (b - a) * (i / 20.0)));
    return best;
}

// Where the ray meets the plane through `point` with normal `normal`.
bool onPlane(const MPoint& from, const MVector& direction, const MPoint& point, const MVector& normal, MPoint& hit) {
    const double d = direction * normal;
    if (std::abs(d) < 1e-12) return false;
    hit = from + direction * (((point - from) * normal) / d);
    return true;
}

// The point of the line through `origin` along `axis` nearest the ray.
MPoint onAxis(const MPoint& from, const MVector& direction, const MPoint& origin, const MVector& axis) {
    const MVector w = origin - from;
    const double b = axis * direction, d = axis * w, e = direction * w;
    const double denominator = 1.0 - b * b;
    const double s = std::abs(denominator) < 1e-12 ? 0.0 : (b * e - d) / denominator;
    return origin + axis * s;
}

void axesOf(const MEulerRotation& rotation, MVector axes[3]) {
    const MMatrix m = rotation.asMatrix();
    for (int i = 0; i < 3; ++i) axes[i] = MVector(m(i, 0), m(i, 1), m(i, 2));
}

// The angle of `p` about `axis` through `center`, measured in the ring's plane.
double ringAngle(const MPoint& p, const MPoint& center, const MVector& axis) {
    const MVector u = (std::abs(axis.x) < 0.9 ? MVector(1, 0, 0) : MVector(0, 1, 0)) ^ axis;
    const MVector uu = u.normal(), vv = axis ^ uu;
    const MVector d = p - center;
    return std::atan2(d * vv, d * uu);
}

std::optional<Drag> handleUnder(MPxManipContainer& container, const MObject& object, const View& v,
                                const MEvent& event) {
    M3dView view = ViewAccess::bind(v.panel);
    for (const auto& m : container.hostState().children) {
        if (!m->visible) continue;
        if (m->apiType() == MFn::kFreePointTriadManip) {
            const double size = manipUnit(view, m->point) * m->scale;
            if (pixelDistance(v, event, m->point) <= kPickPixels)
                return Drag{object, m, ManipValue::TriadPoint, Handle::Plane, {}, m->point, m->point};
            MVector axes[3];
            axesOf(MEulerRotation(m->orientation), axes);
            for (const MVector& axis : axes)
                if (segmentPixels(v, event, m->point, m->point + axis * size) <= kPickPixels)
                    return Drag{object, m, ManipValue::TriadPoint, Handle::Axis, axis.normal(), m->point, m->point};
        } else if (m->apiType() == MFn::kRotateManip) {
            const double size = manipUnit(view, m->center) * m->scale;
            MVector axes[3];
            axesOf(m->rotateMode == MFnRotateManip::kWorldSpace ? MEulerRotation() : m->rotation, axes);
            for (int i = 0; i < 3; ++i) {
                const MVector &u = axes[(i + 1) % 3], &w = axes[(i + 2) % 3];
                for (int s = 0; s < kRingSamples; ++s) {
                    const double a = 2 * kPi * s / kRingSamples;
                    const MPoint p = m->center + u * (size * std::cos(a)) + w * (size * std::sin(a));
                    if (pixelDistance(v, event, p) <= kPickPixels) {
                        Drag d{object, m, ManipValue::Rotation, Handle::Ring, axes[i].normal(), m->center, p};
                        d.angle = ringAngle(p, m->center, d.axis);
                        return d;
                    }
                }
            }
        } else if (m->apiType() == MFn::kDirectionManip) {
            const MPoint end = m->start + m->direction;
            if (pixelDistance(v, event, end) <= kPickPixels)
                return Drag{object, m, ManipValue::EndPoint, Handle::Plane, {}, end, end};
        }
    }
    return std::nullopt;
}

}  // namespace

bool pressManipulator(const std::vector<MObject>& containers, const MEvent& event) {
    View v;
    if (!viewOfFocus(v)) return false;
    MPoint from;
    MVector direction;
    ray(v, event, from, direction);
    for (const MObject& object : containers) {
        LiveContainer* live = findContainer(object);
        if (!live || !live->container->hostState().connected) continue;
        if (std::optional<Drag> d = handleUnder(*live->container, object, v, event)) {
            if (d->handle == Handle::Axis) d->grabbed = onAxis(from, direction, d->origin, d->axis);
            if (d->handle == Handle::Plane && !onPlane(from, direction, d->origin, -direction, d->grabbed))
                d->grabbed = d->origin;
            current() = d;
            if (live->container->doPress() == MS::kUnknownParameter) beginDrag(*live->container);
            return true;
        }
    }
    return false;
}

bool dragManipulator(const MEvent& event) {
    std::optional<Drag>& drag = current();
    if (!drag) return false;
    LiveContainer* live = findContainer(drag->container);
    View v;
    if (!live || !viewOfFocus(v)) return true;
    MPoint from;
    MVector direction;
    ray(v, event, from, direction);
    const MVector toCamera = -direction;
    double value[3];
    if (drag->handle != Handle::Ring) {
        // The handle keeps the offset between the value and the point grabbed.
        MPoint p;
        if (drag->handle == Handle::Axis)
            p = onAxis(from, direction, drag->origin, drag->axis);
        else if (!onPlane(from, direction, drag->origin, toCamera, p))
            return true;
        const MPoint moved = drag->origin + (p - drag->grabbed);
        value[0] = moved.x, value[1] = moved.y, value[2] = moved.z;
    } else {
        MPoint p;
        if (!onPlane(from, direction, drag->origin, drag->axis, p)) return true;
        const double angle = ringAngle(p, drag->origin, drag->axis);
        // The manipulator's value turned further about the ring's world axis.
        const MEulerRotation now = drag->manip->rotation;
        MEulerRotation turned;
        turned = now.asQuaternion() * MQuaternion(angle - drag->angle, drag->axis);
        drag->angle = angle;
        value[0] = turned.x, value[1] = turned.y, value[2] = turned.z;
    }
    writeManipValue({drag->manip, drag->value}, value);
    live->container->doDrag();
    runConversions(*live->container);
    return true;
}

bool releaseManipulator(const MEvent&) {
    std::optional<Drag>& drag = current();
    if (!drag) return false;
    LiveContainer* live = findContainer(drag->container);
    drag.reset();
    if (live && live->container->doRelease() == MS::kUnknownParameter) endDrag(*live->container);
    return true;
}

}  // namespace kthost
