// Loading and unloading plug-in modules as the package does: dlopen, the MApiVersion check,
// initializePlugin / uninitializePlugin with the plug-in's own object.
#pragma once

#include <string>

namespace kthost {

/// Finds "<name>.so" (or a path) on MAYA_PLUG_IN_PATH and the build's plug-in folder.
std::string findPluginFile(const std::string& name);

/// Loads and initialises a plug-in; on failure `error` says why. When initializePlugin
/// fails the module stays mapped and what it registered stays registered.
bool loadPlugin(const std::string& nameOrPath, std::string& loadedName, std::string& error);
/// Runs uninitializePlugin; `force` first deletes the scene's nodes of the plug-in's types.
bool unloadPlugin(const std::string& name, bool force, std::string& error);

/// The folder the build puts the module in, searched after MAYA_PLUG_IN_PATH.
void setDefaultPluginFolder(const std::string& folder);

}  // namespace kthost
