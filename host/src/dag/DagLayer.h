// The DAG layer: transforms, joints, locators, cameras, DAG paths and their MEL commands.
#pragma once

#include "dg/Node.h"

namespace kthost {

/// Registers the layer's node types, commands, selection hooks and scene defaults.
void registerDagLayer();

/// True for the cameras every scene starts with (persp, top, front, side): they cannot be
/// deleted, so select -all leaves them out.
bool isStartupCamera(const Node& node);

}  // namespace kthost
