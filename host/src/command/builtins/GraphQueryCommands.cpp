// connectionInfo, objectType, lockNode and dgdirty: what a plug is connected to, what a
// node is, whether it may be deleted or renamed, and forcing recomputation.
#include "command/builtins/Builtins.h"

#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"

#include <maya/MIntArray.h>
#include <maya/MStringArray.h>

namespace kthost {

namespace {

// -sfd and -id look at the plug and its ancestors; -dfs and -is too; -ges and -ged only at
// the plug itself.
class ConnectionInfoCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-sfd", "-sourceFromDestination");
        s.addFlag("-dfs", "-destinationFromSource");
        s.addFlag("-id", "-isDestination");
        s.addFlag("-is", "-isSource");
        s.addFlag("-ges", "-isExactSource");
        s.addFlag("-ged", "-isExactDestination");
        s.addArg(MSyntax::kString);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        MString text;
        args.getCommandArgument(0, text);
        std::string why;
        ParsedPlug p = parsePlug(text.str(), why);
        if (!p.node) return error("connectionInfo: " + why);
        Graph& graph = Graph::instance();
        const std::vector<Connection*> out = outgoing(*p.node, p.path, false);
        if (args.isFlagSet("-sfd")) {
            const Connection* in = graph.incomingTo(*p.node, p.path);
            setResult(MString(in ? plugName(*in->source, in->sourcePath) : ""));
        } else if (args.isFlagSet("-dfs")) {
            MStringArray names;
            for (const Connection* c : out)
                names.append(plugName(*c->destination, c->destinationPath));
            setResult(names);
        } else if (args.isFlagSet("-id")) {
            setResult(graph.incomingTo(*p.node, p.path) != nullptr);
        } else if (args.isFlagSet("-is")) {
            setResult(!out.empty());
        } else if (args.isFlagSet("-ged")) {
            setResult(!graph.connectionsAt(*p.node, p.path, true, false).empty());
        } else if (args.isFlagSet("-ges")) {
            setResult(!outgoing(*p.node, p.path, true).empty());
        } else {
            return error("connectionInfo: give one of -sfd, -dfs, -id, -is, -ges or -ged");
        }
        return MS::kSuccess;
    }

  private:
    // Connections leaving the plug (or, unless `exact`, one of its ancestors).
    static std::vector<Connection*> outgoing(Node& node, const PlugPath& path, bool exact) {
        std::vector<Connection*> out;
        for (Connection* c : node.outgoing)
            if (exact ? c->sourcePath == path : path.isWithin(c->sourcePath)) out.push_back(c);
        return out;
    }
};

class ObjectTypeCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-i", "-isType", MSyntax::kString);
        s.addFlag("-isa", "-isAType", MSyntax::kString);
        s.setObjectType(MSyntax::kSelectionList, 1, 1);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        std::vector<Node*> nodes;
        std::string why;
        if (!namedNodes(args, nodes, why)) return MS::kFailure;
        if (nodes.empty()) return error("objectType: No object was named.");
        const NodeType& type = nodes.front()->type();
        MString name;
        if (args.getFlagArgument("-i", 0, name)) {
            setResult(type.name == name.str());
        } else if (args.getFlagArgument("-isa", 0, name)) {
            setResult(type.isA(name.str()));
        } else {
            setResult(MString(type.name));
        }
        return MS::kSuccess;
    }
};

class LockNodeCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.addFlag("-l", "-lock", MSyntax::kBoolean);
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }
    bool isUndoable() const override { return !m_query; }

    MStatus run(const MArgDatabase& args) override {
        m_query = args.isQuery();
        std::vector<Node*> nodes;
        std::string why;
        if (!namedNodes(args, nodes, why)) return MS::kFailure;
        if (nodes.empty()) return error("lockNode: No objects were named or selected.");
        if (m_query) {
            MIntArray states;
            for (Node* n : nodes) states.append(n->locked ? 1 : 0);
            setResult(states);
            return MS::kSuccess;
        }
        bool lock = true;
        args.getFlagArgument("-l", 0, lock);
        for (Node* n : nodes) {
            m_changes.push_back({Graph::instance().sharedNode(*n), n->locked});
            n->locked = lock;
        }
        m_lock = lock;
        return MS::kSuccess;
    }
    MStatus undoIt() override {
        for (const auto& [node, was] : m_changes) node->locked = was;
        return MS::kSuccess;
    }
    MStatus redoIt() override {
        for (const auto& change : m_changes) change.first->locked = m_lock;
        return MS::kSuccess;
    }

  private:
    bool m_query = false;
    bool m_lock = true;
    std::vector<std::pair<NodePtr, bool>> m_changes;
};

// Marks plugs dirty so the next read recomputes them: a named plug, every plug of a named
// (or selected) node, or with -a every node.
class DgDirtyCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-a", "-allPlugs");
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        MSelectionList items;
        if (!args.getObjects(items)) return MS::kFailure;
        Graph& graph = Graph::instance();
        if (args.isFlagSet("-a")) {
            for (const NodePtr& n : std::vector<NodePtr>(graph.nodes())) dirtyNode(*n);
            return MS::kSuccess;
        }
        if (items.length() == 0)
            return error("dgdirty: No objects were named or selected; use -a to dirty every node.");
        for (const MSelectionList::Item& item : items.items()) {
            Node* node = nodeOf(item.node);
            if (!node) continue;
            if (item.plug.isNull())
                dirtyNode(*node);
            else
                dirtyPlug(*node, pathOf(item.plug));
        }
        return MS::kSuccess;
    }

  private:
    static void dirtyNode(Node& node) {
        for (const AttributePtr& a : node.attributes()) dirtyPlug(node, PlugPath(a));
    }
    static void dirtyPlug(Node& node, const PlugPath& path) {
        // Only computed values are ever recomputed; stored ones stand as they are.
        if (path.attribute->computed)
            if (Slot* slot = node.data().find(path)) slot->setDirtyTree(true);
        Graph::instance().propagateDirty(node, path);
    }
};

}  // namespace

void registerGraphQueryCommands() {
    addBuiltin<ConnectionInfoCommand>("connectionInfo");
    addBuiltin<ObjectTypeCommand>("objectType");
    addBuiltin<LockNodeCommand>("lockNode");
    addBuiltin<DgDirtyCommand>("dgdirty");
}

}  // namespace kthost
