// The animation layer: animation curves, the time node, the playback range and their MEL
// commands.
#pragma once

namespace kthost {

/// Registers the layer's node types, commands and scene defaults.
void registerAnimLayer();

}  // namespace kthost
