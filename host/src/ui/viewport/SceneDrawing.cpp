#include "ui/viewport/SceneDrawing.h"

#include "ui/CameraView.h"
#include "ui/ColorTables.h"
#include "ui/DisplayStatus.h"
#include "ui/Panels.h"
#include "ui/SelectableTypes.h"
#include "ui/SurfaceShapeUi.h"
#include "ui/ToolContexts.h"
#include "ui/manip/ManipState.h"
#include "ui/viewport/GlViewport.h"

#include "dag/DagTypes.h"
#include "dg/ActiveSelection.h"
#include "dg/NodePrefetch.h"
#include "dg/PlugAccess.h"
#include "geometry/Component.h"
#include "geometry/MeshEdges.h"
#include "geometry/MeshShape.h"

#include <kthost/Contexts.h>

#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MDrawInfo.h>
#include <maya/MDrawRequestQueue.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MPxManipContainer.h>
#include <maya/MPxSelectionContext.h>
#include <maya/MPxSurfaceShapeUI.h>
#include <maya/MVector.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

namespace kthost {

namespace {

// The grid as the package starts it: 12 units each way, a line every unit, the axes darker.
constexpr int kGridExtent = 12;

void loadCamera(const CameraView& cv) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(&cv.projection.matrix[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(&cv.view.matrix[0][0]);
}

void loadObject(const CameraView& cv, const MMatrix& world) {
    loadCamera(cv);
    glMultMatrixd(&world.matrix[0][0]);
}

void color(const MColor& c) { glColor4f(c.r, c.g, c.b, c.a); }

// Orthographic views draw the grid in their own plane (the one facing the camera), the
// perspective views on the ground plane.
void drawGrid(const CameraView& cv) {
    int plane = 1;  // normal axis: 0 x, 1 y, 2 z
    if (cv.orthographic) {
        const MVector forward = MVector(0, 0, -1) * cv.camera.inclusiveMatrix();
        const double a[3] = {std::abs(forward.x), std::abs(forward.y), std::abs(forward.z)};
        plane = static_cast<int>(std::max_element(a, a + 3) - a);
    }
    const int u = plane == 0 ? 1 : 0, v = plane == 2 ? 1 : 2;
    auto vertex = [&](double a, double b) {
        double p[3] = {0, 0, 0};
        p[u] = a;
        p[v] = b;
        glVertex3dv(p);
    };
    glBegin(GL_LINES);
    for (int i = -kGridExtent; i <= kGridExtent; ++i) {
        color(i == 0 ? gridAxisColor() : gridColor());
        vertex(i, -kGridExtent);
        vertex(i, kGridExtent);
        vertex(-kGridExtent, i);
        vertex(kGridExtent, i);
    }
    glEnd();
}

MVector faceNormal(const MPointArray& points, const MIntArray& face) {
    MVector n(0, 0, 0);
    for (unsigned int i = 0; i < face.length(); ++i) {
        const MPoint& a = points[face[i]];
        const MPoint& b = points[face[(i + 1) % face.length()]];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n.normal();
}

void drawMeshWire(const MPointArray& points, const std::vector<MIntArray>& faces) {
    for (const MIntArray& face : faces) {
        glBegin(GL_LINE_LOOP);
        for (unsigned int i = 0; i < face.length(); ++i) glVertex3d(points[face[i]].x, points[face[i]].y, points[face[i]].z);
        glEnd();
    }
}

// A default light at the camera and a grey material, as a scene without lights shows.
void drawMeshShaded(const MPointArray& points, const std::vector<MIntArray>& faces) {
    glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const GLfloat direction[] = {0, 0, 1, 0};
    const GLfloat white[] = {1, 1, 1, 1};
    const GLfloat ambient[] = {0.1F, 0.1F, 0.1F, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glPopMatrix();
    const GLfloat grey[] = {0.5F, 0.5F, 0.5F, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, grey);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, grey);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    for (const MIntArray& face : faces) {
        const MVector n = faceNormal(points, face);
        glBegin(GL_POLYGON);
        glNormal3d(n.x, n.y, n.z);
        for (unsigned int i = 0; i < face.length(); ++i) glVertex3d(points[face[i]].x, points[face[i]].y, points[face[i]].z);
        glEnd();
    }
    glPopAttrib();
}

// Which elements of one kind of the mesh at `path` the active selection holds, as flags for
// the first `count`; empty when it holds none.
std::vector<bool> selectedElements(const MDagPath& path, MFn::Type type, const std::function<size_t()>& count) {
    std::vector<bool> selected;
    for (const MSelectionList::Item& item : activeSelection().items()) {
        const IndexedComponent* component = componentOf(item.component);
        if (!component || component->apiType() != type || nodeOf(item.node) != nodeOf(path.node())) continue;
        if (selected.empty()) selected.resize(count(), false);
        for (int i : component->elements())
            if (i >= 0 && static_cast<size_t>(i) < selected.size()) selected[static_cast<size_t>(i)] = true;
    }
    return selected;
}

void drawVertices(const MDagPath& path, const MPointArray& points) {
    const std::vector<bool> selected =
        selectedElements(path, MFn::kMeshVertComponent, [&] { return size_t{points.length()}; });
    glPushAttrib(GL_POINT_BIT);
    glPointSize(4);
    glBegin(GL_POINTS);
    for (unsigned int i = 0; i < points.length(); ++i) {
        color(statusColor(!selected.empty() && selected[i] ? M3dView::kActiveComponent : M3dView::kHilite));
        glVertex3d(points[i].x, points[i].y, points[i].z);
    }
    glEnd();
    glPopAttrib();
}

void drawSelectedEdges(const MDagPath& path, const MPointArray& points) {
    // The edges are numbered only when some are selected.
    std::vector<MeshEdge> edges;
    const std::vector<bool> selected = selectedElements(path, MFn::kMeshEdgeComponent, [&] {
        if (std::shared_ptr<MeshData> mesh = shapeMesh(*nodeOf(path.node()))) edges = meshEdges(mesh->topology());
        return edges.size();
    });
    if (selected.empty()) return;
    color(statusColor(M3dView::kActiveComponent));
    glBegin(GL_LINES);
    for (size_t e = 0; e < edges.size(); ++e)
        if (selected[e])
            for (int v : {edges[e].a, edges[e].b})
                if (static_cast<unsigned int>(v) < points.length()) glVertex3d(points[v].x, points[v].y, points[v].z);
    glEnd();
}

// Half-toned, so that the wire and what lies behind still show through.
void drawSelectedFaces(const MDagPath& path, const MPointArray& points, const std::vector<MIntArray>& faces) {
    const std::vector<bool> selected = selectedElements(path, MFn::kMeshPolygonComponent, [&] { return faces.size(); });
    if (selected.empty()) return;
    GLubyte halftone[128];
    for (int row = 0; row < 32; ++row)
        for (int b = 0; b < 4; ++b) halftone[row * 4 + b] = row % 2 ? 0xAA : 0x55;
    glPushAttrib(GL_POLYGON_BIT | GL_POLYGON_STIPPLE_BIT | GL_ENABLE_BIT);
    glEnable(GL_POLYGON_STIPPLE);
    glPolygonStipple(halftone);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    color(statusColor(M3dView::kActiveComponent));
    for (size_t f = 0; f < faces.size(); ++f) {
        if (!selected[f]) continue;
        glBegin(GL_POLYGON);
        for (unsigned int i = 0; i < faces[f].length(); ++i) glVertex3d(points[faces[f][i]].x, points[faces[f][i]].y, points[faces[f][i]].z);
        glEnd();
    }
    glPopAttrib();
}

// A hilited mesh shows its vertices while they may be picked, and its selected vertices,
// edges and faces in the active-component colour.
void drawComponents(const MDagPath& path, const MPointArray& points, const std::vector<MIntArray>& faces) {
    drawSelectedFaces(path, points, faces);
    drawSelectedEdges(path, points);
    if (isSelectable(MSelectionMask::kSelectMeshVerts)) drawVertices(path, points);
}

void drawMesh(const Panel& panel, const MDagPath& path, M3dView::DisplayStatus status) {
    MFnMesh mesh(path);
    MPointArray points;
    if (!mesh.getPoints(points)) return;
    std::vector<MIntArray> faces(static_cast<size_t>(std::max(0, mesh.numPolygons())));
    for (size_t f = 0; f < faces.size(); ++f) mesh.getPolygonVertices(static_cast<int>(f), faces[f]);
    const bool shaded = displayStyleOf(panel) == M3dView::kGouraudShaded ||
                        displayStyleOf(panel) == M3dView::kFlatShaded;
    if (shaded) drawMeshShaded(points, faces);
    // Shaded meshes show their wire only when selected, as the package draws them.
    if (!shaded || status != M3dView::kDormant) {
        color(statusColor(status));
        drawMeshWire(points, faces);
    }
    if (status == M3dView::kHilite) drawComponents(path, points, faces);
}

// A locator's three lines, from its localPosition and localScale.
void drawBuiltinLocator(Node& node, M3dView::DisplayStatus status) {
    double p[3], s[3];
    readLocator(node, p, s);
    color(statusColor(status));
    glBegin(GL_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        double a[3] = {p[0], p[1], p[2]}, b[3] = {p[0], p[1], p[2]};
        a[axis] -= s[axis];
        b[axis] += s[axis];
        glVertex3dv(a);
        glVertex3dv(b);
    }
    glEnd();
}

// The GL state of a run of plug-in draws, saved once before the first and put back after
// the last. As in the package, a draw that returns restores what it changed itself (saving
// and restoring all state around each would cost every object a full state revalidation);
// what no draw can be trusted to undo is settled after each: attribute and matrix stacks back
// to their depth, an unfinished glBegin ended, render mode back to GL_RENDER (a pick pass
// stays in GL_SELECT). A draw that throws gets the saved state back whole.
class PluginDrawScope {
  public:
    PluginDrawScope() {
        glGetIntegerv(GL_RENDER_MODE, &m_mode);
        save();
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &m_attrib);
        glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &m_client);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &m_modelview);
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &m_projection);
    }
    ~PluginDrawScope() {
        settle();
        putBack();
    }
    PluginDrawScope(const PluginDrawScope&) = delete;
    PluginDrawScope& operator=(const PluginDrawScope&) = delete;

    /// After each draw.
    void settle() {
        // Inside glBegin no state can be queried (not even the error), so end one that may
        // be open; outside, the stray error this makes is cleared below.
        glEnd();
        GLint mode = GL_RENDER;
        glGetIntegerv(GL_RENDER_MODE, &mode);
        if (mode != m_mode && m_mode == GL_RENDER) glRenderMode(GL_RENDER);
        popTo(GL_ATTRIB_STACK_DEPTH, m_attrib, [] { glPopAttrib(); });
        popTo(GL_CLIENT_ATTRIB_STACK_DEPTH, m_client, [] { glPopClientAttrib(); });
        popTo(GL_MODELVIEW_STACK_DEPTH, m_modelview, [] {
            glMatrixMode(GL_MODELVIEW);
            glPopMatrix();
        });
        popTo(GL_PROJECTION_STACK_DEPTH, m_projection, [] {
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
        });
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    /// After a draw that threw: the state saved at the start, saved again for the draws left.
    void restore() {
        settle();
        putBack();
        save();
    }

  private:
    static void save() {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    }
    static void putBack() {
        glPopClientAttrib();
        glPopAttrib();
    }
    template <typename Pop>
    static void popTo(GLenum query, GLint target, Pop pop) {
        GLint depth = 0;
        glGetIntegerv(query, &depth);
        for (; depth > target; --depth) pop();
    }
    GLint m_mode = GL_RENDER, m_attrib = 0, m_client = 0, m_modelview = 0, m_projection = 0;
};

// Runs one plug-in draw in the object's space (`world`, the path's inclusive matrix); a draw
// that throws is reported and skipped.
template <typename Draw>
void drawPluginObject(PluginDrawScope& scope, const CameraView& cv, const MDagPath& path, const MMatrix& world,
                      Draw&& draw) {
    loadObject(cv, world);
    try {
        draw();
        scope.settle();
        return;
    } catch (const std::exception& e) {
        MGlobal::displayWarning(MString((path.partialPathName().str() + ": draw failed: " + e.what()).c_str()));
    } catch (...) {
        MGlobal::displayWarning(MString((path.partialPathName().str() + ": draw failed").c_str()));
    }
    scope.restore();
}

void drawPluginLocator(PluginDrawScope& scope, Panel& panel, const CameraView& cv, MPxLocatorNode& locator,
                       const ShapeStatus& shape) {
    M3dView view = ViewAccess::bind(&panel);
    const MDagPath& path = shape.path();
    drawPluginObject(scope, cv, path, shape.world, [&] { locator.draw(view, path, displayStyleOf(panel), shape.status); });
}

// A surface shape draws through the requests its UI class queues, each in the request's
// colour.
void drawSurfaceShape(PluginDrawScope& scope, Panel& panel, const CameraView& cv, MPxSurfaceShapeUI& ui,
                      const MDagPath& path, M3dView::DisplayStatus status) {
    M3dView view = ViewAccess::bind(&panel);
    MDrawRequestQueue queue;
    drawPluginObject(scope, cv, path, path.inclusiveMatrix(), [&] {
        ui.getDrawRequests(MDrawInfo(path, view, status, displayStyleOf(panel)), false, queue);
    });
    while (!queue.isEmpty()) {
        const MDrawRequest request = queue.remove();
        drawPluginObject(scope, cv, path, path.inclusiveMatrix(), [&] {
            color(request.colorRGB());
            ui.draw(request, view);
        });
    }
}

void fire(Panel& panel, const CallbackList<RenderCallback>& list, const CameraView& cv) {
    const MString name(panel.name.c_str());
    list.fire([](const RenderCallback&) { return true; },
              [&](const RenderCallback& c) {
                  PluginDrawScope scope;
                  loadCamera(cv);
                  c.func(name, c.clientData);
              });
}

// The current tool's manipulators, over everything else, in creation order.
void drawManipulators(Panel& panel, const CameraView& cv) {
    M3dView view = ViewAccess::bind(&panel);
    const auto* tool = dynamic_cast<const MPxSelectionContext*>(findContext(currentTool()));
    for (const LiveContainer& live : liveContainers()) {
        if (!tool || live.shownBy != tool) continue;
        PluginDrawScope scope;
        loadCamera(cv);
        live.container->draw(view, MDagPath(), displayStyleOf(panel), M3dView::kActive);
    }
}

struct Drawable {
    const ShapeStatus* shape;
    MPxLocatorNode* locator = nullptr;  // plug-in locators only
    bool last = false;
    MPxSurfaceShapeUI* surfaceUi = nullptr;  // plug-in surface shapes only
};

void drawScene(Panel& panel, const CameraView& cv) {
    const SelectionState selection = currentSelection();
    const ShapeList list = shapesToDraw(selection, panel.isolate ? &panel.isolated : nullptr);
    std::vector<Drawable> meshes, locators, plugins, surfaces;
    for (const ShapeStatus& shape : list.shapes) {
        Node& node = *shape.node;
        if (fnInherits(node.apiType(), MFn::kMesh)) {
            meshes.push_back({&shape});
        } else if (fnInherits(node.apiType(), MFn::kPluginLocatorNode)) {
            if (auto* locator = dynamic_cast<MPxLocatorNode*>(node.impl()))
                plugins.push_back({&shape, locator, locator->drawLast() || locator->isTransparent()});
        } else if (fnInherits(node.apiType(), MFn::kLocator)) {
            locators.push_back({&shape});
        } else if (fnInherits(node.apiType(), MFn::kPluginShape)) {
            if (MPxSurfaceShapeUI* ui = surfaceShapeUi(node)) surfaces.push_back({&shape, nullptr, false, ui});
        }
    }
    for (const Drawable& d : meshes) {
        loadObject(cv, d.shape->world);
        drawMesh(panel, d.shape->path(), d.shape->status);
    }
    for (const Drawable& d : locators) {
        loadObject(cv, d.shape->world);
        drawBuiltinLocator(*d.shape->node, d.shape->status);
    }
    std::stable_partition(plugins.begin(), plugins.end(), [](const Drawable& d) { return !d.last; });
    PluginDrawScope scope;
    // Each draw reads its node's plugs, whose memory a scene of many objects has pushed out
    // of cache by then: it is fetched a few objects ahead, a level of pointers per two
    // objects. The levels past compounds' children cost more than they saved.
    for (size_t i = 0; i < plugins.size(); ++i) {
        prefetchAhead(plugins, i, 5, 2, [](const Drawable& d) -> const Node& { return *d.shape->node; });
        const Drawable& d = plugins[i];
        drawPluginLocator(scope, panel, cv, *d.locator, *d.shape);
    }
    for (const Drawable& d : surfaces) drawSurfaceShape(scope, panel, cv, *d.surfaceUi, d.shape->path(), d.shape->status);
    drawManipulators(panel, cv);
}

}  // namespace

void loadCameraMatrices(const CameraView& cv) { loadCamera(cv); }

void readLocator(Node& node, double position[3], double scale[3]) {
    static const PlugPath positionPath(sharedAs<Attribute>(LocatorAttributes::localPosition));
    static const PlugPath scalePath(sharedAs<Attribute>(LocatorAttributes::localScale));
    auto triple = [&](const PlugPath& path, double out[3], double otherwise) {
        const Slot* slot = Graph::instance().evaluate(node, path);
        const bool whole = slot && slot->children.size() == 3;
        for (size_t i = 0; i < 3; ++i) out[i] = whole ? slot->children[i]->value.asDouble() : otherwise;
    };
    triple(positionPath, position, 0.0);
    triple(scalePath, scale, 1.0);
}

bool drawSceneObject(Panel& panel, const CameraView& cv, const ShapeStatus& shape) {
    const Node& node = *shape.node;
    if (fnInherits(node.apiType(), MFn::kMesh)) {
        loadObject(cv, shape.world);
        drawMesh(panel, shape.path(), shape.status);
    } else if (fnInherits(node.apiType(), MFn::kPluginLocatorNode)) {
        auto* locator = dynamic_cast<MPxLocatorNode*>(node.impl());
        if (!locator) return false;
        PluginDrawScope scope;
        drawPluginLocator(scope, panel, cv, *locator, shape);
    } else if (fnInherits(node.apiType(), MFn::kLocator)) {
        loadObject(cv, shape.world);
        drawBuiltinLocator(*shape.node, shape.status);
    } else {
        return false;
    }
    return true;
}

M3dView::DisplayStyle displayStyleOf(const Panel& panel) {
    if (panel.appearance == "smoothShaded") return M3dView::kGouraudShaded;
    if (panel.appearance == "flatShaded") return M3dView::kFlatShaded;
    if (panel.appearance == "boundingBox") return M3dView::kBoundingBox;
    if (panel.appearance == "points") return M3dView::kPoints;
    return M3dView::kWireFrame;
}

bool redrawPanel(Panel& panel, std::string& error) {
    if (panel.drawing) return true;
    if (!GlViewport::instance().makeCurrent(panel)) {
        error = GlViewport::instance().isOpen() ? "The surface of " + panel.name + " cannot be made."
                                                : "The viewport is off.";
        return false;
    }
    CameraView cv;
    if (!cameraView(panel, cv, error)) return false;
    panel.drawing = true;
    glViewport(0, 0, panel.width, panel.height);
    glDrawBuffer(GL_BACK);
    const MColor bg = backgroundColor();
    glClearColor(bg.r, bg.g, bg.b, 1.0F);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    fire(panel, panel.preRender, cv);
    loadCamera(cv);
    drawGrid(cv);
    drawScene(panel, cv);
    fire(panel, panel.postRender, cv);
    loadCamera(cv);
    glFlush();
    panel.drawing = false;
    return true;
}

bool readPicture(Panel& panel, std::vector<unsigned char>& rgba, std::string& error) {
    if (!GlViewport::instance().makeCurrent(panel)) {
        error = "The viewport is off.";
        return false;
    }
    rgba.resize(static_cast<size_t>(panel.width) * panel.height * 4);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLint previous = GL_FRONT;
    glGetIntegerv(GL_READ_BUFFER, &previous);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, panel.width, panel.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glReadBuffer(static_cast<GLenum>(previous));
    glPopClientAttrib();
    return true;
}

bool probePixel(Panel& panel, int x, int y, float rgba[4], std::string& error) {
    if (x < 0 || y < 0 || x >= panel.width || y >= panel.height) {
        error = "The pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
                std::to_string(panel.width) + " x " + std::to_string(panel.height) + " port of " +
                panel.name + ".";
        return false;
    }
    if (!GlViewport::instance().makeCurrent(panel)) {
        error = "The viewport is off.";
        return false;
    }
    GLint previous = GL_FRONT;
    glGetIntegerv(GL_READ_BUFFER, &previous);
    glReadBuffer(GL_FRONT);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, rgba);
    glReadBuffer(static_cast<GLenum>(previous));
    return true;
}

}  // namespace kthost
