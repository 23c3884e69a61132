#include "rigging/RiggingLayer.h"

#include "dag/Deletion.h"
#include "rigging/ConstraintCommands.h"
#include "rigging/ConstraintTypes.h"

namespace kthost {

void registerRiggingLayer() {
    registerConstraintTypes();
    registerConstraintCommands();
    addDeletionRule(doomConstraintsWithoutTargets);
}

}  // namespace kthost
