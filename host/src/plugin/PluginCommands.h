#pragma once

namespace kthost {

/// loadPlugin, unloadPlugin, pluginInfo and hostFault.
void registerPluginCommands();

}  // namespace kthost
