#include "ui/CameraView.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <cmath>

namespace kthost {

namespace {

constexpr double kMillimetresPerInch = 25.4;

double attribute(const MObject& node, const char* name, double fallback) {
    MStatus status;
    MPlug plug = MFnDependencyNode(node).findPlug(name, &status);
    return status ? plug.asDouble() : fallback;
}

// GL projection element (row, col) stored so that MMatrix m[i][j] = GL[j][i].
void setGl(MMatrix& m, int row, int col, double value) { m.matrix[col][row] = value; }

MMatrix frustum(double l, double r, double b, double t, double n, double f, bool ortho) {
    MMatrix m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m.matrix[i][j] = 0.0;
    if (ortho) {
        setGl(m, 0, 0, 2 / (r - l));
        setGl(m, 1, 1, 2 / (t - b));
        setGl(m, 2, 2, -2 / (f - n));
        setGl(m, 0, 3, -(r + l) / (r - l));
        setGl(m, 1, 3, -(t + b) / (t - b));
        setGl(m, 2, 3, -(f + n) / (f - n));
        setGl(m, 3, 3, 1);
    } else {
        setGl(m, 0, 0, 2 * n / (r - l));
        setGl(m, 1, 1, 2 * n / (t - b));
        setGl(m, 0, 2, (r + l) / (r - l));
        setGl(m, 1, 2, (t + b) / (t - b));
        setGl(m, 2, 2, -(f + n) / (f - n));
        setGl(m, 2, 3, -2 * f * n / (f - n));
        setGl(m, 3, 2, -1);
    }
    return m;
}

}  // namespace

bool findCamera(const std::string& name, MDagPath& shape) {
    MSelectionList list;
    if (!list.add(MString(name.c_str())) || !list.getDagPath(0, shape)) return false;
    if (!shape.hasFn(MFn::kCamera) && !shape.extendToShape()) return false;
    return shape.hasFn(MFn::kCamera);
}

bool lookThrough(Panel& panel, const std::string& camera) {
    MDagPath shape;
    if (!findCamera(camera, shape)) return false;
    shape.pop();
    panel.camera = shape.partialPathName().str();
    return true;
}

bool cameraView(const Panel& panel, CameraView& v, std::string& error) {
    if (!findCamera(panel.camera, v.camera)) {
        error = "Camera '" + panel.camera + "' of " + panel.name + " does not exist.";
        return false;
    }
    const MObject cam = v.camera.node();
    v.width = panel.width;
    v.height = panel.height;
    v.view = v.camera.inclusiveMatrixInverse();
    v.orthographic = attribute(cam, "orthographic", 0) != 0;
    const double n = attribute(cam, "nearClipPlane", 0.1);
    const double f = attribute(cam, "farClipPlane", 10000.0);
    const double hfa = attribute(cam, "horizontalFilmAperture", 1.41732);
    const double vfa = attribute(cam, "verticalFilmAperture", 0.94488);
    const double portAspect = static_cast<double>(v.width) / std::max(1, v.height);
    const bool horizontalFit = portAspect >= hfa / vfa;
    double halfW, halfH;
    if (v.orthographic) {
        const double ow = attribute(cam, "orthographicWidth", 30.0);
        halfW = horizontalFit ? ow / 2 : ow / 2 * (vfa / hfa) * portAspect;
    } else {
        const double fl = attribute(cam, "focalLength", 35.0);
        const double aperture = horizontalFit ? hfa : vfa * portAspect;
        halfW = aperture * kMillimetresPerInch / 2 / fl * n;
    }
    halfH = halfW / portAspect;
    v.projection = frustum(-halfW, halfW, -halfH, halfH, n, f, v.orthographic);
    return true;
}

bool CameraView::project(const MPoint& world, double& x, double& y) const {
    const MPoint clip = MPoint(world.x, world.y, world.z, 1.0) * view * projection;
    if (clip.w <= 0) return false;
    x = (clip.x / clip.w + 1) / 2 * width;
    y = (clip.y / clip.w + 1) / 2 * height;
    return true;
}

void CameraView::unproject(double x, double y, MPoint& nearPoint, MPoint& farPoint) const {
    const MMatrix inverse = (view * projection).inverse();
    const double nx = 2 * x / width - 1, ny = 2 * y / height - 1;
    auto at = [&](double z) {
        MPoint p = MPoint(nx, ny, z, 1.0) * inverse;
        return MPoint(p.x / p.w, p.y / p.w, p.z / p.w);
    };
    nearPoint = at(-1);
    farPoint = at(1);
}

bool outsideClip(const MBoundingBox& box, const MMatrix& objectToClip) {
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
        const MPoint p((corner & 1 ? box.max() : box.min()).x, (corner & 2 ? box.max() : box.min()).y,
                       (corner & 4 ? box.max() : box.min()).z);
        const MPoint c = p * objectToClip;
        for (int axis = 0; axis < 3; ++axis) {
            outside[2 * axis] += c[axis] > c.w;
            outside[2 * axis + 1] += c[axis] < -c.w;
        }
    }
    for (int plane : outside)
        if (plane == 8) return true;
    return false;
}

}  // namespace kthost
