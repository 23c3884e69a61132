// Writing a scene file: the header, requires, units and file information, then every node
// (DAG parents first) with its dynamic attributes and values, the default nodes that
// changed, and the connections; written to a temporary file and renamed into place.
//
// Not in the file, by design: values that a connection or a compute restores (connected
// destinations, outputs, dirty plugs), geometry data other than a mesh's own (a mesh with
// history is rebuilt by its history), the nodes of references (the reference is written).
// Not in the file because the host does not model it: compound dynamic attributes (named
// in a warning), instances beyond a node's first parent, edge smoothing, normals, colour
// sets and UV sets other than map1.
#include "scene/Scene.h"

#include "dag/Hierarchy.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"
#include "geometry/MeshData.h"
#include "geometry/MeshShape.h"
#include "scene/KeptText.h"
#include "scene/MeshText.h"
#include "scene/SceneNodes.h"
#include "scene/SceneValues.h"

#include <kthost/Output.h>
#include <maya/MGlobal.h>
#include <maya/MStringArray.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <unistd.h>

namespace kthost {

namespace {

using namespace scene;

PlugPath attributePath(const MObject& attribute) { return PlugPath(sharedAs<Attribute>(attribute)); }

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string melResult(const std::string& command) {
    MString result;
    MGlobal::executeCommand(MString(command), result);
    return result.str();
}

// The name a file uses for a node: DAG nodes by their shortest unique path.
std::string fileName(Node& node) {
    if (!isDagNode(node)) return node.name();
    const auto paths = dagPaths(node);
    return paths.empty() ? node.name() : partialPathName(paths.front());
}

bool ownsGeometry(Node& node) {
    if (!isMeshShape(node)) return false;
    Graph& graph = Graph::instance();
    if (graph.isDestination(node, attributePath(MeshShapeAttributes::inMesh))) return false;
    const Slot* slot = node.data().find(attributePath(MeshShapeAttributes::cachedInMesh));
    return slot && std::dynamic_pointer_cast<MeshData>(slot->value.asData());
}

// About how much text a node takes, so the file's text is sized once: growing a string of
// a hundred megabytes copies it over and over.
size_t sizeHint(Node& node) {
    size_t size = 256;
    if (ownsGeometry(node)) {
        const Slot* slot = node.data().find(attributePath(MeshShapeAttributes::cachedInMesh));
        const auto mesh = std::dynamic_pointer_cast<MeshData>(slot->value.asData());
        size += mesh->points().size() * 3 * 24 + mesh->topology().connects.size() * 24 + mesh->topology().u.size() * 24;
    }
    for (const AttributePtr& a : node.attributes())
        if (const Slot* slot = a->array ? node.data().findTop(*a) : nullptr)
            if (slot->isArrayLevel()) size += slot->elements->size() * 48;
    return size;
}

// The keyable, channel-box and lock flags a node's plugs have of their own, after the
// values (a plug locked earlier could not take its value).
void writePlugFlags(std::string& out, const Node& node) {
    for (const auto& [key, flags] : node.plugFlags) {
        if (!flags.keyable && !flags.channelBox && !flags.locked) continue;
        out += "\tsetAttr";
        if (flags.keyable) out += *flags.keyable ? " -k on" : " -k off";
        if (flags.channelBox) out += *flags.channelBox ? " -cb on" : " -cb off";
        if (flags.locked) out += *flags.locked ? " -l on" : " -l off";
        out += " \"." + attributePathName(PlugPath(key.first, key.second), false) + "\";\n";
    }
}

void writeGeometry(std::string& out, Node& node) {
    const Slot* slot = node.data().find(attributePath(MeshShapeAttributes::cachedInMesh));
    auto mesh = std::dynamic_pointer_cast<MeshData>(slot->value.asData());
    MeshArrays arrays;
    arrays.points.reserve(mesh->points().size() * 3);
    for (const MPoint& p : mesh->points()) arrays.points.insert(arrays.points.end(), {p.x, p.y, p.z});
    const MeshTopology& t = mesh->topology();
    arrays.counts = t.counts;
    arrays.connects = t.connects;
    arrays.uvs.reserve(t.u.size() * 2);
    for (size_t i = 0; i < t.u.size(); ++i) arrays.uvs.insert(arrays.uvs.end(), {t.u[i], t.v[i]});
    arrays.uvIds = t.uvIds;
    writeMesh(out, arrays);
}

// The time node feeding a time curve: the package leaves it implicit.
bool timeDrivesCurve(const Connection& c) {
    return c.source->type().name == "time" && c.destination->type().name.rfind("animCurveT", 0) == 0 &&
           c.destinationPath.attribute->longName == "input";
}

class SceneWriter {
public:
    SceneWriter(std::string& out, const std::set<const Node*>* only) : m_out(out), m_only(only) {}

    void write(const std::string& path) {
        const std::string name = fileNameOf(path);
        header(name);
        Graph& graph = Graph::instance();
        const std::vector<NodePtr> nodes = graph.nodes();
        size_t size = 4096;
        for (const NodePtr& node : nodes) size += node->alive() ? sizeHint(*node) : 0;
        m_out.reserve(size);
        for (const NodePtr& node : nodes)
            if (node->alive() && !isWorld(*node) && !(isDefaultNode(*node) && !isDagNode(*node))) writeNode(*node);
        for (const NodePtr& node : nodes)
            if (node->alive() && isDefaultNode(*node) && !isDagNode(*node)) writeDefault(*node);
        connections();
        m_out += "// End of " + name + "\n";
        for (const std::string& skipped : m_skipped)
            MGlobal::displayWarning(MString("The scene file does not hold the compound attribute " + skipped + "."));
    }

private:
    bool included(const Node& node) const {
        return (!m_only || m_only->count(&node)) && !KeptText::instance().isReferenced(node);
    }

    void header(const std::string& name) {
        char date[64] = "";
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%a, %b %d, %Y %I:%M:%S %p", &local);
        m_out += "//Maya ASCII 2013 scene\n//Name: " + name + "\n//Last modified: " + date +
                 "\n//Codeset: UTF-8\n";
        for (const std::string& reference : KeptText::instance().references()) m_out += reference + "\n";
        m_out += "requires maya \"2013\";\n";
        std::set<std::string> plugins;
        for (const NodePtr& node : Graph::instance().nodes())
            if (node->alive() && included(*node) && !node->type().pluginName.empty())
                plugins.insert(node->type().pluginName);
        for (const std::string& plugin : plugins) {
            m_out += "requires ";
            appendQuoted(m_out, plugin);
            m_out += ' ';
            appendQuoted(m_out, melResult("pluginInfo -q -v \"" + plugin + "\""));
            m_out += ";\n";
        }
        for (const auto& [plugin, version] : KeptText::instance().fileInfo().missingPlugins)
            if (!plugins.count(plugin)) {
                m_out += "requires ";
                appendQuoted(m_out, plugin);
                m_out += ' ';
                appendQuoted(m_out, version);
                m_out += ";\n";
            }
        m_out += "currentUnit -l " + melResult("currentUnit -q -f -l") + " -a " + melResult("currentUnit -q -f -a") +
                 " -t " + melResult("currentUnit -q -t") + ";\n";
        for (const auto& [key, value] : KeptText::instance().fileInfo().entries()) {
            m_out += "fileInfo ";
            appendQuoted(m_out, key);
            m_out += ' ';
            appendQuoted(m_out, value);
            m_out += ";\n";
        }
    }

    void writeNode(Node& node) {
        if (!m_written.insert(&node).second) return;
        Node* parent = nullptr;
        if (isDagNode(node)) {
            const auto parents = dagParents(node);
            if (!parents.empty() && !isWorld(*parents.front())) parent = parents.front();
            if (parent) writeNode(*parent);
        }
        if (!included(node)) return;
        const std::string* original = KeptText::instance().originalType(node);
        m_out += "createNode " + (original ? *original : node.type().name);
        if (isDefaultNode(node)) m_out += " -s";
        m_out += " -n ";
        appendQuoted(m_out, node.name());
        if (parent && included(*parent)) {
            m_out += " -p ";
            appendQuoted(m_out, fileName(*parent));
        }
        m_out += ";\n";
        body(node);
    }

    void writeDefault(Node& node) {
        if (!included(node)) return;
        std::string body;
        std::swap(body, m_out);
        this->body(node);
        std::swap(body, m_out);
        if (body.empty()) return;
        m_out += "select -ne :" + node.name() + ";\n";
        m_out += body;
    }

    void body(Node& node) {
        if (node.type().name == "time") m_out += "\tsetAttr \".o\" " + melResult("currentTime -q") + ";\n";
        writeDynamicAttributes(m_out, node, m_skipped);
        writeValues(m_out, node);
        if (ownsGeometry(node)) writeGeometry(m_out, node);
        writePlugFlags(m_out, node);
        if (const auto* kept = KeptText::instance().statements(node))
            for (const std::string& statement : *kept) m_out += "\t" + statement + "\n";
    }

    void connections() {
        for (const NodePtr& node : Graph::instance().nodes()) {
            if (!node->alive() || !included(*node)) continue;
            for (const Connection* c : node->outgoing) {
                if (!c->destination->alive() || !included(*c->destination) || timeDrivesCurve(*c)) continue;
                m_out += "connectAttr ";
                appendQuoted(m_out, fileName(*node) + "." + attributePathName(c->sourcePath, false));
                m_out += ' ';
                appendQuoted(m_out, fileName(*c->destination) + "." + attributePathName(c->destinationPath, false));
                m_out += ";\n";
            }
        }
        for (const KeptConnection& c : KeptText::instance().connections()) {
            NodePtr source = c.source.lock(), destination = c.destination.lock();
            if (!source || !destination || !source->alive() || !destination->alive()) continue;
            if (!included(*source) || !included(*destination)) continue;
            m_out += "connectAttr ";
            appendQuoted(m_out, fileName(*source) + c.sourceAttribute);
            m_out += ' ';
            appendQuoted(m_out, fileName(*destination) + c.destinationAttribute);
            m_out += c.flags + ";\n";
        }
        for (const std::string& statement : KeptText::instance().sceneStatements()) m_out += statement + "\n";
        setMembers();
    }

    // Set membership (a deformer's points among it) as the sets command states it, once
    // every member exists.
    void setMembers() {
        for (const NodePtr& node : Graph::instance().nodes()) {
            if (!node->alive() || !included(*node) || !node->type().isA("objectSet")) continue;
            MStringArray members;
            MGlobal::executeCommand(MString("sets -q \"" + node->name() + "\""), members);
            if (members.length() == 0) continue;
            m_out += "sets -e -fe ";
            appendQuoted(m_out, node->name());
            for (const MString& member : members) (m_out += ' ', appendQuoted(m_out, member.str()));
            m_out += ";\n";
        }
    }

    std::string& m_out;
    const std::set<const Node*>* m_only;
    std::set<const Node*> m_written;
    std::vector<std::string> m_skipped;
};

// Writes `text` beside `path` and renames it into place: the old file stays whole when any
// step fails.
MStatus writeWhole(const std::string& path, const std::string& text, std::string& error) {
    const std::string temporary = path + ".saving" + std::to_string(::getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "Cannot write the file \"" + path + "\": " + std::strerror(errno);
        return MS::kFailure;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fflush(file) == 0 && ok;
    ok = ::fsync(::fileno(file)) == 0 && ok;  // on disk before it replaces the old file
    const int why = errno;
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return MS::kSuccess;
    error = "Cannot write the file \"" + path + "\": " + std::strerror(ok ? errno : why);
    std::remove(temporary.c_str());
    return MS::kFailure;
}

MStatus writeScene(const std::string& path, const std::set<const Node*>* only, std::string& error) {
    std::string text;
    SceneWriter(text, only).write(path);
    return writeWhole(path, text, error);
}

}  // namespace

MStatus saveSceneFile(const std::string& path, std::string& error) {
    fireSceneMessage(MSceneMessage::kBeforeSave);
    const std::string previous = scenePath();
    setScenePath(path);
    MStatus status = writeScene(path, nullptr, error);
    if (status) markSceneSaved();
    else setScenePath(previous);
    fireSceneMessage(MSceneMessage::kAfterSave);
    return status;
}

MStatus exportSceneFile(const std::string& path, const std::vector<Node*>* nodes, std::string& error) {
    fireSceneMessage(MSceneMessage::kBeforeExport);
    std::set<const Node*> only;
    if (nodes)
        for (Node* node : *nodes) {
            only.insert(node);
            if (isDagNode(*node))
                for (Node* below : dagDescendants(*node)) only.insert(below);
        }
    MStatus status = writeScene(path, nodes ? &only : nullptr, error);
    fireSceneMessage(MSceneMessage::kAfterExport);
    return status;
}

}  // namespace kthost
