#include "ui/viewport/Picking.h"

#include "command/UndoQueue.h"
#include "dg/PlugAccess.h"
#include "geometry/MeshEdges.h"
#include "geometry/MeshShape.h"
#include "ui/CameraView.h"
#include "ui/DisplayStatus.h"
#include "ui/Panels.h"
#include "ui/SelectableTypes.h"
#include "ui/SurfaceShapeUi.h"
#include "ui/viewport/GlViewport.h"
#include "ui/viewport/SceneDrawing.h"

#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MPointArray.h>
#include <maya/MStringArray.h>
#include <maya/MPxSurfaceShapeUI.h>
#include <maya/MSelectInfo.h>

#include <GL/gl.h>

#include <limits>
#include <optional>
#include <vector>

namespace kthost {

namespace {

constexpr std::pair<MSelectionMask::SelectionType, MFn::Type> kMeshComponentKinds[] = {
    {MSelectionMask::kSelectMeshVerts, MFn::kMeshVertComponent},
    {MSelectionMask::kSelectMeshEdges, MFn::kMeshEdgeComponent},
    {MSelectionMask::kSelectMeshFaces, MFn::kMeshPolygonComponent},
};

struct Candidate {
    MSelectionList items;
    double depth;  // window depth 0 (near) - 1 (far)
};

// Keeps the region set for exactly the pick, whatever happens.
class RegionScope {
  public:
    RegionScope(Panel& panel, const PickRegion& region) : m_panel(panel), m_before(panel.pickRegion) {
        panel.pickRegion = region;
    }
    ~RegionScope() { m_panel.pickRegion = m_before; }

  private:
    Panel& m_panel;
    std::optional<PickRegion> m_before;
};

double windowDepth(const CameraView& cv, const MPoint& world) {
    const MPoint clip = world * cv.view * cv.projection;
    return clip.w != 0 ? (clip.z / clip.w + 1) / 2 : 1;
}

// Each hit record's first name (1-based as loaded) and its nearest depth, 0 - 1.
template <typename Hit>
void forEachHit(const std::vector<GLuint>& buffer, int hits, Hit&& hit) {
    constexpr double kDepthScale = 4294967295.0;
    for (int h = 0, at = 0; h < hits && at + 3 <= static_cast<int>(buffer.size()); ++h) {
        const GLuint names = buffer[at];
        if (names > 0 && buffer[at + 3] > 0) hit(buffer[at + 3], buffer[at + 1] / kDepthScale);
        at += 3 + static_cast<int>(names);
    }
}

// The camera narrowed to the pick region (as gluPickMatrix narrows it), for objects whose
// drawing loads the camera itself.
CameraView narrowed(const CameraView& cv, const Panel& panel, const PickRegion& r) {
    MMatrix pick;
    pick.matrix[0][0] = panel.width / r.width;
    pick.matrix[1][1] = panel.height / r.height;
    pick.matrix[3][0] = (panel.width - 2 * (r.x + r.width / 2)) / r.width;
    pick.matrix[3][1] = (panel.height - 2 * (r.y + r.height / 2)) / r.height;
    CameraView out = cv;
    out.projection = cv.projection * pick;
    return out;
}

// A built-in locator wholly outside the pick volume can make no hit: it is not drawn.
bool culled(const ShapeStatus& shape, const MMatrix& worldToClip) {
    if (!fnInherits(shape.node->apiType(), MFn::kLocator) || fnInherits(shape.node->apiType(), MFn::kPluginLocatorNode))
        return false;
    double p[3], s[3];
    readLocator(*shape.node, p, s);
    const MBoundingBox box(MPoint(p[0] - s[0], p[1] - s[1], p[2] - s[2]), MPoint(p[0] + s[0], p[1] + s[1], p[2] + s[2]));
    return outsideClip(box, shape.world * worldToClip);
}

// One GL_SELECT pass over the meshes and locators, named by their place in `shapes`.
void pickDrawn(Panel& panel, const CameraView& camera, const PickRegion& region,
               const std::vector<const ShapeStatus*>& shapes, std::vector<Candidate>& out) {
    std::vector<GLuint> buffer(4 * shapes.size() + 16);
    M3dView view = ViewAccess::bind(&panel);
    const CameraView cv = narrowed(camera, panel, region);
    const MMatrix worldToClip = cv.view * cv.projection;
    loadCameraMatrices(camera);
    if (!view.beginSelect(buffer.data(), static_cast<int>(buffer.size()))) return;
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (culled(*shapes[i], worldToClip)) continue;
        glLoadName(static_cast<GLuint>(i + 1));
        drawSceneObject(panel, cv, *shapes[i]);
    }
    loadCameraMatrices(camera);
    forEachHit(buffer, view.endSelect(), [&](GLuint name, double depth) {
        if (name > shapes.size()) return;
        // A shape picked stands for its transform.
        MDagPath path = shapes[name - 1]->path();
        if (path.length() > 1) path.pop();
        Candidate c{MSelectionList(), depth};
        c.items.add(path);
        out.push_back(c);
    });
}

// Draws every element of one kind under its own name (1-based): points, edge lines (the
// mesh's `edges`) or faces. Returns how many there are.
unsigned int drawNamedElements(const MeshData& mesh, MFn::Type type, const std::vector<MeshEdge>& edges) {
    const std::vector<MPoint>& p = mesh.points();
    auto vertex = [&](int i) { glVertex3d(p[static_cast<size_t>(i)].x, p[static_cast<size_t>(i)].y, p[static_cast<size_t>(i)].z); };
    unsigned int name = 0;
    if (type == MFn::kMeshVertComponent) {
        for (int i = 0; i < mesh.vertexCount(); ++i) {
            glLoadName(++name);
            glBegin(GL_POINTS);
            vertex(i);
            glEnd();
        }
    } else if (type == MFn::kMeshEdgeComponent) {
        for (const MeshEdge& e : edges) {
            glLoadName(++name);
            glBegin(GL_LINES);
            vertex(e.a);
            vertex(e.b);
            glEnd();
        }
    } else {
        const MeshTopology& t = mesh.topology();
        for (int f = 0; f < t.polygonCount(); ++f) {
            glLoadName(++name);
            glBegin(GL_POLYGON);
            for (int c = t.begin(f); c < t.end(f); ++c) vertex(t.connects[static_cast<size_t>(c)]);
            glEnd();
        }
    }
    return name;
}

// The elements of one kind of a hilited mesh the region hits, in one pass: the nearest for
// a click, every one for a marquee.
std::optional<Candidate> pickElements(Panel& panel, const CameraView& camera, const PickRegion& region, bool single,
                                      const MDagPath& path, const MeshData& mesh, MFn::Type type) {
    const std::vector<MeshEdge> edges =
        type == MFn::kMeshEdgeComponent ? meshEdges(mesh.topology()) : std::vector<MeshEdge>();
    const size_t count = type == MFn::kMeshEdgeComponent ? edges.size()
                                                         : static_cast<size_t>(meshElementCount(mesh, type));
    if (count == 0) return std::nullopt;
    std::vector<GLuint> buffer(4 * count + 16);
    M3dView view = ViewAccess::bind(&panel);
    const CameraView cv = narrowed(camera, panel, region);
    loadCameraMatrices(camera);
    if (!view.beginSelect(buffer.data(), static_cast<int>(buffer.size()))) return std::nullopt;
    loadCameraMatrices(cv);
    const MMatrix world = path.inclusiveMatrix();
    glMultMatrixd(&world.matrix[0][0]);
    const unsigned int names = drawNamedElements(mesh, type, edges);
    loadCameraMatrices(camera);
    std::vector<int> picked;
    double closest = 2;
    forEachHit(buffer, view.endSelect(), [&](GLuint name, double depth) {
        if (name > names) return;
        const int element = static_cast<int>(name) - 1;
        if (!single) picked.push_back(element);
        else if (depth < closest) closest = depth, picked = {element};
    });
    if (picked.empty()) return std::nullopt;
    MFnSingleIndexedComponent fn;
    MObject component = fn.create(type);
    for (int v : picked) fn.addElement(v);
    Candidate c{MSelectionList(), single ? closest : 0.0};
    c.items.add(path, component);
    return c;
}

// The components of a hilited mesh of the kinds selectType allows. A click takes a vertex
// over an edge and an edge over a face, as a click on a vertex also touches its edges and
// faces; a marquee takes every kind it hits.
void pickMeshComponents(Panel& panel, const CameraView& camera, const PickRegion& region, bool single,
                        const MDagPath& path, std::vector<Candidate>& out) {
    std::shared_ptr<MeshData> mesh = shapeMesh(*nodeOf(path.node()));
    if (!mesh) return;
    for (const auto& [mask, type] : kMeshComponentKinds) {
        if (!isSelectable(mask)) continue;
        std::optional<Candidate> c = pickElements(panel, camera, region, single, path, *mesh, type);
        if (!c) continue;
        out.push_back(std::move(*c));
        if (single) return;
    }
}

void pickSurfaces(Panel& panel, const CameraView& cv, const PickRegion& region, bool single,
                  const std::vector<const ShapeStatus*>& shapes, std::vector<Candidate>& out) {
    M3dView view = ViewAccess::bind(&panel);
    for (const ShapeStatus* shape : shapes) {
        MPxSurfaceShapeUI* ui = surfaceShapeUi(*shape->node);
        if (!ui) continue;
        MSelectInfo info(view, shape->path(), shape->status, single, static_cast<short>(region.x),
                         static_cast<short>(region.y), static_cast<short>(region.width),
                         static_cast<short>(region.height));
        Candidate c{MSelectionList(), 1.0};
        MPointArray points;
        loadCameraMatrices(cv);
        glMatrixMode(GL_MODELVIEW);
        const MMatrix& world = shape->world;
        glMultMatrixd(&world.matrix[0][0]);
        if (!ui->select(info, c.items, points) || c.items.length() == 0) continue;
        if (points.length() > 0) c.depth = windowDepth(cv, points[0]);
        out.push_back(c);
    }
}

}  // namespace

bool pickInPanel(Panel& panel, const PickRegion& region, bool single, MSelectionList& picked,
                 std::string& error) {
    if (!GlViewport::instance().makeCurrent(panel)) {
        error = "The viewport is off.";
        return false;
    }
    CameraView cv;
    if (!cameraView(panel, cv, error)) return false;
    RegionScope scope(panel, region);
    glViewport(0, 0, panel.width, panel.height);
    const ShapeList list = shapesToDraw(currentSelection(), panel.isolate ? &panel.isolated : nullptr);
    std::vector<const ShapeStatus*> drawn, surfaces, hilitedMeshes;
    // What selectType turned off is not picked; plug-in shapes' UI classes are asked, and
    // what they add is kept when its mask is selectable.
    for (const ShapeStatus& s : list.shapes) {
        if (fnInherits(s.node->apiType(), MFn::kPluginShape)) {
            surfaces.push_back(&s);
        } else if (fnInherits(s.node->apiType(), MFn::kMesh) && s.status == M3dView::kHilite) {
            hilitedMeshes.push_back(&s);
        } else if (isSelectable(objectSelectionType(*s.node))) {
            drawn.push_back(&s);
        }
    }
    std::vector<Candidate> candidates;
    pickDrawn(panel, cv, region, drawn, candidates);
    for (const ShapeStatus* s : hilitedMeshes) pickMeshComponents(panel, cv, region, single, s->path(), candidates);
    pickSurfaces(panel, cv, region, single, surfaces, candidates);
    picked.clear();
    if (single) {
        const Candidate* closest = nullptr;
        for (const Candidate& c : candidates)
            if (!closest || c.depth < closest->depth) closest = &c;
        if (closest) picked = closest->items;
        return true;
    }
    for (const Candidate& c : candidates) picked.merge(c.items);
    return true;
}

namespace {

// A pick that changed the selection, on the undo queue as the select it stands for.
class SelectionChange : public MPxCommand {
  public:
    SelectionChange(MSelectionList before, MSelectionList after)
        : m_before(std::move(before)), m_after(std::move(after)) {}
    bool isUndoable() const override { return true; }
    MStatus undoIt() override { return MGlobal::setActiveSelectionList(m_before); }
    MStatus redoIt() override { return MGlobal::setActiveSelectionList(m_after); }

  private:
    MSelectionList m_before, m_after;
};

bool sameSelection(const MSelectionList& a, const MSelectionList& b) {
    MStringArray x, y;
    a.getSelectionStrings(x);
    b.getSelectionStrings(y);
    if (x.length() != y.length()) return false;
    for (unsigned int i = 0; i < x.length(); ++i)
        if (x[i] != y[i]) return false;
    return true;
}

}  // namespace

void applyPick(const MSelectionList& picked, bool shift, bool ctrl) {
    MGlobal::ListAdjustment mode = MGlobal::kReplaceList;
    if (shift && ctrl) mode = MGlobal::kAddToList;
    else if (shift) mode = MGlobal::kXORWithList;
    else if (ctrl) mode = MGlobal::kRemoveFromList;
    MSelectionList before, after;
    MGlobal::getActiveSelectionList(before, true);
    MGlobal::setActiveSelectionList(picked, mode);
    MGlobal::getActiveSelectionList(after, true);
    if (!sameSelection(before, after))
        UndoQueue::instance().push(std::make_unique<SelectionChange>(std::move(before), std::move(after)), "select");
}

}  // namespace kthost
