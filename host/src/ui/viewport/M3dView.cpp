// M3dView over the panels of the offscreen viewport.
#include <maya/M3dView.h>

#include "ui/CameraView.h"
#include "ui/ColorTables.h"
#include "ui/DisplayStatus.h"
#include "ui/Panels.h"
#include "ui/viewport/GlViewport.h"
#include "ui/viewport/SceneDrawing.h"
#include "ui/viewport/TextRaster.h"

#include <maya/MDagPath.h>
#include <maya/MGlobal.h>
#include <maya/MMatrix.h>

#include <GL/gl.h>

#include <cmath>
#include <vector>

using namespace kthost;

namespace {

bool live(const Panel* panel) {
    return panel && GlViewport::instance().isOpen();
}

MStatus result(bool ok) {
    return ok ? MS::kSuccess : MS::kFailure;
}

void setStatus(MStatus* status, bool ok) {
    if (status) *status = result(ok);
}

bool viewOf(const Panel* panel, CameraView& cv) {
    std::string error;
    return live(panel) && cameraView(*panel, cv, error);
}

struct SelectState {
    bool active = false;
    bool projectionPushed = false;
    std::vector<GLuint> buffer = std::vector<GLuint>(4096);
};

SelectState& selectState() {
    static SelectState state;
    return state;
}

}  // namespace

M3dView::M3dView() = default;
M3dView::~M3dView() = default;

namespace {

// Taking a view makes its GL context current on its surface, so that GL a caller issues
// without beginGL (reading pixels, say) reaches the panel it asked for.
M3dView take(Panel* panel) {
    GlViewport::instance().makeCurrent(*panel);
    return ViewAccess::bind(panel);
}

}  // namespace

M3dView M3dView::active3dView(MStatus* status) {
    Panel* focus = Panels::instance().focus();
    setStatus(status, live(focus));
    return live(focus) ? take(focus) : M3dView();
}

MStatus M3dView::getM3dViewFromModelPanel(const MString& modelPanel, M3dView& view) {
    Panel* panel = Panels::instance().find(modelPanel.str());
    if (!live(panel)) return MS::kFailure;
    view = take(panel);
    return MS::kSuccess;
}

unsigned int M3dView::numberOf3dViews() {
    return GlViewport::instance().isOpen() ? static_cast<unsigned int>(Panels::instance().all().size())
                                           : 0;
}

MStatus M3dView::get3dView(unsigned int index, M3dView& view) {
    if (index >= numberOf3dViews()) return MS::kFailure;
    view = take(Panels::instance().all()[index].get());
    return MS::kSuccess;
}

M3dView::DisplayStatus M3dView::displayStatus(const MDagPath& path, MStatus* status) {
    const bool valid = path.isValid() && path.length() > 0;
    setStatus(status, valid);
    return valid ? displayStatusOf(path, currentSelection()) : kNoStatus;
}

MStatus M3dView::beginGL() {
    return result(live(m_panel) && GlViewport::instance().makeCurrent(*m_panel));
}

MStatus M3dView::endGL() {
    return result(live(m_panel));
}

MStatus M3dView::setDrawColor(const MColor& color) {
    if (!live(m_panel)) return MS::kFailure;
    glColor4f(color.r, color.g, color.b, color.a);
    return MS::kSuccess;
}

MStatus M3dView::setDrawColor(unsigned int index, ColorTable table) {
    MColor color;
    if (!live(m_panel) || !tableColor(table, index, color)) return MS::kFailure;
    glColor4f(color.r, color.g, color.b, color.a);
    return MS::kSuccess;
}

MColor M3dView::colorAtIndex(unsigned int index, ColorTable table, MStatus* status) const {
    MColor color;
    setStatus(status, tableColor(table, index, color));
    return color;
}

MStatus M3dView::drawText(const MString& text, const MPoint& position, TextPosition textPosition) {
    if (!live(m_panel)) return MS::kFailure;
    std::string error;
    if (!drawViewportText(text.str(), position.x, position.y, position.z, textPosition, error)) {
        static bool warned = false;
        if (!warned) MGlobal::displayWarning(MString(("Viewport text is off: " + error).c_str()));
        warned = true;
        return MS::kFailure;
    }
    return MS::kSuccess;
}

MStatus M3dView::refresh(bool all, bool) {
    if (!live(m_panel)) return MS::kFailure;
    Panel* current = GlViewport::instance().currentPanel();
    std::string error;
    bool ok = true;
    if (all) {
        for (const auto& p : Panels::instance().all()) ok = redrawPanel(*p, error) && ok;
    } else {
        ok = redrawPanel(*m_panel, error);
    }
    // Whoever asked for the refresh keeps drawing where it was.
    if (current) GlViewport::instance().makeCurrent(*current);
    return result(ok);
}

int M3dView::portWidth(MStatus* status) {
    setStatus(status, live(m_panel));
    return live(m_panel) ? m_panel->width : 0;
}

int M3dView::portHeight(MStatus* status) {
    setStatus(status, live(m_panel));
    return live(m_panel) ? m_panel->height : 0;
}

MStatus M3dView::getCamera(MDagPath& camera) {
    return result(live(m_panel) && findCamera(m_panel->camera, camera));
}

MStatus M3dView::setCamera(MDagPath& camera) {
    return result(live(m_panel) && lookThrough(*m_panel, camera.fullPathName().str()));
}

M3dView::DisplayStyle M3dView::displayStyle(MStatus* status) const {
    setStatus(status, live(m_panel));
    return live(m_panel) ? displayStyleOf(*m_panel) : kWireFrame;
}

MStatus M3dView::projectionMatrix(MMatrix& matrix) const {
    CameraView cv;
    if (!viewOf(m_panel, cv)) return MS::kFailure;
    matrix = cv.projection;
    return MS::kSuccess;
}

MStatus M3dView::modelViewMatrix(MMatrix& matrix) const {
    if (live(m_panel) && m_panel->drawing && GlViewport::instance().currentPanel() == m_panel) {
        glGetDoublev(GL_MODELVIEW_MATRIX, &matrix.matrix[0][0]);
        return MS::kSuccess;
    }
    CameraView cv;
    if (!viewOf(m_panel, cv)) return MS::kFailure;
    matrix = cv.view;
    return MS::kSuccess;
}

MStatus M3dView::viewToWorld(short x, short y, MPoint& nearPoint, MPoint& farPoint) const {
    CameraView cv;
    if (!viewOf(m_panel, cv)) return MS::kFailure;
    cv.unproject(x, y, nearPoint, farPoint);
    return MS::kSuccess;
}

MStatus M3dView::viewToWorld(short x, short y, MPoint& worldPoint, MVector& worldVector) const {
    MPoint farPoint;
    if (!viewToWorld(x, y, worldPoint, farPoint)) return MS::kFailure;
    worldVector = (farPoint - worldPoint).normal();
    return MS::kSuccess;
}

bool M3dView::worldToView(const MPoint& point, short& x, short& y, MStatus* status) const {
    CameraView cv;
    double px = 0, py = 0;
    const bool ok = viewOf(m_panel, cv) && cv.project(point, px, py);
    setStatus(status, viewOf(m_panel, cv));
    if (!ok) return false;
    x = static_cast<short>(std::floor(px));
    y = static_cast<short>(std::floor(py));
    return px >= 0 && py >= 0 && px < cv.width && py < cv.height;
}

MStatus M3dView::beginSelect(unsigned int* buffer, int size) {
    SelectState& s = selectState();
    if (!live(m_panel) || s.active || !GlViewport::instance().makeCurrent(*m_panel))
        return MS::kFailure;
    if (!buffer || size <= 0) {
        buffer = s.buffer.data();
        size = static_cast<int>(s.buffer.size());
    }
    glSelectBuffer(size, buffer);
    glRenderMode(GL_SELECT);
    s.active = true;
    s.projectionPushed = false;
    if (m_panel->pickRegion) {
        // Narrow the projection to the pick rectangle, as gluPickMatrix does.
        const PickRegion& r = *m_panel->pickRegion;
        GLdouble projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        glTranslated((m_panel->width - 2 * cx) / r.width, (m_panel->height - 2 * cy) / r.height, 0);
        glScaled(m_panel->width / r.width, m_panel->height / r.height, 1.0);
        glMultMatrixd(projection);
        glMatrixMode(GL_MODELVIEW);
        s.projectionPushed = true;
    }
    glInitNames();
    glPushName(0);
    return MS::kSuccess;
}

int M3dView::endSelect() {
    SelectState& s = selectState();
    if (!s.active) return 0;
    s.active = false;
    const GLint hits = glRenderMode(GL_RENDER);
    if (s.projectionPushed) {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    return hits;
}

bool M3dView::selectMode() const {
    return selectState().active;
}

MStatus M3dView::loadName(unsigned int name) {
    if (!selectState().active) return MS::kFailure;
    glLoadName(name);
    return MS::kSuccess;
}

MStatus M3dView::pushName(unsigned int name) {
    if (!selectState().active) return MS::kFailure;
    glPushName(name);
    return MS::kSuccess;
}

MStatus M3dView::popName() {
    if (!selectState().active) return MS::kFailure;
    glPopName();
    return MS::kSuccess;
}

MStatus M3dView::initNames() {
    if (!selectState().active) return MS::kFailure;
    glInitNames();
    return MS::kSuccess;
}
