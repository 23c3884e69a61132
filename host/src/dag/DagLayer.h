// The DAG layer: transforms, joints, locators, cameras, DAG paths and their MEL commands.
#pragma once

namespace kthost {

/// Registers the layer's node types, commands, selection hooks and scene defaults.
void registerDagLayer();

}  // namespace kthost
