#include "geometry/GeometryLayer.h"

#include "dag/Deletion.h"
#include "dag/ShapeBounds.h"
#include "dag/ShapeHistory.h"
#include "dag/commands/DagCommands.h"
#include "dg/PlugAccess.h"
#include "dg/SelectionHooks.h"
#include "geometry/ComponentMovers.h"
#include "geometry/ComponentNames.h"
#include "geometry/DeleteComponentNode.h"
#include "geometry/GeometryEdit.h"
#include "geometry/GeometryFilter.h"
#include "geometry/MeshEdges.h"
#include "geometry/MeshShape.h"
#include "geometry/ObjectSet.h"
#include "geometry/PolyPrimitives.h"
#include "geometry/SurfaceShape.h"
#include "geometry/commands/GeometryCommands.h"

namespace kthost {

namespace {

// A frozen transform's mesh takes the transform into its points, so it stays in place.
// Intermediate shapes stay as they are: what they feed is what shows.
bool freezeMeshPoints(GraphEdit& edit, Node& shape, const MMatrix& carried, std::string&) {
    if (!isMeshShape(shape)) return true;
    Slot* intermediate = Graph::instance().evaluate(shape, PlugPath(shape.findAttribute("intermediateObject")));
    if (intermediate && intermediate->value.asDouble() != 0.0) return true;
    auto mesh = shapeMesh(shape);
    if (!mesh) return true;
    std::vector<MPoint> points = mesh->points();
    for (MPoint& p : points) {
        p = p * carried;
        p.w = 1.0;
    }
    setMeshPoints(edit, shape, points);
    return true;
}

// A mesh's box is the box of its evaluated points.
bool meshBounds(Node& shape, const MMatrix& toSpace, MBoundingBox& box) {
    if (!isMeshShape(shape)) return false;
    box = MBoundingBox();
    if (std::shared_ptr<MeshData> mesh = shapeMesh(shape))
        for (const MPoint& p : mesh->points()) box.expand(p * toSpace);
    return true;
}

// True when the matrix only translates: its first three rows are the identity's and the
// last row is free but for its homogeneous 1.
bool isTranslation(const MMatrix& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != (r == c ? 1.0 : 0.0)) return false;
    return m[3][3] == 1.0;
}

// Calls `f` once with each vertex the target names: its vertices, and the corners of its
// edges and faces. A single vertex component is walked as it is, without listing it first.
template <typename F>
void forEachMeshVertex(const ShapeComponents& target, const MeshData& mesh, F&& f) {
    IndexedComponent* only = target.components.length() == 1 ? componentOf(target.components[0]) : nullptr;
    if (only && only->apiType() == MFn::kMeshVertComponent) {
        only->forEach(f);
        return;
    }
    const MeshTopology& t = mesh.topology();
    std::vector<MeshEdge> edges;
    std::vector<char> named(static_cast<size_t>(mesh.vertexCount()), 0);
    auto name = [&](int v) {
        if (v >= 0 && v < mesh.vertexCount()) named[static_cast<size_t>(v)] = 1;
    };
    for (unsigned int k = 0; k < target.components.length(); ++k) {
        IndexedComponent* c = componentOf(target.components[k]);
        if (!c) continue;
        if (c->apiType() == MFn::kMeshPolygonComponent) {
            c->forEach([&](int face) {
                if (face < t.polygonCount())
                    for (int i = t.begin(face); i < t.end(face); ++i) name(t.connects[i]);
            });
        } else if (c->apiType() == MFn::kMeshEdgeComponent) {
            if (edges.empty()) edges = meshEdges(t);
            c->forEach([&](int e) {
                if (e < static_cast<int>(edges.size())) name(edges[static_cast<size_t>(e)].a), name(edges[static_cast<size_t>(e)].b);
            });
        } else {
            c->forEach(name);
        }
    }
    for (size_t v = 0; v < named.size(); ++v)
        if (named[v]) f(static_cast<int>(v));
}

// The named vertices of a mesh.
std::vector<MPoint> meshComponentPoints(const ShapeComponents& target) {
    std::vector<MPoint> out;
    auto mesh = shapeMesh(*target.shape);
    if (!mesh) return out;
    const std::vector<MPoint>& points = mesh->points();
    forEachMeshVertex(target, *mesh, [&](int i) {
        if (i < static_cast<int>(points.size())) out.push_back(points[static_cast<size_t>(i)]);
    });
    return out;
}

// A mesh's named vertices change in one write of its points, recorded whole.
bool changeMeshComponents(GeometryEdit& edit, const ShapeComponents& target, const PointChange& change,
                          std::string& why) {
    auto mesh = shapeMesh(*target.shape);
    if (!mesh) {
        why = target.shape->name() + " has no geometry";
        return false;
    }
    const MMatrix inverse = target.space.inverse();
    const MMatrix local = target.space * change.matrix * inverse;
    const bool shift = !change.absolute && isTranslation(change.matrix);
    const MVector d = MVector(change.matrix[3][0], change.matrix[3][1], change.matrix[3][2]) * inverse;
    // A copy of the points, then the named ones changed in place while the copy is hot.
    std::vector<MPoint> points = mesh->points();
    const int count = static_cast<int>(points.size());
    auto each = [&](auto&& step) {
        forEachMeshVertex(target, *mesh, [&](int i) {
            if (i < count) step(points[static_cast<size_t>(i)]);
        });
    };
    if (change.absolute) {
        each([&](MPoint& p) { p = change.apply(p * target.space) * inverse, p.w = 1.0; });
    } else if (shift) {
        // A move is the same offset for every point, taken into shape space once.
        each([&](MPoint& p) { p.x += d.x, p.y += d.y, p.z += d.z; });
    } else {
        each([&](MPoint& p) { p = p * local, p.w = 1.0; });
    }
    setMeshPoints(edit, *target.shape, std::move(points));
    return true;
}

// A mesh lets go of its history by keeping the points and faces it shows now as its own
// geometry, tweaks included, with inMesh cut off.
bool bakeMeshHistory(Node& shape, GraphEdit& edit) {
    if (!isMeshShape(shape)) return false;
    Graph& graph = Graph::instance();
    const PlugPath inMesh(sharedAs<Attribute>(MeshShapeAttributes::inMesh));
    Connection* input = graph.incomingTo(shape, inMesh);
    std::shared_ptr<MeshData> shown = shapeMesh(shape);
    if (!input || !shown) return true;
    edit.disconnect(*input);
    const PlugPath own(sharedAs<Attribute>(MeshShapeAttributes::cachedInMesh));
    const PlugPath pnts(sharedAs<Attribute>(MeshShapeAttributes::pnts));
    NodePtr node = graph.sharedNode(shape);
    auto keep = [&](const PlugPath& path, std::unique_ptr<Slot> after) {
        std::shared_ptr<Slot> before;
        if (Slot* s = graph.storedSlot(shape, path)) before = s->clone();
        std::shared_ptr<Slot> next(std::move(after));
        graph.setSlot(shape, path, *next);
        edit.record([node, path, before] { if (before) Graph::instance().setSlot(*node, path, *before); },
                    [node, path, next] { Graph::instance().setSlot(*node, path, *next); });
    };
    auto geometry = makeSlot(*own.attribute, false);
    geometry->value = Value(ValueType::Data);
    geometry->value.setData(std::static_pointer_cast<MeshData>(shown->clone()));
    keep(own, std::move(geometry));
    keep(pnts, makeSlot(*pnts.attribute, true));
    return true;
}

}  // namespace

void registerGeometryLayer() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    registerMeshType();
    registerSurfaceShapeType();
    registerObjectSetType();
    registerDeformerTypes();
    registerPrimitiveTypes();
    registerDeleteComponentType();
    installComponentSelection();
    registerPolyCommands();
    registerPolyEvaluateCommand();
    registerPointCommands();
    registerComponentCommands();
    registerDeformerCommands();
    registerDuplicateCommands();
    addShapeBounds(meshBounds);
    addHistoryBake(bakeMeshHistory);
    addDeletionRule(doomDeformersWithoutGeometry);
    addShapeFreezer(freezeMeshPoints);
    addComponentMover({[](Node& shape) { return isMeshShape(shape); }, meshComponentPoints, changeMeshComponents});
    selectionHooks().setMembers = [](const MObject& object, MSelectionList& members) {
        Node* node = objectAs<Node>(object);
        if (!node || !isObjectSet(*node)) return false;
        members = memberList(*node, true);
        return true;
    };
}

}  // namespace kthost
