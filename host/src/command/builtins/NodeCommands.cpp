// createNode, delete, rename, ls, nodeType, objExists, select.
#include "command/builtins/Builtins.h"

#include "dg/ActiveSelection.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"
#include "dg/SelectionHooks.h"

#include <maya/MStringArray.h>

#include <algorithm>
#include <set>
#include <cstdlib>

namespace kthost {

bool namedNodes(const MArgDatabase& args, std::vector<Node*>& nodes, std::string& error) {
    MSelectionList list;
    if (!args.getObjects(list)) {
        error = "";  // already reported
        return false;
    }
    for (const auto& item : list.items())
        if (Node* n = nodeOf(item.node)) nodes.push_back(n);
    return true;
}

namespace {

class CreateNodeCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-n", "-name", MSyntax::kString);
        s.addFlag("-p", "-parent", MSyntax::kString);
        s.addFlag("-ss", "-skipSelect");
        s.addFlag("-s", "-shared");
        s.addArg(MSyntax::kString);
        return s;
    }
    bool isUndoable() const override { return true; }
    MStatus run(const MArgDatabase& args) override {
        MString typeName, name;
        args.getCommandArgument(0, typeName);
        if (args.isFlagSet("-n")) args.getFlagArgument("-n", 0, name);
        const NodeType* type = NodeTypeRegistry::instance().find(typeName.str());
        if (!type || type->abstract) return error("Unknown object type: " + typeName.str());
        if (!name.isEmpty() && !Graph::isValidName(name.str()))
            return error("createNode: '" + name.str() + "' is not a valid node name");
        m_node = Graph::instance().createNode(*type, name.str(), nullptr);
        if (!m_node) return error("createNode: a node of type " + typeName.str() + " could not be created");
        if (!args.isFlagSet("-ss")) MGlobal::selectByName(MString(m_node->name()), MGlobal::kReplaceList);
        setResult(MString(m_node->name()));
        return MS::kSuccess;
    }
    MStatus undoIt() override {
        m_removal = Graph::instance().removeNode(*m_node);
        return MS::kSuccess;
    }
    MStatus redoIt() override {
        Graph::instance().restoreNode(m_removal);
        return MS::kSuccess;
    }

private:
    NodePtr m_node;
    Graph::Removal m_removal;
};

class DeleteCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }
    bool isUndoable() const override { return true; }
    MStatus run(const MArgDatabase& args) override {
        std::vector<Node*> nodes;
        std::string why;
        if (!namedNodes(args, nodes, why)) return MS::kFailure;
        if (nodes.empty()) return error("delete: Not enough objects or values.");
        for (Node* n : nodes)
            if (n->locked) return error("Cannot delete locked node '" + uniqueNodeName(*n) + "'.");
        for (Node* n : nodes)
            if (n->alive()) m_removals.push_back(Graph::instance().removeNode(*n));
        return MS::kSuccess;
    }
    MStatus undoIt() override {
        for (auto it = m_removals.rbegin(); it != m_removals.rend(); ++it) Graph::instance().restoreNode(*it);
        return MS::kSuccess;
    }
    MStatus redoIt() override {
        for (auto& r : m_removals) r = Graph::instance().removeNode(*r.node);
        return MS::kSuccess;
    }

private:
    std::vector<Graph::Removal> m_removals;
};

class RenameCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addArg(MSyntax::kString);
        s.addArg(MSyntax::kString);
        return s;
    }
    bool isUndoable() const override { return true; }
    MStatus run(const MArgDatabase& args) override {
        MString from, to;
        args.getCommandArgument(0, from);
        args.getCommandArgument(1, to);
        std::string why;
        Node* n = resolveNodeName(from.str(), why);
        if (!n) return error("rename: " + why);
        if (!Graph::isValidName(to.str())) return error("rename: '" + to.str() + "' is not a valid name");
        if (n->locked) return error("rename: Cannot rename locked node '" + uniqueNodeName(*n) + "'.");
        m_node = Graph::instance().sharedNode(*n);
        m_old = n->name();
        m_new = to.str();
        std::string final;
        Graph::instance().renameNode(*n, m_new, &final);
        setResult(MString(final));
        return MS::kSuccess;
    }
    MStatus undoIt() override { return Graph::instance().renameNode(*m_node, m_old, nullptr); }
    MStatus redoIt() override { return Graph::instance().renameNode(*m_node, m_new, nullptr); }

private:
    NodePtr m_node;
    std::string m_old, m_new;
};

class LsCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-sl", "-selection");
        s.addFlag("-typ", "-type", MSyntax::kString);
        s.makeFlagMultiUse("-typ");
        s.addFlag("-st", "-showType");
        s.addFlag("-l", "-long");
        s.addFlag("-dag", "-dag");
        s.addFlag("-tr", "-transforms");
        s.addFlag("-s", "-shapes");
        s.addFlag("-sn", "-shortNames");
        s.addFlag("-ap", "-allPaths");
        s.addFlag("-o", "-objectsOnly");
        s.addFlag("-fl", "-flatten");
        s.addFlag("-os", "-orderedSelection");
        s.setObjectType(MSyntax::kStringObjects);
        return s;
    }
    MStatus run(const MArgDatabase& args) override {
        std::vector<std::string> types;
        for (unsigned int i = 0; i < args.numberOfFlagUses("-typ"); ++i) {
            MArgList use;
            args.getFlagArgumentList("-typ", i, use);
            types.push_back(use.asString(0).str());
        }
        if (args.isFlagSet("-tr")) types.push_back("transform");
        MStringArray patterns;
        args.getObjects(patterns);
        const bool dagOnly = args.isFlagSet("-dag") || args.isFlagSet("-s");
        Naming naming;
        naming.longNames = args.isFlagSet("-l") && !args.isFlagSet("-sn");
        naming.objectsOnly = args.isFlagSet("-o");
        naming.flatten = args.isFlagSet("-fl");
        naming.allPaths = args.isFlagSet("-ap");
        MStringArray out;
        // The selection keeps the order things were selected in, so both flags read it.
        const bool selection = args.isFlagSet("-sl") || args.isFlagSet("-os");
        for (const Candidate& c : candidates(selection, naming)) {
            if (!c.node || (dagOnly && !c.node->type().dag)) continue;
            if (args.isFlagSet("-s") && !c.node->type().shape) continue;
            if (!types.empty() && std::none_of(types.begin(), types.end(), [&](const std::string& t) {
                    return c.node->type().isA(t);
                }))
                continue;
            if (patterns.length() && std::none_of(patterns.begin(), patterns.end(), [&](const MString& p) {
                    return matches(p.str(), c) || (dagOnly && belowMatch(p.str(), c));
                }))
                continue;
            if (m_objectsOnly && seenObjects.count(c.text)) continue;
            seenObjects.insert(c.text);
            for (const std::string& text : m_flatten ? flattened(c.text) : std::vector<std::string>{c.text}) {
                out.append(MString(text));
                if (args.isFlagSet("-st")) out.append(MString(c.node->type().name));
            }
        }
        setResult(out);
        return MS::kSuccess;
    }

private:
    bool m_flatten = false, m_objectsOnly = false;
    std::set<std::string> seenObjects;

    // "obj.vtx[0:1] obj.vtx[4]" (one component item's runs) as its runs; names hold no spaces.
    static std::vector<std::string> ranges(const std::string& text) {
        std::vector<std::string> out;
        for (size_t start = 0; start <= text.size();) {
            const size_t end = std::min(text.find(' ', start), text.size());
            if (end > start) out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }

    // "obj.vtx[0:2]" one element at a time: "obj.vtx[0]", "obj.vtx[1]", "obj.vtx[2]".
    static std::vector<std::string> flattened(const std::string& text) {
        const size_t open = text.rfind('['), colon = text.rfind(':');
        if (open == std::string::npos || colon == std::string::npos || colon < open || text.back() != ']')
            return {text};
        const std::string first = text.substr(open + 1, colon - open - 1);
        const std::string last = text.substr(colon + 1, text.size() - colon - 2);
        auto number = [](const std::string& t) {
            return !t.empty() && t.size() < 10 && t.find_first_not_of("0123456789") == std::string::npos;
        };
        if (!number(first) || !number(last) || std::stoi(last) < std::stoi(first)) return {text};
        std::vector<std::string> out;
        for (int i = std::stoi(first); i <= std::stoi(last); ++i)
            out.push_back(text.substr(0, open + 1) + std::to_string(i) + "]");
        return out;
    }

    struct Candidate {
        Node* node;
        std::string text;  // as ls prints it
        std::string full;  // the full DAG path, for patterns of paths
    };

    struct Naming {
        bool longNames = false;
        bool objectsOnly = false;  // a component or plug item as its node
        bool flatten = false;      // a component range as one name per element
        bool allPaths = false;     // an instanced DAG node once per path
    };

    // The selection's items, or every node (a DAG node by its first path unless all its
    // paths are asked for).
    static std::vector<Candidate> candidates(bool selection, const Naming& naming) {
        std::vector<Candidate> out;
        if (selection) {
            MSelectionList list;
            MGlobal::getActiveSelectionList(list);
            addItems(list, naming, out);
            return out;
        }
        for (const NodePtr& n : Graph::instance().nodes()) {
            MSelectionList one;  // by name, so that a DAG node comes with its paths
            one.add(MString(n->name()));
            addItems(one, naming, out, n.get());
        }
        return out;
    }

    // The items of `list` (those of `only`, when given: other nodes may share its name; and
    // then only its first path unless all paths are asked for).
    static void addItems(const MSelectionList& list, const Naming& naming, std::vector<Candidate>& out,
                         const Node* only = nullptr) {
        const SelectionHooks& hooks = selectionHooks();
        bool listed = false;
        for (unsigned int i = 0; i < list.length(); ++i) {
            MSelectionList::Item item = list.items()[i];
            if (only && nodeOf(item.node) != only) continue;
            if (only && listed && !naming.allPaths) break;
            listed = true;
            if (naming.objectsOnly) item.component = MObject();
            std::vector<std::string> texts;
            if (naming.longNames && hooks.itemFullName) {
                texts.push_back(hooks.itemFullName(item));
            } else {
                MSelectionList one;
                one.append(item, false);
                MStringArray names;
                one.getSelectionStrings(0, names);
                for (const MString& n : names) texts.push_back(n.str());
            }
            // One component item names each run of its indices apart, as the package lists them.
            std::vector<std::string> runs;
            for (const std::string& text : texts)
                for (const std::string& run : item.component.isNull() ? std::vector<std::string>{text} : ranges(text))
                    runs.push_back(run);
            for (const std::string& text : runs)
                for (const std::string& name : naming.flatten ? flattened(text, item) : std::vector<std::string>{text})
                    if (!naming.objectsOnly || std::none_of(out.begin(), out.end(), [&](const Candidate& c) {
                            return c.text == name;
                        }))
                        out.push_back({nodeOf(item.node), name,
                                       hooks.itemFullName ? hooks.itemFullName(item) : name});
        }
    }

    // "box.vtx[0:2]" as "box.vtx[0]", "box.vtx[1]", "box.vtx[2]"; "[*]" as every element.
    static std::vector<std::string> flattened(const std::string& text, const MSelectionList::Item& item) {
        const size_t open = text.rfind('[');
        if (open == std::string::npos || text.back() != ']' || item.component.isNull()) return {text};
        const std::string range = text.substr(open + 1, text.size() - open - 2);
        long first = 0, last = -1;
        if (range == "*") {
            const SelectionHooks& hooks = selectionHooks();
            last = hooks.componentSize ? hooks.componentSize(item.component) - 1 : -1;
        } else {
            const size_t colon = range.find(':');
            if (colon == std::string::npos) return {text};
            first = std::strtol(range.c_str(), nullptr, 10);
            last = std::strtol(range.c_str() + colon + 1, nullptr, 10);
        }
        std::vector<std::string> out;
        for (long i = first; i <= last; ++i)
            out.push_back(text.substr(0, open) + "[" + std::to_string(i) + "]");
        return out;
    }

    // ls -dag with names lists what lies below them too: a node whose path passes through a
    // node the pattern names.
    static bool belowMatch(const std::string& pattern, const Candidate& c) {
        if (pattern.find('|') != std::string::npos || c.full.empty() || c.full[0] != '|') return false;
        size_t start = 1;
        for (size_t bar = c.full.find('|', start); bar != std::string::npos;
             bar = c.full.find('|', start)) {
            if (wildcardMatch(pattern, c.full.substr(start, bar - start))) return true;
            start = bar + 1;
        }
        return false;
    }

    // A pattern with a '|' matches the DAG path as printed; any other the node's own name.
    static bool matches(const std::string& text, const Candidate& c) {
        const std::string pattern = withoutRootNamespace(text);
        if (pattern[0] == '|') return wildcardMatch(pattern, c.full);
        if (pattern.find('|') != std::string::npos)
            return wildcardMatch(pattern, c.text) || wildcardMatch("*|" + pattern, c.full);
        return wildcardMatch(pattern, c.node->name()) || wildcardMatch(pattern, c.text);
    }
};

class NodeTypeCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-i", "-inherited");
        s.addFlag("-api", "-apiType");
        s.addArg(MSyntax::kString);
        return s;
    }
    MStatus run(const MArgDatabase& args) override {
        MString name;
        args.getCommandArgument(0, name);
        const std::string text = name.str();
        MSelectionList list;  // resolves DAG paths and plugs as well as plain names
        Node* n = list.add(name) ? nodeOf(list.items()[0].node) : nullptr;
        if (!n) return error("No object matches name: " + text);
        if (args.isFlagSet("-i")) {
            std::vector<std::string> chain;
            for (const NodeType* t = &n->type(); t; t = t->base)
                if (!t->abstract || t == &n->type()) chain.insert(chain.begin(), t->name);
            MStringArray out;
            for (const auto& c : chain) out.append(MString(c));
            setResult(out);
        } else if (args.isFlagSet("-api")) {
            setResult(MString(fnTypeName(n->apiType())));
        } else {
            setResult(MString(n->type().name));
        }
        return MS::kSuccess;
    }
};

class ObjExistsCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addArg(MSyntax::kString);
        return s;
    }
    MStatus run(const MArgDatabase& args) override {
        MString name;
        args.getCommandArgument(0, name);
        MSelectionList list;
        setResult(bool(list.add(name)));
        return MS::kSuccess;
    }
};

class SelectCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-r", "-replace");
        s.addFlag("-add", "-add");
        s.addFlag("-af", "-addFirst");
        s.addFlag("-d", "-deselect");
        s.addFlag("-tgl", "-toggle");
        s.addFlag("-cl", "-clear");
        s.addFlag("-ne", "-noExpand");
        s.setObjectType(MSyntax::kSelectionList);
        return s;
    }
    bool isUndoable() const override { return true; }
    MStatus run(const MArgDatabase& args) override {
        MGlobal::getActiveSelectionList(m_before);
        MSelectionList named;
        if (!args.getObjects(named)) return MS::kFailure;
        if (!args.isFlagSet("-ne")) named = expandSets(named);
        MGlobal::ListAdjustment mode = MGlobal::kReplaceList;
        if (args.isFlagSet("-add")) mode = MGlobal::kAddToList;
        else if (args.isFlagSet("-af")) mode = MGlobal::kAddToHeadOfList;
        else if (args.isFlagSet("-d")) mode = MGlobal::kRemoveFromList;
        else if (args.isFlagSet("-tgl")) mode = MGlobal::kXORWithList;
        if (args.isFlagSet("-cl")) named.clear(), mode = MGlobal::kReplaceList;
        MGlobal::setActiveSelectionList(named, mode);
        MGlobal::getActiveSelectionList(m_after);
        return MS::kSuccess;
    }
    MStatus undoIt() override { return MGlobal::setActiveSelectionList(m_before); }
    MStatus redoIt() override { return MGlobal::setActiveSelectionList(m_after); }

private:
    // As the package selects: a set named stands for its members; -ne keeps the set itself.
    static MSelectionList expandSets(const MSelectionList& named) {
        const auto& members = selectionHooks().setMembers;
        if (!members) return named;
        MSelectionList out;
        for (const MSelectionList::Item& item : named.items()) {
            MSelectionList setMembers;
            if (item.component.isNull() && members(item.node, setMembers)) out.merge(setMembers);
            else out.append(item, true);
        }
        return out;
    }
    MSelectionList m_before, m_after;
};

}  // namespace

void registerNodeCommands() {
    addBuiltin<CreateNodeCommand>("createNode");
    addBuiltin<DeleteCommand>("delete");
    addBuiltin<RenameCommand>("rename");
    addBuiltin<LsCommand>("ls");
    addBuiltin<NodeTypeCommand>("nodeType");
    addBuiltin<ObjExistsCommand>("objExists");
    addBuiltin<SelectCommand>("select");
}

}  // namespace kthost
