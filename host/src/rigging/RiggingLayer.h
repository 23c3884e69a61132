// The rigging layer: constraint node types and their MEL commands.
#pragma once

namespace kthost {

/// Registers the layer's node types and commands.
void registerRiggingLayer();

}  // namespace kthost
