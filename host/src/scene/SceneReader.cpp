// Reading a scene file: its statements run one at a time with the package's scene-file
// rules (setAttr and addAttr act on the node just created or named by `select -ne`, index
// ranges, ":" for the root namespace). Statements the reader does not handle itself go to
// the command table like MEL commands. Each problem is reported with its line and the
// reading carries on; nodes of unknown types and values the host cannot apply are kept as
// text. Memory follows the file: values go straight into the nodes as they are read.
#include "scene/Scene.h"

#include "command/CommandTable.h"
#include "command/MelBinding.h"
#include "command/UndoQueue.h"
#include "dag/DagEdit.h"
#include "dag/Hierarchy.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"
#include "dg/PlugState.h"
#include "geometry/MeshData.h"
#include "geometry/MeshShape.h"
#include "scene/KeptText.h"
#include "scene/MeshText.h"
#include "scene/SceneNodes.h"
#include "scene/SceneValues.h"

#include <kthost/Output.h>
#include <maya/MGlobal.h>

#include <cstdio>
#include <map>
#include <set>

namespace kthost {

namespace {

using namespace scene;

PlugPath attributePath(const MObject& attribute) { return PlugPath(sharedAs<Attribute>(attribute)); }

constexpr int kMaxReferenceDepth = 16;
constexpr int kMaxErrorsShown = 200;

bool readWhole(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::string buffer;
    char chunk[1 << 16];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        if (buffer.empty() && std::fseek(file, 0, SEEK_END) == 0) {
            // Size the buffer once when the file can tell its size.
            const long size = std::ftell(file);
            std::fseek(file, static_cast<long>(n), SEEK_SET);
            if (size > 0) buffer.reserve(static_cast<size_t>(size));
        }
        buffer.append(chunk, n);
    }
    const bool ok = !std::ferror(file);
    std::fclose(file);
    text = std::move(buffer);
    return ok;
}

bool startsWithFlag(std::string_view word) {
    return word.size() > 1 && word[0] == '-' && !(std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.');
}

// "attr[2:5]" → "attr[2]" with the range; false when the text names no range at its end.
bool splitRange(std::string& text, long long& first, long long& last) {
    first = last = -1;
    if (text.empty() || text.back() != ']') return true;
    const size_t open = text.rfind('[');
    const size_t colon = text.find(':', open);
    if (open == std::string::npos || colon == std::string::npos) return true;
    const std::string_view a(text.data() + open + 1, colon - open - 1);
    const std::string_view b(text.data() + colon + 1, text.size() - colon - 2);
    if (!parseNumber(a, first) || !parseNumber(b, last) || first < 0 || last < first || last > INT32_MAX)
        return false;
    text = text.substr(0, open) + "[" + std::to_string(first) + "]";
    return true;
}

// "uvst[0].uvsp[3]" → "uvst.uvsp".
std::string withoutIndices(const std::string& text) {
    std::string out;
    int depth = 0;
    for (char c : text) {
        if (c == '[') ++depth;
        else if (c == ']') --depth;
        else if (depth == 0) out += c;
    }
    return out;
}

class SceneReader {
public:
    SceneReader(std::string_view text, std::string path, std::string nameSpace, int depth)
        : m_lexer(text), m_path(std::move(path)), m_namespace(std::move(nameSpace)), m_depth(depth) {}

    int run() {
        for (;;) {
            m_token = m_lexer.next();
            if (m_token.kind == Token::Eof) break;
            if (m_token.kind == Token::End) continue;
            m_line = m_token.line;
            if (m_token.kind != Token::Word) {
                fail("a statement must start with a command name");
                continue;
            }
            m_start = static_cast<size_t>(m_token.text.data() - m_lexer.text().data());
            const std::string command(m_token.text);
            advance();
            statement(command);
            if (m_token.kind == Token::Eof && !m_truncated) {
                m_truncated = true;
                problem("the file ends in the middle of a statement");
            }
            if (!m_lexer.problem().empty()) {
                problem(m_lexer.problem());
                m_lexer.clearProblem();
            }
        }
        finishNode();
        driveCurvesByTime();
        reportKept();
        return m_errors;
    }

private:
    void advance() { m_token = m_lexer.next(); }
    bool atEnd() const { return m_token.kind == Token::End || m_token.kind == Token::Eof; }
    void skipRest() {
        while (!atEnd()) advance();
    }
    // The statement's text as written, through its ';'.
    std::string statementText() {
        skipRest();
        return std::string(m_lexer.text().substr(m_start, m_lexer.offset() - m_start));
    }

    void problem(const std::string& why) {
        ++m_errors;
        if (m_errors <= kMaxErrorsShown)
            scriptOutput(OutputChannel::Error, "file: " + m_path + " line " + std::to_string(m_line) + ": " + why);
    }
    void fail(const std::string& why) {
        problem(why);
        skipRest();
    }
    void warn(const std::string& why) {
        scriptOutput(OutputChannel::Warning, "file: " + m_path + " line " + std::to_string(m_line) + ": " + why);
    }

    bool text(std::string& out) {
        if (atEnd()) return false;
        out.assign(m_token.text);
        advance();
        return true;
    }

    void statement(const std::string& command) {
        if (command == "createNode") return createNode();
        if (command == "setAttr") return setAttr();
        if (command == "connectAttr") return connectAttr();
        if (command == "addAttr") return addAttr();
        if (command == "select") return select(command);
        if (command == "requires") return requires();
        if (command == "fileInfo") return fileInfo();
        if (command == "file") return reference();
        if (command == "relationship") {
            KeptText::instance().keepSceneStatement(statementText());
            return;
        }
        if (command == "instanceable" || command == "dataStructure") return skipRest();
        if (command == "lockNode" && !CommandTable::instance().find("lockNode")) return skipRest();
        // Only the commands the package writes into scenes run: a file opened is data, and
        // may not start other programs or write files.
        static const std::set<std::string> sceneCommands{"currentUnit", "parent", "disconnectAttr", "lockNode",
                                                         "rename", "deleteAttr", "sets"};
        if (!sceneCommands.count(command))
            return fail("'" + command + "' is not a statement of scene files; it was not run");
        runCommand(command);
    }

    // Names ------------------------------------------------------------------------------

    // A name in the file as a name in the scene: ":x" is in the root namespace; other names
    // go into the namespace being read into.
    std::string sceneName(const std::string& name) const {
        if (!name.empty() && name[0] == ':') return name.substr(1);
        if (m_namespace.empty()) return name;
        if (name.find('|') == std::string::npos) return m_namespace + ":" + name;
        std::string out;
        for (size_t start = 0; start <= name.size();) {
            size_t bar = name.find('|', start);
            if (bar == std::string::npos) bar = name.size();
            const std::string part = name.substr(start, bar - start);
            if (!part.empty()) out += (part[0] == ':' ? part.substr(1) : m_namespace + ":" + part);
            if (bar < name.size()) out += '|';
            start = bar + 1;
        }
        return out;
    }

    Node* findNode(const std::string& fileName) const {
        const std::string name = sceneName(fileName);
        if (name.find('|') == std::string::npos)
            if (Node* node = Graph::instance().findNode(name)) return node;
        const auto chains = resolveDagName(name);
        return chains.empty() ? nullptr : chains.front().back().get();
    }

    // createNode -------------------------------------------------------------------------

    void createNode() {
        std::string type, name, parentName, flag;
        bool shared = false;
        while (!atEnd()) {
            const std::string word(m_token.text);
            advance();
            if (word == "-n" || word == "-name") text(name);
            else if (word == "-p" || word == "-parent") text(parentName);
            else if (word == "-s" || word == "-shared") shared = true;
            else if (word == "-ss" || word == "-skipSelect") continue;
            else if (startsWithFlag(word)) continue;
            else type = word;
        }
        finishNode();
        m_current = nullptr;
        if (type.empty()) return problem("createNode: no node type was given");
        Graph& graph = Graph::instance();
        // A shared node (a default camera) is the scene's own when it has one, whatever
        // namespace the file is read into.
        if (shared && !name.empty())
            if (Node* existing = graph.findNode(name[0] == ':' ? name.substr(1) : name)) {
                m_current = existing;
                return;
            }
        if (!name.empty()) name = sceneName(name);
        Node* parent = nullptr;
        if (!parentName.empty()) {
            parent = findNode(parentName);
            if (!parent || !isDagNode(*parent) || isShapeNode(*parent)) {
                problem("createNode: No DAG parent matches name: " + parentName);
                parent = nullptr;
            }
        }
        const NodeType* known = NodeTypeRegistry::instance().find(type);
        const bool unknown = !known || known->abstract;
        if (unknown) {
            if (m_unknownTypes.insert(type).second)
                warn("Unrecognized node type '" + type + "'; preserving node information during this session.");
            known = NodeTypeRegistry::instance().find(parent ? kUnknownDagTypeName : kUnknownTypeName);
        }
        NodePtr node;
        std::string why;
        if (known->dag) {
            if (known->shape && !parent) {
                NodePtr transform = createDagNode(*NodeTypeRegistry::instance().find("transform"), "", nullptr, why);
                parent = transform.get();
            }
            node = createDagNode(*known, name, parent, why);
        } else {
            MStatus status;
            node = graph.createNode(*known, name, &status);
            if (!node) why = "the name '" + name + "' is not valid";
        }
        if (!node) return problem("createNode: a node of type " + type + " could not be created: " + why);
        if (unknown) KeptText::instance().setOriginalType(*node, type);
        if (m_depth > 0) KeptText::instance().setReferenced(*node);
        m_current = node.get();
        if (isMeshShape(*node)) m_meshLine = m_line;
    }

    // One line for the values kept as text on types the host models in part, so a typing
    // slip in a hand-written file does not pass unseen.
    void reportKept() {
        if (m_keptByType.empty()) return;
        std::string counts;
        for (const auto& [type, count] : m_keptByType)
            counts += (counts.empty() ? "" : ", ") + type + " " + std::to_string(count);
        scriptOutput(OutputChannel::Warning, "file: " + m_path +
                                                 ": values of attributes the host does not model are kept as written (" +
                                                 counts + ").");
    }

    void keepUnmodelled(Node& node) {
        ++m_keptByType[node.type().name];
        KeptText::instance().keepStatement(node, statementText());
    }

    // Time curves with nothing on their input follow the current time, which the host
    // models as a connection from the time node (the file does not hold it).
    void driveCurvesByTime() {
        Graph& graph = Graph::instance();
        Node* time = graph.findNode("time1");
        if (!time) return;
        const AttributePtr out = time->findAttribute("outTime");
        for (const NodePtr& node : graph.nodes()) {
            if (!node->alive() || node->type().name.rfind("animCurveT", 0) != 0) continue;
            const AttributePtr input = node->findAttribute("input");
            if (!out || !input || graph.isDestination(*node, PlugPath(input))) continue;
            graph.connect(*time, PlugPath(out), *node, PlugPath(input), false, nullptr);
        }
    }

    // The geometry of a mesh node is assembled once its statements are read.
    void finishNode() {
        if (!m_meshNode) return;
        Node* shape = m_meshNode;
        m_meshNode = nullptr;
        MeshArrays arrays;
        std::string why;
        MeshReader reader;
        std::swap(reader, m_mesh);
        const int line = m_line;
        m_line = m_meshLine;
        if (!reader.finish(arrays, why)) return problem("mesh " + shape->name() + ": " + why), void(m_line = line);
        auto mesh = std::make_shared<MeshData>();
        std::vector<MPoint> points(arrays.points.size() / 3);
        for (size_t i = 0; i < points.size(); ++i)
            points[i] = MPoint(arrays.points[3 * i], arrays.points[3 * i + 1], arrays.points[3 * i + 2]);
        MStatus status = mesh->assign(std::move(points), arrays.counts, arrays.connects, &why);
        if (status && !arrays.uvs.empty()) {
            std::vector<float> u(arrays.uvs.size() / 2), v(u.size());
            for (size_t i = 0; i < u.size(); ++i) (u[i] = arrays.uvs[2 * i], v[i] = arrays.uvs[2 * i + 1]);
            status = mesh->setUVs(std::move(u), std::move(v));
            if (status && !arrays.uvIds.empty()) status = mesh->assignUVs(arrays.counts, arrays.uvIds);
            if (!status) why = "its UVs do not fit its faces";
        }
        if (status) {
            Value value(ValueType::Data);
            value.setData(mesh);
            status = Graph::instance().setValue(*shape, attributePath(MeshShapeAttributes::cachedInMesh), value);
            if (!status) why = "its geometry could not be stored";
        }
        if (!status) problem("mesh " + shape->name() + ": " + why);
        m_line = line;
    }

    // setAttr ----------------------------------------------------------------------------

    struct PlugText {
        Node* node = nullptr;
        std::string attribute;  // after the '.'
    };

    bool plugText(const std::string& full, PlugText& out) {
        if (!full.empty() && full[0] == '.') {
            if (!m_current) {
                problem("setAttr: no node was created or selected before '" + full + "'");
                return false;
            }
            out.node = m_current;
            out.attribute = full.substr(1);
            return true;
        }
        const size_t dot = full.find('.');
        if (dot == std::string::npos || dot == 0) {
            problem("No object matches name: " + full);
            return false;
        }
        out.node = findNode(full.substr(0, dot));
        out.attribute = full.substr(dot + 1);
        if (!out.node) problem("No object matches name: " + full);
        return out.node != nullptr;
    }

    void setAttr() {
        std::string plug, type, flag;
        std::vector<std::pair<PlugFlag, bool>> flags;
        while (!atEnd()) {
            if (m_token.kind == Token::Word && startsWithFlag(m_token.text)) {
                flag.assign(m_token.text);
                advance();
                if (flag == "-type" || flag == "-typ") {
                    text(type);
                } else if (flag == "-k" || flag == "-keyable" || flag == "-l" || flag == "-lock" || flag == "-cb" ||
                           flag == "-channelBox") {
                    const PlugFlag which = flag[1] == 'k' ? PlugFlag::Keyable : flag[1] == 'l' ? PlugFlag::Locked
                                                                                               : PlugFlag::ChannelBox;
                    const std::string_view v = m_token.text;
                    flags.emplace_back(which, v == "on" || v == "true" || v == "yes" || v == "1");
                    advance();
                } else if (flag != "-ca" && flag != "-clamp" && flag != "-av" && flag != "-alteredValue") {
                    advance();  // -s, -ch, -c take a value
                }
                continue;
            }
            if (!plug.empty()) break;  // the values start
            text(plug);
        }
        if (plug.empty()) return fail("setAttr: No attribute was specified.");
        PlugText target;
        if (!plugText(plug, target)) return skipRest();
        Node& node = *target.node;
        if (KeptText::instance().originalType(node)) return KeptText::instance().keepStatement(node, statementText());
        std::string attribute = target.attribute;
        long long first, last;
        if (!splitRange(attribute, first, last)) return fail("setAttr: the index range of '" + plug + "' is not valid");
        if (isMeshShape(node) && MeshReader::takes(withoutIndices(attribute))) {
            if (atEnd()) return;  // the array size alone
            m_meshNode = &node;
            std::string why;
            if (!m_mesh.read(m_lexer, m_token, withoutIndices(attribute), first, last, why))
                fail("setAttr: " + node.name() + "." + target.attribute + ": " + why);
            return skipRest();
        }
        std::string why;
        PlugPath path = parseAttributePath(node, attribute, why);
        if (path.isNull()) {
            if (keepsUnmodelledValues(node.type())) return keepUnmodelled(node);
            return fail("setAttr: No object matches name: " + node.name() + "." + target.attribute);
        }
        if (first >= 0 && !path.isElement()) return fail("setAttr: '" + plug + "' is not an array element range");
        if (!atEnd()) {
            const bool ok = readValues(m_lexer, m_token, node, path, first, last, type, why);
            PlugPath stored = path;
            if (first >= 0) stored.indices.back() = -1;
            Graph::instance().valueStored(node, stored);
            if (!ok) fail("setAttr: " + node.name() + "." + target.attribute + ": " + why);
        }
        skipRest();
        // The flags after the values: a plug locked first could not take its value.
        // A range flags the elements that exist in it, so memory follows what the file holds.
        std::vector<PlugPath> flagged{path};
        if (first >= 0) {
            flagged.clear();
            PlugPath array = path;
            array.indices.back() = -1;
            if (const Slot* slot = node.data().find(array); slot && slot->isArrayLevel())
                for (size_t i = slot->elements->lowerBound(static_cast<unsigned int>(first));
                     i < slot->elements->size() && slot->elements->indexAt(i) <= last; ++i) {
                    flagged.push_back(array);
                    flagged.back().indices.back() = static_cast<int>(slot->elements->indexAt(i));
                }
        }
        for (const auto& [which, on] : flags)
            for (const PlugPath& p : flagged) setPlugFlag(node, p, which, on);
    }

    // addAttr ----------------------------------------------------------------------------

    void addAttr() {
        if (!m_current) return fail("addAttr: no node was created or selected");
        if (KeptText::instance().originalType(*m_current))
            return KeptText::instance().keepStatement(*m_current, statementText());
        std::vector<mel::Value> args;
        while (!atEnd()) {
            const std::string word(m_token.text);
            const bool quoted = m_token.kind == Token::String;
            advance();
            if (!quoted && (word == "-ci" || word == "-cachedInternally" || word == "-is" || word == "-internalSet")) {
                advance();
                continue;
            }
            if (!quoted && (word == "-uac" || word == "-usedAsColor")) continue;
            if (!quoted && (word == "-p" || word == "-parent" || word == "-nc" || word == "-numberOfChildren"))
                return fail("addAttr: compound dynamic attributes are not supported");
            args.push_back(argument(word, quoted));
        }
        args.emplace_back(m_current->name());
        run("addAttr", args);
    }

    // connectAttr ------------------------------------------------------------------------

    void connectAttr() {
        std::vector<std::string> plugs;
        std::string flags;
        bool nextAvailable = false, force = false;
        while (!atEnd()) {
            const std::string word(m_token.text);
            const bool quoted = m_token.kind == Token::String;
            advance();
            if (!quoted && (word == "-na" || word == "-nextAvailable")) nextAvailable = true, flags += " -na";
            else if (!quoted && (word == "-f" || word == "-force")) force = true, flags += " -f";
            else if (!quoted && (word == "-l" || word == "-lock")) flags += " -l " + std::string(m_token.text), advance();
            else plugs.push_back(word);
        }
        if (plugs.size() != 2) return problem("connectAttr: give a source and a destination plug");
        PlugText source, destination;
        if (!plugTextOf(plugs[0], source) || !plugTextOf(plugs[1], destination)) return;
        std::string why;
        PlugPath sourcePath = parseAttributePath(*source.node, source.attribute, why);
        PlugPath destinationPath = parseAttributePath(*destination.node, destination.attribute, why);
        if (sourcePath.isNull() || destinationPath.isNull()) {
            const Node& missing = sourcePath.isNull() ? *source.node : *destination.node;
            if (!KeptText::instance().originalType(missing) && !keepsUnmodelledValues(missing.type()))
                return problem("connectAttr: No object matches name: " + (sourcePath.isNull() ? plugs[0] : plugs[1]));
            Graph& graph = Graph::instance();
            KeptText::instance().keepConnection({graph.sharedNode(*source.node), graph.sharedNode(*destination.node),
                                                 "." + source.attribute, "." + destination.attribute, flags});
            return;
        }
        Graph& graph = Graph::instance();
        if (nextAvailable && destinationPath.isWholeArray()) {
            PlugPath element = destinationPath;
            for (int i = 0;; ++i) {
                element.indices.back() = i;
                if (!graph.incomingTo(*destination.node, element)) break;
            }
            destinationPath = element;
        }
        if (!graph.connect(*source.node, sourcePath, *destination.node, destinationPath, force, &why))
            problem("connectAttr: " + (why.empty() ? "could not connect " + plugs[0] + " to " + plugs[1] : why));
    }

    bool plugTextOf(const std::string& full, PlugText& out) {
        const size_t dot = full.find('.');
        if (dot == std::string::npos || dot == 0) return problem("No object matches name: " + full), false;
        out.node = findNode(full.substr(0, dot));
        out.attribute = full.substr(dot + 1);
        if (!out.node) problem("connectAttr: No object matches name: " + full);
        return out.node != nullptr;
    }

    // select, requires, fileInfo, file ---------------------------------------------------

    void select(const std::string& command) {
        if (m_token.kind != Token::Word || (m_token.text != "-ne" && m_token.text != "-noExpand"))
            return runCommand(command);
        advance();
        std::string name;
        while (!atEnd()) {
            if (!startsWithFlag(m_token.text)) name.assign(m_token.text);
            advance();
        }
        finishNode();
        m_current = findNode(name);
        if (!m_current) problem("select: No object matches name: " + name);
    }

    void requires() {
        std::vector<std::string> positional;
        while (!atEnd()) {
            const bool quoted = m_token.kind == Token::String;
            const std::string word(m_token.text);
            advance();
            if (!quoted && startsWithFlag(word)) {
                advance();  // -nodeType "x", -dataType "y"
                continue;
            }
            positional.push_back(word);
        }
        if (positional.size() < 2 || positional[0] == "maya") return;
        const std::string& plugin = positional[0];
        int loaded = 0;
        MGlobal::executeCommand(MString("pluginInfo -q -l \"" + plugin + "\""), loaded);
        if (loaded) return;
        // A plug-in is loaded by name from the plug-in path only: a scene may not name a
        // library file to load.
        const bool plainName = plugin.find_first_of("/\\\"") == std::string::npos && plugin.find("..") == std::string::npos;
        if (plainName) {
            muteErrors(true);
            const MStatus status = MGlobal::executeCommand(MString("loadPlugin \"" + plugin + "\""));
            muteErrors(false);
            if (status) return;
        }
        warn("The plug-in '" + plugin + "' (version " + positional[1] +
             ") the file requires could not be loaded; its nodes are kept as unknown nodes.");
        KeptText::instance().fileInfo().missingPlugins.emplace_back(plugin, positional[1]);
    }

    void fileInfo() {
        std::string key, value;
        if (!text(key) || !text(value)) return fail("fileInfo: give a key and a value");
        skipRest();
        static const std::set<std::string> machine{"cutIdentifier", "osv", "license"};
        if (!machine.count(key)) KeptText::instance().fileInfo().set(key, value);
    }

    // file -r / -rdi: a reference is read into its namespace when its file exists.
    void reference() {
        const std::string statement = statementText();
        Lexer words(statement);
        std::string nameSpace, path;
        bool isReference = false;
        for (Token t = words.next(); t.kind != Token::End && t.kind != Token::Eof; t = words.next()) {
            const std::string word(t.text);
            if (t.kind == Token::Word && (word == "-r" || word == "-reference" || word == "-rdi" || word == "-referenceDepthInfo"))
                isReference = true;
            if (t.kind == Token::Word && (word == "-ns" || word == "-namespace")) {
                t = words.next();
                nameSpace.assign(t.text);
            } else if (t.kind == Token::String) {
                path = word;
            }
        }
        if (!isReference) return problem("file: only references (-r, -rdi) are read from scene files");
        KeptText::instance().keepReference(statement);
        if (word(statement, "-rdi")) return;  // the -r statement that follows loads it
        std::string text;
        if (path.empty() || m_depth >= kMaxReferenceDepth || !readWhole(path, text)) {
            warn("The referenced file \"" + path + "\" could not be read; the reference is kept unloaded.");
            return;
        }
        fireSceneMessage(MSceneMessage::kBeforeReference);
        fireSceneMessage(MSceneMessage::kBeforeCreateReference);
        SceneReader inner(text, path, m_namespace.empty() ? nameSpace : m_namespace + ":" + nameSpace, m_depth + 1);
        m_errors += inner.run();
        fireSceneMessage(MSceneMessage::kAfterCreateReference);
        fireSceneMessage(MSceneMessage::kAfterReference);
    }

    static bool word(const std::string& statement, const std::string& flag) {
        Lexer words(statement);
        for (Token t = words.next(); t.kind == Token::Word || t.kind == Token::String; t = words.next())
            if (t.kind == Token::Word && t.text == flag) return true;
        return false;
    }

    // Other commands ---------------------------------------------------------------------

    static mel::Value argument(const std::string& word, bool quoted) {
        if (quoted) return mel::Value(word);
        long long integer;
        double number;
        if (parseNumber(word, integer) && integer >= INT32_MIN && integer <= INT32_MAX)
            return mel::Value(static_cast<int>(integer));
        if (parseNumber(word, number)) return mel::Value(number);
        return mel::Value(word);
    }

    void runCommand(const std::string& command) {
        std::vector<mel::Value> args;
        while (!atEnd()) {
            args.push_back(argument(std::string(m_token.text), m_token.kind == Token::String));
            advance();
        }
        run(command, args);
    }

    void run(const std::string& command, const std::vector<mel::Value>& args) {
        MelBinding& mel = MelBinding::instance();
        if (!mel.hasCommand(command)) return problem("Cannot find procedure \"" + command + "\".");
        const unsigned long before = errorsReported();
        const mel::CommandOutcome outcome = mel.runCommand(command, args);
        if (outcome.ok) return;
        if (errorsReported() == before && !outcome.error.empty()) scriptOutput(OutputChannel::Error, outcome.error);
        problem(command + " failed");
    }

    Lexer m_lexer;
    Token m_token;
    std::string m_path, m_namespace;
    int m_depth;
    size_t m_start = 0;
    int m_line = 0, m_meshLine = 0;
    int m_errors = 0;
    bool m_truncated = false;
    Node* m_current = nullptr;
    Node* m_meshNode = nullptr;
    MeshReader m_mesh;
    std::set<std::string> m_unknownTypes;
    std::map<std::string, int> m_keptByType;
};

// Reads a file's text into the scene; false with `error` when it is not a readable scene.
MStatus loadScene(const std::string& path, const std::string& nameSpace, std::string& error, int& problems,
                  const std::function<void()>& beforeRead, int depth = 0) {
    if (path.size() > 3 && path.compare(path.size() - 3, 3, ".mb") == 0) {
        error = "file: " + path + " is a Maya Binary scene; only Maya ASCII (.ma) scenes can be read";
        return MS::kNotImplemented;
    }
    std::string text;
    if (!readWhole(path, text)) {
        error = "file: Cannot open the file \"" + path + "\".";
        return MS::kNotFound;
    }
    if (text.compare(0, 12, "//Maya ASCII") != 0) {
        error = "file: \"" + path + "\" is not a Maya ASCII scene (it does not start with \"//Maya ASCII\")";
        return MS::kFailure;
    }
    if (beforeRead) beforeRead();
    problems = SceneReader(text, path, nameSpace, depth).run();
    UndoQueue::instance().flush();
    if (problems)
        scriptOutput(OutputChannel::Warning, "file: " + path + " had " + std::to_string(problems) +
                                                 (problems == 1 ? " error" : " errors") +
                                                 "; everything else in it was read.");
    return MS::kSuccess;
}

}  // namespace

MStatus openSceneFile(const std::string& path, std::string& error) {
    int problems = 0;
    bool opened = false;
    MStatus status = loadScene(path, "", error, problems, [&] {
        fireSceneMessage(MSceneMessage::kBeforeOpen);
        opened = true;
        newScene();
        setScenePath(path);
    });
    if (!opened) return status;
    markSceneSaved();
    fireSceneMessage(MSceneMessage::kAfterOpen);
    fireSceneMessage(MSceneMessage::kSceneUpdate);
    return status;
}

MStatus referenceSceneFile(const std::string& path, const std::string& nameSpace, std::string& error) {
    int problems = 0;
    bool started = false;
    MStatus status = loadScene(path, nameSpace, error, problems, [&] {
        std::string statement = "file -r -ns ";
        appendQuoted(statement, nameSpace);
        statement += ' ';
        appendQuoted(statement, path);
        KeptText::instance().keepReference(statement + ";");
        fireSceneMessage(MSceneMessage::kBeforeReference);
        fireSceneMessage(MSceneMessage::kBeforeCreateReference);
        started = true;
    }, 1);
    if (started) {
        fireSceneMessage(MSceneMessage::kAfterCreateReference);
        fireSceneMessage(MSceneMessage::kAfterReference);
    }
    return status;
}

MStatus importSceneFile(const std::string& path, const std::string& nameSpace, std::string& error) {
    int problems = 0;
    bool started = false;
    MStatus status = loadScene(path, nameSpace, error, problems, [&] {
        fireSceneMessage(MSceneMessage::kBeforeImport);
        started = true;
    });
    if (started) fireSceneMessage(MSceneMessage::kAfterImport);
    return status;
}

}  // namespace kthost
