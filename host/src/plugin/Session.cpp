#include <kthost/Application.h>
#include <kthost/Output.h>
#include <kthost/Session.h>

#include "anim/AnimLayer.h"
#include "command/MelBinding.h"
#include "dag/DagLayer.h"
#include "geometry/GeometryLayer.h"
#include "command/builtins/Builtins.h"
#include "dg/BuiltinTypes.h"
#include "dg/Messages.h"
#include "plugin/PluginCommands.h"
#include "plugin/PluginLoader.h"
#include "scene/Scene.h"

#include <fstream>
#include <sstream>

namespace kthost {

void startSession(const SessionOptions& options) {
    setMayaState(options.state);
    setDefaultPluginFolder(options.pluginFolder.empty() ? KTHOST_DEFAULT_PLUGIN_DIR
                                                        : options.pluginFolder);
    static bool started = false;
    if (started) return;
    started = true;
    registerDependNodeType();
    installGraphMessages();
    registerCoreBuiltins();
    registerDagLayer();
    registerAnimLayer();
    registerGeometryLayer();
    registerSceneCommands();
    registerPluginCommands();
    MelBinding::instance();
    newScene();
}

bool runMel(const std::string& source, const std::string& fileName) {
    return MelBinding::instance().execute(source, fileName).ok;
}

bool runMelFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        scriptOutput(OutputChannel::Error, "Cannot open the script file \"" + path + "\".");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return runMel(text.str(), path);
}

void resetScene() { newScene(); }

}  // namespace kthost
