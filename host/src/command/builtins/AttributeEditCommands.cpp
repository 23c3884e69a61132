// deleteAttr, renameAttr and aliasAttr: changing the dynamic attributes of a node and the
// names its plugs answer to. Only attributes added with addAttr can be deleted or renamed;
// a locked node refuses all three. Each is undoable.
#include "command/builtins/Builtins.h"

#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"

#include <maya/MDGModifier.h>
#include <maya/MStringArray.h>

namespace kthost {

namespace {

// The plug named by "node.attr", or by -at and one object (deleteAttr's two spellings).
bool targetPlug(const MArgDatabase& args, const std::string& command, ParsedPlug& out,
                std::string& why) {
    MStringArray objects;
    args.getObjects(objects);
    MString attr;
    const bool byFlag = args.getFlagArgument("-at", 0, attr);
    if (objects.length() != 1) {
        why = command + ": name one attribute (node.attribute, or -at and one node)";
        return false;
    }
    const std::string text = byFlag ? objects[0].str() + "." + attr.str() : objects[0].str();
    out = parsePlug(text, why);
    if (!out.node) why = command + ": " + why;
    return out.node != nullptr;
}

class DeleteAttrCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-at", "-attribute", MSyntax::kString);
        s.setObjectType(MSyntax::kStringObjects, 1, 1);
        return s;
    }
    bool isUndoable() const override { return true; }

    MStatus run(const MArgDatabase& args) override {
        ParsedPlug p;
        std::string why;
        if (!targetPlug(args, "deleteAttr", p, why)) return error(why);
        if (p.node->locked) return error(lockedError("deleteAttr", *p.node));
        const Attribute& a = *p.path.attribute;
        if (!p.node->isDynamic(a))
            return error(
                "deleteAttr: '" + plugName(*p.node, p.path) +
                "' is a static attribute; only attributes added with addAttr can be deleted");
        if (a.parent)
            return error("deleteAttr: '" + plugName(*p.node, p.path) +
                         "' is a child of a compound; delete the compound instead");
        m_node = Graph::instance().sharedNode(*p.node);
        m_attribute = sharedAttribute(&a);
        MStatus status = m_removal.removeAttribute(m_node->asMObject(), MObject(m_attribute));
        return status ? redoIt() : status;
    }
    // The modifier breaks and remakes the attribute's connections; its aliases go with it.
    MStatus undoIt() override {
        MStatus status = m_removal.undoIt();
        m_node->aliases.insert(m_node->aliases.end(), m_aliases.begin(), m_aliases.end());
        return status;
    }
    MStatus redoIt() override {
        m_aliases.clear();
        auto& aliases = m_node->aliases;
        for (auto it = aliases.begin(); it != aliases.end();) {
            if (it->second.attribute->chain()[0] == m_attribute.get()) {
                m_aliases.push_back(*it);
                it = aliases.erase(it);
            } else {
                ++it;
            }
        }
        return m_removal.doIt();
    }

  private:
    NodePtr m_node;
    AttributePtr m_attribute;
    MDGModifier m_removal;
    std::vector<std::pair<std::string, PlugPath>> m_aliases;
};

class RenameAttrCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addArg(MSyntax::kString);
        s.addArg(MSyntax::kString);
        return s;
    }
    bool isUndoable() const override { return true; }

    // The name the plug was given by (long or short) is the one renamed.
    MStatus run(const MArgDatabase& args) override {
        MString plugText, newName;
        args.getCommandArgument(0, plugText);
        args.getCommandArgument(1, newName);
        std::string why;
        ParsedPlug p = parsePlug(plugText.str(), why);
        if (!p.node) return error("renameAttr: " + why);
        if (p.node->locked) return error(lockedError("renameAttr", *p.node));
        Attribute& a = *p.path.attribute;
        if (!p.node->isDynamic(a))
            return error(
                "renameAttr: '" + plugName(*p.node, p.path) +
                "' is a static attribute; only attributes added with addAttr can be renamed");
        const std::string& given = plugText.str().substr(plugText.str().rfind('.') + 1);
        m_short = a.shortName == given && a.longName != given;
        m_old = m_short ? a.shortName : a.longName;
        m_new = newName.str();
        if (m_new.empty() || !Graph::isValidName(m_new))
            return error("renameAttr: '" + m_new + "' is not a valid attribute name");
        if (m_new != m_old && p.node->findAttribute(m_new))
            return error("renameAttr: the node '" + uniqueNodeName(*p.node) +
                         "' already has an attribute named '" + m_new + "'");
        m_node = Graph::instance().sharedNode(*p.node);
        m_attribute = sharedAttribute(&a);
        rename(m_new);
        setResult(MString(m_new));
        return MS::kSuccess;
    }
    MStatus undoIt() override {
        rename(m_old);
        setResult(MString(m_old));
        return MS::kSuccess;
    }
    MStatus redoIt() override {
        rename(m_new);
        setResult(MString(m_new));
        return MS::kSuccess;
    }

  private:
    void rename(const std::string& name) {
        (m_short ? m_attribute->shortName : m_attribute->longName) = name;
        Graph& graph = Graph::instance();
        if (graph.observers.attributeChanged)
            graph.observers.attributeChanged(*m_node, PlugPath(m_attribute), kMsgAttributeRenamed,
                                             nullptr, nullptr);
    }

    NodePtr m_node;
    AttributePtr m_attribute;
    bool m_short = false;
    std::string m_old, m_new;
};

// aliasAttr alias node.attr | aliasAttr -rm node.alias | aliasAttr -q node.
class AliasAttrCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.addFlag("-rm", "-remove");
        s.setObjectType(MSyntax::kStringObjects, 0, 2);
        return s;
    }
    bool isUndoable() const override { return !m_query; }

    MStatus run(const MArgDatabase& args) override {
        m_query = args.isQuery();
        MStringArray objects;
        args.getObjects(objects);
        if (m_query) return query(objects);
        if (args.isFlagSet("-rm")) {
            if (objects.length() != 1)
                return error("aliasAttr: -remove takes one plug (node.alias)");
            return remove(objects[0].str());
        }
        if (objects.length() != 2)
            return error(
                "aliasAttr: give the alias and the plug it names (aliasAttr alias node.attr)");
        return add(objects[0].str(), objects[1].str());
    }
    MStatus undoIt() override {
        m_node->aliases = m_before;
        return MS::kSuccess;
    }
    MStatus redoIt() override {
        m_node->aliases = m_after;
        return MS::kSuccess;
    }

  private:
    // Alias and plug name pairs of each node named (or selected); for a plug named by its
    // alias, the plug's own name.
    MStatus query(const MStringArray& objects) {
        if (objects.length() == 1 && objects[0].index('.') > 0) {
            std::string why;
            ParsedPlug p = parsePlug(objects[0].str(), why);
            if (!p.node) return error("aliasAttr: " + why);
            setResult(
                MString(p.node->aliasOf(p.path).empty() ? "" : attributePathName(p.path, true)));
            return MS::kSuccess;
        }
        MStringArray out;
        std::vector<Node*> nodes;
        if (objects.length() == 0) {
            MSelectionList selection;
            MGlobal::getActiveSelectionList(selection);
            for (const MSelectionList::Item& item : selection.items())
                if (Node* n = nodeOf(item.node)) nodes.push_back(n);
        }
        for (const MString& name : objects) {
            MSelectionList list;
            if (!list.add(name)) return error("aliasAttr: No object matches name: " + name.str());
            if (Node* n = nodeOf(list.items().front().node)) nodes.push_back(n);
        }
        for (Node* n : nodes)
            for (const auto& [alias, path] : n->aliases) {
                out.append(MString(alias));
                out.append(MString(attributePathName(path, true)));
            }
        setResult(out);
        return MS::kSuccess;
    }

    MStatus add(const std::string& alias, const std::string& plugText) {
        std::string why;
        ParsedPlug p = parsePlug(plugText, why);
        if (!p.node) return error("aliasAttr: " + why);
        if (p.node->locked) return error(lockedError("aliasAttr", *p.node));
        if (!Graph::isValidName(alias))
            return error("aliasAttr: '" + alias + "' is not a valid alias");
        begin(*p.node);
        auto& aliases = m_node->aliases;
        // Naming an existing alias renames it; otherwise the plug's earlier alias is replaced.
        for (auto it = aliases.begin(); it != aliases.end();)
            it = it->second == p.path ? aliases.erase(it) : it + 1;
        const AttributePtr clash = m_node->findAttribute(alias);
        if (clash || parseAttributePath(*m_node, alias, why) != PlugPath()) {
            aliases = m_before;
            return error("aliasAttr: '" + alias + "' is already the name of an attribute of '" +
                         uniqueNodeName(*m_node) + "'");
        }
        aliases.emplace_back(alias, p.path);
        m_after = aliases;
        setResult(true);
        return MS::kSuccess;
    }

    MStatus remove(const std::string& plugText) {
        std::string why;
        ParsedPlug p = parsePlug(plugText, why);
        if (!p.node) return error("aliasAttr: " + why);
        if (p.node->aliasOf(p.path).empty())
            return error("aliasAttr: '" + plugText + "' has no alias to remove");
        begin(*p.node);
        auto& aliases = m_node->aliases;
        for (auto it = aliases.begin(); it != aliases.end();)
            it = it->second == p.path ? aliases.erase(it) : it + 1;
        m_after = aliases;
        setResult(true);
        return MS::kSuccess;
    }

    void begin(Node& node) {
        m_node = Graph::instance().sharedNode(node);
        m_before = node.aliases;
    }

    bool m_query = false;
    NodePtr m_node;
    std::vector<std::pair<std::string, PlugPath>> m_before, m_after;
};

}  // namespace

std::string lockedError(const std::string& command, const Node& node) {
    return command + ": the node '" + uniqueNodeName(node) +
           "' is locked and its attributes cannot be changed";
}

void registerAttributeEditCommands() {
    addBuiltin<DeleteAttrCommand>("deleteAttr");
    addBuiltin<RenameAttrCommand>("renameAttr");
    addBuiltin<AliasAttrCommand>("aliasAttr");
}

}  // namespace kthost
