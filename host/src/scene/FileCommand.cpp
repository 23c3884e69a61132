// The file command: -new, -rename and the scene-name queries.
#include "scene/Scene.h"

#include "command/UndoQueue.h"
#include "command/builtins/Builtins.h"
#include "dg/ActiveSelection.h"
#include "dg/SceneDefaults.h"

#include <unistd.h>

namespace kthost {

namespace {

std::string g_scenePath;

// "untitled" scenes expand to the working directory, as the package reports them.
std::string expanded(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

class FileCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.addFlag("-n", "-new");
        s.addFlag("-f", "-force");
        s.addFlag("-rn", "-rename", MSyntax::kString);
        s.addFlag("-sn", "-sceneName");
        s.addFlag("-exn", "-expandName");
        s.addFlag("-shn", "-shortName");
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }
    MStatus run(const MArgDatabase& args) override {
        if (args.isQuery()) {
            std::string path = g_scenePath;
            if (args.isFlagSet("-exn")) path = expanded(path.empty() ? "untitled" : path);
            if (args.isFlagSet("-shn")) path = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
            setResult(MString(path));
            return MS::kSuccess;
        }
        if (args.isFlagSet("-n")) {
            newScene();
            return MS::kSuccess;
        }
        if (args.isFlagSet("-rn")) {
            MString path;
            args.getFlagArgument("-rn", 0, path);
            if (path.isEmpty()) return error("file: -rename needs a file name");
            g_scenePath = expanded(path.str());
            setResult(MString(g_scenePath));
            return MS::kSuccess;
        }
        return error("file: give -new, -rename or a query flag");
    }
};

}  // namespace

const std::string& scenePath() { return g_scenePath; }
void setScenePath(const std::string& path) { g_scenePath = path; }

void newScene() {
    UndoQueue::instance().flush();
    activeSelection().clear();
    hiliteSelection().clear();
    Graph::instance().clear();
    g_scenePath.clear();
    createSceneDefaults();
}

void registerSceneCommands() { addBuiltin<FileCommand>("file"); }

}  // namespace kthost
