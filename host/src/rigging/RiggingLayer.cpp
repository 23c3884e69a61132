#include "rigging/RiggingLayer.h"

#include "rigging/ConstraintCommands.h"
#include "rigging/ConstraintTypes.h"

namespace kthost {

void registerRiggingLayer() {
    registerConstraintTypes();
    registerConstraintCommands();
}

}  // namespace kthost
