#include "geometry/GeometryLayer.h"

#include "dag/Deletion.h"
#include "dag/ShapeBounds.h"
#include "geometry/ComponentNames.h"
#include "geometry/GeometryFilter.h"
#include "geometry/MeshShape.h"
#include "geometry/ObjectSet.h"
#include "geometry/PolyPrimitives.h"
#include "geometry/commands/GeometryCommands.h"

namespace kthost {

namespace {

// A mesh's box is the box of its evaluated points.
bool meshBounds(Node& shape, const MMatrix& toSpace, MBoundingBox& box) {
    if (!isMeshShape(shape)) return false;
    box = MBoundingBox();
    if (std::shared_ptr<MeshData> mesh = shapeMesh(shape))
        for (const MPoint& p : mesh->points()) box.expand(p * toSpace);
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
    registerPolyEvaluateCommand();
    registerPointCommands();
    registerDeformerCommands();
    registerDuplicateCommands();
    addShapeBounds(meshBounds);
    addDeletionRule(doomDeformersWithoutGeometry);
}

}  // namespace kthost
