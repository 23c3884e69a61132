#include "plugin/PluginLoader.h"

#include "command/UndoQueue.h"
#include "dg/Graph.h"
#include "plugin/PluginRegistry.h"

#include <maya/MGlobal.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kthost {

namespace {

std::string g_defaultFolder;

bool isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> searchFolders() {
    std::vector<std::string> out;
    if (const char* env = std::getenv("MAYA_PLUG_IN_PATH")) {
        std::string all = env;
        size_t start = 0;
        while (start <= all.size()) {
            size_t colon = all.find(':', start);
            if (colon == std::string::npos) colon = all.size();
            if (colon > start) out.push_back(all.substr(start, colon - start));
            start = colon + 1;
        }
    }
    if (!g_defaultFolder.empty()) out.push_back(g_defaultFolder);
    return out;
}

std::string baseName(const std::string& path) {
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

using EntryPoint = MStatus (*)(MObject);

}  // namespace

void setDefaultPluginFolder(const std::string& folder) { g_defaultFolder = folder; }

std::string findPluginFile(const std::string& name) {
    if (name.find('/') != std::string::npos) return isFile(name) ? name : "";
    const bool hasExtension = name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0;
    for (const std::string& folder : searchFolders()) {
        for (const std::string& candidate : {name + ".so", name}) {
            if (hasExtension && candidate != name) continue;
            const std::string path = folder + "/" + candidate;
            if (isFile(path)) return path;
        }
    }
    return "";
}

bool loadPlugin(const std::string& nameOrPath, std::string& loadedName, std::string& error) {
    const std::string path = findPluginFile(nameOrPath);
    if (path.empty()) {
        error = "Plug-in, \"" + nameOrPath + "\", was not found on MAYA_PLUG_IN_PATH.";
        return false;
    }
    const std::string name = baseName(path);
    loadedName = name;
    PluginRegistry& registry = PluginRegistry::instance();
    if (auto existing = registry.find(name); existing && existing->loaded) return true;

    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = "Unable to load plug-in \"" + path + "\": " + ::dlerror();
        return false;
    }
    const char* version = static_cast<const char*>(::dlsym(handle, "MApiVersion"));
    auto init = reinterpret_cast<EntryPoint>(::dlsym(handle, "initializePlugin"));
    auto uninit = reinterpret_cast<EntryPoint>(::dlsym(handle, "uninitializePlugin"));
    if (!version || !init || !uninit) {
        error = "\"" + path + "\" is not a plug-in: it lacks " +
                std::string(!version ? "MApiVersion" : !init ? "initializePlugin" : "uninitializePlugin");
        ::dlclose(handle);
        return false;
    }
    // The version string is outside input: read at most a few bytes of it.
    const std::string api(version, strnlen(version, 16));
    char* end = nullptr;
    const long apiNumber = std::strtol(api.c_str(), &end, 10);
    if (api.empty() || *end != '\0' || apiNumber <= 0 || apiNumber > 201300) {
        error = "The plug-in \"" + name + "\" was built for API version \"" + api +
                "\", which this host (201300) cannot load.";
        ::dlclose(handle);
        return false;
    }
    auto plugin = registry.add(name, path);
    plugin->handle = handle;
    registry.current = plugin;
    MStatus status = init(MObject(plugin));
    registry.current = nullptr;
    if (!status) {
        error = "initializePlugin function failed (" + name + ")";
        return false;
    }
    plugin->loaded = true;
    return true;
}

bool unloadPlugin(const std::string& name, bool force, std::string& error) {
    auto plugin = PluginRegistry::instance().find(name);
    if (!plugin || !plugin->loaded) {
        error = "Plug-in, \"" + name + "\", is not loaded.";
        return false;
    }
    Graph& graph = Graph::instance();
    std::vector<Node*> inUse;
    for (const NodePtr& n : graph.nodes())
        if (n->type().pluginName == name) inUse.push_back(n.get());
    if (!inUse.empty() && !force) {
        error = "Plug-in \"" + name + "\" is in use: " + std::to_string(inUse.size()) +
                " node(s) of its types are in the scene. Use -f to unload it anyway.";
        return false;
    }
    std::string removed;
    for (Node* n : inUse) removed += (removed.empty() ? "" : ", ") + n->name();
    for (Node* n : inUse) graph.removeNode(*n);
    // Undo records may hold nodes and commands of the plug-in.
    UndoQueue::instance().flush();
    if (!inUse.empty())
        MGlobal::displayWarning(MString("Plug-in \"" + name + "\" was unloaded while in use: " +
                                        std::to_string(inUse.size()) +
                                        " node(s) of its types were removed (" + removed +
                                        "), and the undo queue was flushed."));
    auto uninit = reinterpret_cast<EntryPoint>(::dlsym(plugin->handle, "uninitializePlugin"));
    PluginRegistry::instance().current = plugin;
    MStatus status = uninit(MObject(plugin));
    PluginRegistry::instance().current = nullptr;
    if (!status) {
        error = "uninitializePlugin function failed (" + name + ")";
        return false;
    }
    plugin->loaded = false;
    // The module stays mapped: callbacks it left installed keep valid code to call.
    return true;
}

}  // namespace kthost
