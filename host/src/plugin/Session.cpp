#include <kthost/Application.h>
#include <kthost/Output.h>
#include <kthost/Session.h>

#include "anim/AnimLayer.h"
#include "command/MelBinding.h"
#include "dag/DagLayer.h"
#include "geometry/GeometryLayer.h"
#include "rigging/RiggingLayer.h"
#include "command/builtins/Builtins.h"
#include "command/builtins/DeferredCommands.h"
#include "dg/BuiltinTypes.h"
#include "dg/SceneDefaults.h"
#include "dg/Messages.h"
#include "plugin/PluginCommands.h"
#include "plugin/PluginLoader.h"
#include "scene/Scene.h"

#include "mel/ScriptFile.h"

#include <maya/MGlobal.h>

#include <cstdio>
#include <optional>

namespace kthost {

void startSession(const SessionOptions& options) {
    setMayaState(options.state);
    setDefaultPluginFolder(options.pluginFolder.empty() ? KTHOST_DEFAULT_PLUGIN_DIR
                                                        : options.pluginFolder);
    // Scripts of the build's module are found as the package finds an installed module's.
    MelBinding::instance().setDefaultScriptFolder(KTHOST_DEFAULT_SCRIPT_DIR);
    static bool started = false;
    if (started) return;
    started = true;
    registerDependNodeType();
    installGraphMessages();
    registerCoreBuiltins();
    registerDagLayer();
    registerRiggingLayer();
    registerAnimLayer();
    registerGeometryLayer();
    registerSceneCommands();
    registerPluginCommands();
    MelBinding::instance();
    newScene();
}

bool runMel(const std::string& source, const std::string& fileName) {
    const bool ok = MelBinding::instance().execute(source, fileName).ok;
    return runDeferredScripts() && ok;
}

namespace {

std::size_t scriptLimit() { return MelBinding::instance().interpreter().limits().maxStringLength; }

void showResult(const mel::Value& value) {
    scriptOutputLine("// Result: " + mel::resultText(value) + " //");
}

}  // namespace

bool runMelFile(const std::string& path) {
    std::string text;
    if (std::optional<std::string> problem = mel::readScriptFile(path, scriptLimit(), text)) {
        scriptOutput(OutputChannel::Error,
                     "Cannot open the script file \"" + path + "\": " + *problem + ".");
        return false;
    }
    return runMel(text, path);
}

bool runMelInteractive(const std::string& source) {
    return MelBinding::instance().execute(source, "", showResult).ok;
}

bool runStandardInput() {
    std::string text;
    if (std::optional<std::string> problem = mel::readScriptStream(stdin, scriptLimit(), text)) {
        scriptOutput(OutputChannel::Error,
                     "Cannot read MEL from standard input: " + *problem + ".");
        return false;
    }
    return runMelInteractive(text);
}

void resetScene() {
    MGlobal::setSelectionMode(MGlobal::kSelectObjectMode);
    newScene();
}

}  // namespace kthost
