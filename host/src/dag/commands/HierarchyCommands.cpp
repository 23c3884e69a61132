// parent, group, listRelatives.
#include "dag/commands/DagCommands.h"

#include "dag/DagTypes.h"
#include "dg/PlugAccess.h"

#include <maya/MStringArray.h>

#include <algorithm>

namespace kthost {

namespace {

class ParentCommand : public DagCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-w", "-world");
        s.addFlag("-r", "-relative");
        s.addFlag("-a", "-absolute");
        s.addFlag("-add", "-addObject");
        s.addFlag("-s", "-shape");
        s.addFlag("-nis", "-noInvScale");
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        MSelectionList list;
        if (!args.getObjects(list)) return MS::kFailure;
        std::vector<DagTarget> targets;
        std::string why;
        const bool toWorld = args.isFlagSet("-w");
        if (!toWorld && list.length() >= 2) {
            // The last object is the new parent; it may also be the world ("|").
            MSelectionList children;
            for (unsigned int i = 0; i + 1 < list.length(); ++i)
                children.append(list.items()[i], false);
            m_parent = Graph::instance().sharedNode(*nodeOf(list.items().back().node));
            if (!dagTargets(children, targets, why)) return error("parent: " + why);
        } else if (toWorld && list.length() >= 1) {
            m_parent = Graph::instance().sharedNode(dagWorld());
            if (!dagTargets(list, targets, why)) return error("parent: " + why);
        } else {
            return error("parent: Not enough objects or values.");
        }
        if (args.isFlagSet("-r") && args.isFlagSet("-a"))
            return error("parent: -relative and -absolute cannot be used together");
        ReparentOptions options;
        options.addInstance = args.isFlagSet("-add");
        options.relative = args.isFlagSet("-r") || args.isFlagSet("-s");
        options.scaleLinks = !args.isFlagSet("-nis");
        for (const DagTarget& t : targets)
            if (std::string e = checkChild(*t.node, args.isFlagSet("-s")); !e.empty())
                return error("parent: " + e);
        MStringArray names;
        for (const DagTarget& t : targets) {
            if (!reparent(m_edit, t, *m_parent, options, why)) return fail("parent: " + why);
            DagChain moved = firstPath(*m_parent);
            moved.push_back(t.node);
            names.append(MString(partialPathName(moved)));
        }
        setResult(names);
        return MS::kSuccess;
    }

  private:
    std::string checkChild(Node& child, bool shapeFlag) const {
        if (std::string e = linkError(child, *m_parent); !e.empty()) return e;
        if (isShapeNode(child) && !shapeFlag)
            return "'" + child.name() + "' is a shape; parent it with -shape (-s)";
        if (!isShapeNode(child) && shapeFlag)
            return "-shape only parents shapes; '" + child.name() + "' is none";
        return "";
    }

    NodePtr m_parent;
};

class GroupCommand : public DagCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-n", "-name", MSyntax::kString);
        s.addFlag("-em", "-empty");
        s.addFlag("-w", "-world");
        s.addFlag("-p", "-parent", MSyntax::kString);
        s.addFlag("-r", "-relative");
        s.addFlag("-a", "-absolute");
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        MSelectionList list;
        if (!args.isFlagSet("-em") && !args.getObjects(list)) return MS::kFailure;
        std::vector<DagTarget> members;
        std::string why;
        if (!dagTargets(list, members, why)) return error("group: " + why);
        for (const DagTarget& m : members)
            if (isShapeNode(*m.node))
                return error("group: '" + m.node->name() + "' is a shape; group its transform");
        Node* parent = nullptr;
        if (!groupParent(args, members, parent, why)) return error("group: " + why);
        MString name("group#");
        if (args.isFlagSet("-n")) args.getFlagArgument("-n", 0, name);
        const NodeType& transform = *NodeTypeRegistry::instance().find("transform");
        NodePtr group = m_edit.createNode(transform, name.str(), parent, why);
        if (!group) return error("group: " + why);
        ReparentOptions options;
        options.relative = args.isFlagSet("-r");
        for (const DagTarget& m : members)
            if (!reparent(m_edit, m, *group, options, why)) return fail("group: " + why);
        m_edit.select(selectionOf({group.get()}));
        setResult(MString(group->name()));
        return MS::kSuccess;
    }

  private:
    // Under -p, the world with -w, else where all members already hang (the world when they
    // do not share one parent).
    static bool groupParent(const MArgDatabase& args, const std::vector<DagTarget>& members,
                            Node*& parent, std::string& why) {
        parent = &dagWorld();
        if (args.isFlagSet("-p")) {
            MString name;
            args.getFlagArgument("-p", 0, name);
            MSelectionList named;
            if (!named.add(name)) {
                why = "No object matches name: " + name.str();
                return false;
            }
            parent = nodeOf(named.items().front().node);
            if (!isDagNode(*parent) || isShapeNode(*parent)) {
                why = "'" + name.str() + "' cannot be the parent of a group";
                return false;
            }
            for (const DagTarget& m : members)
                if (m.node.get() == parent || isAncestor(*m.node, *parent)) {
                    why = "the group cannot go under '" + parent->name() + "', which is '" +
                          m.node->name() + "' or lies below it";
                    return false;
                }
            return true;
        }
        if (args.isFlagSet("-w") || members.empty()) return true;
        Node* shared = parentOf(members.front());
        for (const DagTarget& m : members)
            if (parentOf(m) != shared) return true;
        parent = shared;
        return true;
    }

    static Node* parentOf(const DagTarget& member) {
        return member.path.size() > 1 ? member.path[member.path.size() - 2].get() : &dagWorld();
    }
};

class ListRelativesCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-c", "-children");
        s.addFlag("-p", "-parent");
        s.addFlag("-ap", "-allParents");
        s.addFlag("-s", "-shapes");
        s.addFlag("-ad", "-allDescendents");
        s.addFlag("-f", "-fullPath");
        s.addFlag("-pa", "-path");
        s.addFlag("-ni", "-noIntermediate");
        s.addFlag("-typ", "-type", MSyntax::kString);
        s.makeFlagMultiUse("-typ");
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        MSelectionList list;
        if (!args.getObjects(list)) return MS::kFailure;
        std::vector<DagTarget> targets;
        std::string why;
        if (!dagTargets(list, targets, why)) return error("listRelatives: " + why);
        std::vector<std::string> types;
        for (unsigned int i = 0; i < args.numberOfFlagUses("-typ"); ++i) {
            MArgList use;
            args.getFlagArgumentList("-typ", i, use);
            types.push_back(use.asString(0).str());
        }
        MStringArray out;
        std::vector<DagChain> seen;
        for (const DagTarget& t : targets)
            for (const DagChain& relative : relatives(t, args))
                if (wanted(*relative.back(), args, types) &&
                    std::find(seen.begin(), seen.end(), relative) == seen.end()) {
                    seen.push_back(relative);
                    out.append(MString(nameOf(relative, args)));
                }
        setResult(out);
        return MS::kSuccess;
    }

  private:
    static DagChain below(const DagChain& chain, Node* child) {
        DagChain out = chain;
        out.push_back(Graph::instance().sharedNode(*child));
        return out;
    }

    static void descendants(const DagChain& chain, std::vector<DagChain>& out) {
        for (Node* child : dagChildren(*chain.back())) {
            const DagChain next = below(chain, child);
            out.push_back(next);
            descendants(next, out);
        }
    }

    static std::vector<DagChain> relatives(const DagTarget& t, const MArgDatabase& args) {
        std::vector<DagChain> out;
        if (args.isFlagSet("-p")) {
            if (t.path.size() > 1) out.emplace_back(t.path.begin(), t.path.end() - 1);
        } else if (args.isFlagSet("-ap")) {
            for (Node* p : dagParents(*t.node))
                if (!isWorld(*p)) out.push_back(firstPath(*p));
        } else if (args.isFlagSet("-ad")) {
            // The package lists the deepest first: the walk reversed.
            descendants(t.path, out);
            std::reverse(out.begin(), out.end());
        } else {
            for (Node* child : dagChildren(*t.node)) out.push_back(below(t.path, child));
        }
        return out;
    }

    static bool wanted(Node& node, const MArgDatabase& args,
                       const std::vector<std::string>& types) {
        if (args.isFlagSet("-s") && !isShapeNode(node)) return false;
        if (args.isFlagSet("-ni") && isShapeNode(node)) {
            Slot* io = Graph::instance().evaluate(
                node, PlugPath(sharedAs<Attribute>(DagAttributes::intermediateObject)));
            if (io && io->value.asDouble() != 0.0) return false;
        }
        return types.empty() || std::any_of(types.begin(), types.end(), [&](const std::string& t) {
                   return node.type().isA(t);
               });
    }

    static std::string nameOf(const DagChain& chain, const MArgDatabase& args) {
        if (args.isFlagSet("-f")) return fullPathName(chain);
        if (args.isFlagSet("-pa")) return partialPathName(chain);
        return chain.back()->name();
    }
};

}  // namespace

void registerHierarchyCommands() {
    addBuiltin<ParentCommand>("parent");
    addBuiltin<GroupCommand>("group");
    addBuiltin<ListRelativesCommand>("listRelatives");
}

}  // namespace kthost
