// The file command: new, open, save, rename, import, export and reference of scene files,
// and the scene-name queries; the scene's name and modified state.
#include "scene/Scene.h"

#include "command/UndoQueue.h"
#include "command/builtins/Builtins.h"
#include "dg/ActiveSelection.h"
#include "dg/PlugAccess.h"
#include "dg/SceneDefaults.h"
#include "scene/KeptText.h"
#include "scene/SceneNodes.h"

#include <maya/MStringArray.h>

#include <unistd.h>

namespace kthost {

namespace {

std::string g_scenePath;
unsigned long long g_savedRevision = 0;

// "untitled" scenes expand to the working directory, as the package reports them.
std::string expanded(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

bool isBinaryName(const std::string& path) {
    return path.size() > 3 && path.compare(path.size() - 3, 3, ".mb") == 0;
}

class FileCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.addFlag("-n", "-new");
        s.addFlag("-f", "-force");
        s.addFlag("-rn", "-rename", MSyntax::kString);
        s.addFlag("-s", "-save");
        s.addFlag("-o", "-open");
        s.addFlag("-i", "-import");
        s.addFlag("-r", "-reference");
        s.addFlag("-ea", "-exportAll");
        s.addFlag("-es", "-exportSelected");
        s.addFlag("-ns", "-namespace", MSyntax::kString);
        s.addFlag("-typ", "-type", MSyntax::kString);
        s.addFlag("-op", "-options", MSyntax::kString);
        s.addFlag("-pmt", "-prompt", MSyntax::kBoolean);
        s.addFlag("-iv", "-ignoreVersion");
        s.addFlag("-sn", "-sceneName");
        s.addFlag("-exn", "-expandName");
        s.addFlag("-shn", "-shortName");
        s.addFlag("-mf", "-modified", MSyntax::kBoolean);
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        if (args.isQuery()) return query(args);
        const bool force = args.isFlagSet("-f");
        MStringArray objects;
        args.getObjects(objects);
        const std::string file = objects.length() ? objects[0].str() : "";
        if (args.isFlagSet("-typ")) {
            MString type;
            args.getFlagArgument("-typ", 0, type);
            if (type != "mayaAscii")
                return error("file: the file type \"" + type.str() + "\" is not supported; use \"mayaAscii\"");
        }
        if (args.isFlagSet("-mf")) {
            bool modified = false;
            args.getFlagArgument("-mf", 0, modified);
            if (modified) g_savedRevision = ~0ull;
            else markSceneSaved();
            return MS::kSuccess;
        }
        if (args.isFlagSet("-n")) {
            if (!force && sceneModified()) return error("file: Unsaved changes.");
            newSceneWithMessages();
            return MS::kSuccess;
        }
        if (args.isFlagSet("-rn")) {
            MString path;
            args.getFlagArgument("-rn", 0, path);
            if (path.isEmpty()) return error("file: -rename needs a file name");
            g_scenePath = expanded(path.str());
            setResult(MString(g_scenePath));
            if (!args.isFlagSet("-s")) return MS::kSuccess;
        }
        std::string why;
        if (args.isFlagSet("-s")) {
            if (g_scenePath.empty()) return error("file: The scene has no name yet; give it one with file -rename.");
            if (isBinaryName(g_scenePath)) return binaryRefused(g_scenePath);
            if (!saveSceneFile(g_scenePath, why)) return error(why);
            setResult(MString(g_scenePath));
            return MS::kSuccess;
        }
        if (args.isFlagSet("-o") || args.isFlagSet("-i") || args.isFlagSet("-r") || args.isFlagSet("-ea") ||
            args.isFlagSet("-es")) {
            if (file.empty()) return error("file: give a file name");
            if (isBinaryName(file)) return binaryRefused(file);
            const std::string path = expanded(file);
            MString nameSpace;
            args.getFlagArgument("-ns", 0, nameSpace);
            MStatus status;
            if (args.isFlagSet("-o")) {
                if (!force && sceneModified()) return error("file: Unsaved changes.");
                status = openSceneFile(path, why);
            } else if (args.isFlagSet("-i")) {
                status = importSceneFile(path, nameSpace.str(), why);
            } else if (args.isFlagSet("-r")) {
                status = referenceSceneFile(path, nameSpace.str(), why);
            } else {
                std::vector<Node*> selected;
                if (args.isFlagSet("-es"))
                    for (const auto& item : activeSelection().items())
                        if (Node* node = nodeOf(item.node)) selected.push_back(node);
                status = exportSceneFile(path, args.isFlagSet("-es") ? &selected : nullptr, why);
            }
            if (!status) return error(why);
            setResult(MString(path));
            return MS::kSuccess;
        }
        return error("file: give -new, -open, -save, -rename, -import, -reference, -exportAll, -exportSelected or a query flag");
    }

private:
    MStatus query(const MArgDatabase& args) {
        if (args.isFlagSet("-mf")) {
            setResult(sceneModified());
            return MS::kSuccess;
        }
        if (args.isFlagSet("-typ")) {
            MStringArray types;
            types.append("mayaAscii");
            setResult(types);
            return MS::kSuccess;
        }
        std::string path = g_scenePath;
        if (args.isFlagSet("-exn")) path = expanded(path.empty() ? "untitled" : path);
        if (args.isFlagSet("-shn")) path = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
        setResult(MString(path));
        return MS::kSuccess;
    }

    static MStatus binaryRefused(const std::string& path) {
        return error("file: " + path + " is a Maya Binary scene; the host reads and writes Maya ASCII (.ma) scenes only");
    }
};

}  // namespace

const std::string& scenePath() { return g_scenePath; }
void setScenePath(const std::string& path) { g_scenePath = path; }
bool sceneModified() { return Graph::instance().revision() != g_savedRevision; }
void markSceneSaved() { g_savedRevision = Graph::instance().revision(); }

void newScene() {
    UndoQueue::instance().flush();
    activeSelection().clear();
    hiliteSelection().clear();
    Graph::instance().clear();
    scene::KeptText::instance().clear();
    g_scenePath.clear();
    createSceneDefaults();
    markSceneSaved();
}

void newSceneWithMessages() {
    fireSceneMessage(MSceneMessage::kBeforeNew);
    newScene();
    fireSceneMessage(MSceneMessage::kAfterNew);
    fireSceneMessage(MSceneMessage::kSceneUpdate);
}

void registerSceneCommands() {
    scene::registerSceneNodes();
    addBuiltin<FileCommand>("file");
}

}  // namespace kthost
