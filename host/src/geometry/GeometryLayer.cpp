#include "geometry/GeometryLayer.h"

#include "dag/Deletion.h"
#include "dag/commands/DagCommands.h"
#include "geometry/GeometryEdit.h"

#include "geometry/ComponentNames.h"
#include "geometry/GeometryFilter.h"
#include "geometry/MeshShape.h"
#include "geometry/ObjectSet.h"
#include "geometry/PolyPrimitives.h"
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

}  // namespace

void registerGeometryLayer() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    registerMeshType();
    registerObjectSetType();
    registerDeformerTypes();
    registerPrimitiveTypes();
    installComponentSelection();
    registerPolyCommands();
    registerPointCommands();
    registerDeformerCommands();
    registerDuplicateCommands();
    addDeletionRule(doomDeformersWithoutGeometry);
    addShapeFreezer(freezeMeshPoints);
}

}  // namespace kthost
