#include "geometry/GeometryLayer.h"

#include "dag/Deletion.h"

#include "geometry/ComponentNames.h"
#include "geometry/GeometryFilter.h"
#include "geometry/MeshShape.h"
#include "geometry/ObjectSet.h"
#include "geometry/PolyPrimitives.h"
#include "geometry/SurfaceShape.h"
#include "geometry/commands/GeometryCommands.h"

namespace kthost {

void registerGeometryLayer() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    registerMeshType();
    registerSurfaceShapeType();
    registerObjectSetType();
    registerDeformerTypes();
    registerPrimitiveTypes();
    installComponentSelection();
    registerPolyCommands();
    registerPointCommands();
    registerDeformerCommands();
    registerDuplicateCommands();
    addDeletionRule(doomDeformersWithoutGeometry);
}

}  // namespace kthost
