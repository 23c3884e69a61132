#include "geometry/GeometryLayer.h"

#include "dag/Deletion.h"

#include "geometry/ComponentNames.h"
#include "geometry/GeometryFilter.h"
#include "geometry/MeshShape.h"
#include "geometry/ObjectSet.h"
#include "geometry/PolyPrimitives.h"
#include "geometry/commands/GeometryCommands.h"
#include "dg/SelectionHooks.h"
#include "geometry/ObjectSet.h"

namespace kthost {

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
    selectionHooks().setMembers = [](const MObject& object, MSelectionList& members) {
        Node* node = objectAs<Node>(object);
        if (!node || !isObjectSet(*node)) return false;
        members = memberList(*node, true);
        return true;
    };
}

}  // namespace kthost
