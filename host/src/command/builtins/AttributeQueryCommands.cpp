// listAttr and attributeQuery: what attributes a node has and how each is configured.
// listAttr's filters combine (an attribute must pass every one given); attributeQuery's
// boolean flags return the logical "and" of the flags given, and its other flags one list.
#include "command/builtins/AttributeValues.h"
#include "command/builtins/Builtins.h"

#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"
#include "dg/SelectionHooks.h"

#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <functional>

namespace kthost {

namespace {

// ---- listAttr ----------------------------------------------------------------------------

bool hasArrayAncestor(const Attribute& a) {
    for (const Attribute* p = a.parent; p; p = p->parent)
        if (p->array) return true;
    return false;
}

// The name listAttr shows: children of arrays are written with their parents ("a.b").
std::string listedName(const Attribute& a, bool shortNames) {
    const std::string& own = shortNames && !a.shortName.empty() ? a.shortName : a.longName;
    return a.parent && hasArrayAncestor(a) ? listedName(*a.parent, shortNames) + "." + own : own;
}

struct ListFilter {
    const char* shortName;
    const char* longName;
    std::function<bool(Node&, const PlugPath&)> passes;
};

const std::vector<ListFilter>& listFilters() {
    static const std::vector<ListFilter> filters = {
        // Keyable compounds show as their keyable children, as the channel box lists them.
        {"-k", "-keyable",
         [](Node& n, const PlugPath& p) {
             const Attribute& a = *p.attribute;
             return makePlug(n, p).isKeyable() && !a.isCompound() && !a.array && !a.hidden;
         }},
        {"-ud", "-userDefined",
         [](Node& n, const PlugPath& p) { return n.isDynamic(*p.attribute); }},
        {"-m", "-multi",
         [](Node&, const PlugPath& p) {
             return p.attribute->array || hasArrayAncestor(*p.attribute);
         }},
        {"-r", "-read", [](Node&, const PlugPath& p) { return p.attribute->readable; }},
        {"-w", "-write", [](Node&, const PlugPath& p) { return p.attribute->writable; }},
        {"-c", "-connectable", [](Node&, const PlugPath& p) { return p.attribute->connectable; }},
        {"-l", "-locked", [](Node& n, const PlugPath& p) { return makePlug(n, p).isLocked(); }},
        {"-u", "-unlocked", [](Node& n, const PlugPath& p) { return !makePlug(n, p).isLocked(); }},
        {"-s", "-scalar",
         [](Node&, const PlugPath& p) {
             const Attribute& a = *p.attribute;
             return !a.array && !hasArrayAncestor(a) && !a.isCompound() &&
                    a.kind != AttributeKind::Typed && a.kind != AttributeKind::Message &&
                    a.kind != AttributeKind::Matrix;
         }},
    };
    return filters;
}

struct ListOptions {
    std::vector<const ListFilter*> filters;  // every one must pass
    std::vector<std::string> patterns;       // -st: wildcard patterns, any may match
    bool multi = false, shortNames = false;
};

class ListAttrCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        for (const ListFilter& f : listFilters()) s.addFlag(f.shortName, f.longName);
        s.addFlag("-sn", "-shortNames");
        s.addFlag("-st", "-string", MSyntax::kString);
        s.makeFlagMultiUse("-st");
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        ListOptions options;
        for (const ListFilter& f : listFilters())
            if (args.isFlagSet(f.shortName)) options.filters.push_back(&f);
        options.multi = args.isFlagSet("-m");
        options.shortNames = args.isFlagSet("-sn");
        for (unsigned int i = 0; i < args.numberOfFlagUses("-st"); ++i) {
            MArgList list;
            args.getFlagArgumentList("-st", i, list);
            options.patterns.push_back(list.asString(0).str());
        }
        MSelectionList items;
        if (!args.getObjects(items)) return MS::kFailure;
        MStringArray out;
        for (const MSelectionList::Item& item : items.items()) {
            Node* node = nodeOf(item.node);
            if (!node) continue;
            if (!item.plug.isNull()) {
                list(*node, pathOf(item.plug), options, out);
            } else {
                for (const AttributePtr& a : node->attributes())
                    list(*node, PlugPath(a), options, out);
            }
        }
        setResult(out);
        return MS::kSuccess;
    }

  private:
    // The attribute at `path`, then its children; with -m each existing element instead.
    static void list(Node& node, const PlugPath& path, const ListOptions& o, MStringArray& out) {
        const Attribute& a = *path.attribute;
        if (o.multi && a.array && path.isWholeArray()) {
            MIntArray indices;
            makePlug(node, path).getExistingArrayAttributeIndices(indices);
            for (int index : indices) {
                PlugPath element = path;
                element.indices.back() = index;
                list(node, element, o, out);
            }
            return;
        }
        if (std::all_of(o.filters.begin(), o.filters.end(),
                        [&](const ListFilter* f) { return f->passes(node, path); })) {
            const std::string name =
                o.multi ? attributePathName(path, !o.shortNames) : listedName(a, o.shortNames);
            if (matchesPatterns(name, o)) out.append(name);
        }
        for (const AttributePtr& child : a.children) {
            PlugPath c(child, path.indices);
            c.indices.push_back(-1);
            list(node, c, o, out);
        }
    }

    static bool matchesPatterns(const std::string& name, const ListOptions& o) {
        return o.patterns.empty() ||
               std::any_of(o.patterns.begin(), o.patterns.end(),
                           [&](const std::string& p) { return wildcardMatch(p, name); });
    }
};

// ---- attributeQuery ----------------------------------------------------------------------

// The type name attributeQuery -at reports.
std::string attributeTypeName(const Attribute& a) {
    switch (a.kind) {
        case AttributeKind::Typed:
            return "typed";
        case AttributeKind::Compound:
            return a.valueType != ValueType::None ? plugTypeName(PlugPath(sharedAttribute(&a)))
                                                  : "compound";
        case AttributeKind::Generic:
            return "generic";
        default:
            return plugTypeName(PlugPath(sharedAttribute(&a)));
    }
}

// "off:on:auto", with "=n" after a field whose index does not follow the one before.
std::string enumText(const Attribute& a) {
    std::string out;
    int expected = 0;
    for (const auto& [name, index] : a.enumFields) {
        if (!out.empty()) out += ':';
        out += name;
        if (index != expected) out += "=" + std::to_string(index);
        expected = index + 1;
    }
    return out;
}

struct BoolFlag {
    const char* shortName;
    const char* longName;
    std::function<bool(const Attribute&)> test;
};

const std::vector<BoolFlag>& boolFlags() {
    static const std::vector<BoolFlag> flags = {
        {"-k", "-keyable", [](const Attribute& a) { return a.keyable; }},
        {"-h", "-hidden", [](const Attribute& a) { return a.hidden; }},
        {"-r", "-readable", [](const Attribute& a) { return a.readable; }},
        {"-w", "-writable", [](const Attribute& a) { return a.writable; }},
        {"-c", "-connectable", [](const Attribute& a) { return a.connectable; }},
        {"-s", "-storable", [](const Attribute& a) { return a.storable; }},
        {"-i", "-internal", [](const Attribute& a) { return a.internal; }},
        {"-m", "-multi", [](const Attribute& a) { return a.array; }},
        {"-im", "-indexMatters", [](const Attribute& a) { return a.indexMatters; }},
        {"-uac", "-usedAsColor", [](const Attribute& a) { return a.usedAsColor; }},
        {"-e", "-enum", [](const Attribute& a) { return a.kind == AttributeKind::Enum; }},
        {"-msg", "-message", [](const Attribute& a) { return a.kind == AttributeKind::Message; }},
        {"-mne", "-minExists", [](const Attribute& a) { return a.minimum.has_value(); }},
        {"-mxe", "-maxExists", [](const Attribute& a) { return a.maximum.has_value(); }},
        {"-re", "-rangeExists",
         [](const Attribute& a) { return a.minimum.has_value() && a.maximum.has_value(); }},
        {"-sme", "-softMinExists", [](const Attribute& a) { return a.softMinimum.has_value(); }},
        {"-sxe", "-softMaxExists", [](const Attribute& a) { return a.softMaximum.has_value(); }},
    };
    return flags;
}

// The flags that return something other than a boolean; at most one may be given.
const char* const kValueFlags[] = {"-at", "-ln", "-sn", "-nn", "-min", "-max", "-dv",
                                   "-le", "-lc", "-lp", "-ls", "-nc",  "-smn", "-smx"};

class AttributeQueryCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-n", "-node", MSyntax::kString);
        s.addFlag("-typ", "-type", MSyntax::kString);
        s.addFlag("-ex", "-exists");
        for (const BoolFlag& f : boolFlags()) s.addFlag(f.shortName, f.longName);
        s.addFlag("-at", "-attributeType");
        s.addFlag("-ln", "-longName");
        s.addFlag("-sn", "-shortName");
        s.addFlag("-nn", "-niceName");
        s.addFlag("-min", "-minimum");
        s.addFlag("-max", "-maximum");
        s.addFlag("-smn", "-softMin");
        s.addFlag("-smx", "-softMax");
        s.addFlag("-dv", "-listDefault");
        s.addFlag("-le", "-listEnum");
        s.addFlag("-lc", "-listChildren");
        s.addFlag("-lp", "-listParent");
        s.addFlag("-ls", "-listSiblings");
        s.addFlag("-nc", "-numberOfChildren");
        s.addArg(MSyntax::kString);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        MString attrName, nodeName, typeName;
        args.getCommandArgument(0, attrName);
        const bool byNode = args.getFlagArgument("-n", 0, nodeName);
        const bool byType = args.getFlagArgument("-typ", 0, typeName);
        if (byNode == byType)
            return error(
                "attributeQuery: give either -node or -type to say whose attribute to query");
        AttributePtr attribute;
        std::string owner;
        if (byNode) {
            Node* node = findNode(nodeName.str());
            if (!node) return error("attributeQuery: No object matches name: " + nodeName.str());
            attribute = node->findAttribute(attrName.str());
            for (const auto& [alias, path] : node->aliases)
                if (!attribute && alias == attrName.str()) attribute = path.attribute;
            owner = "Node '" + uniqueNodeName(*node) + "'";
        } else {
            const NodeType* type = NodeTypeRegistry::instance().find(typeName.str());
            if (!type) return error("attributeQuery: Unknown object type: " + typeName.str());
            attribute = type->findAttribute(attrName.str());
            owner = "Node type '" + typeName.str() + "'";
        }
        if (args.isFlagSet("-ex")) {
            setResult(attribute != nullptr);
            return MS::kSuccess;
        }
        if (!attribute)
            return error("attributeQuery: " + owner + " has no attribute '" + attrName.str() + "'");
        std::vector<const char*> valueFlags;
        for (const char* f : kValueFlags)
            if (args.isFlagSet(f)) valueFlags.push_back(f);
        bool anyBool = false, all = true;
        for (const BoolFlag& f : boolFlags())
            if (args.isFlagSet(f.shortName)) {
                anyBool = true;
                all = all && f.test(*attribute);
            }
        if (valueFlags.size() + (anyBool ? 1 : 0) > 1)
            return error(
                "attributeQuery: flags that return values cannot be combined with other flags");
        if (anyBool) {
            setResult(all);
            return MS::kSuccess;
        }
        if (valueFlags.empty())
            return error("attributeQuery: give a flag saying what to query about '" +
                         attrName.str() + "'");
        return value(valueFlags.front(), *attribute);
    }

  private:
    static Node* findNode(const std::string& name) {
        MSelectionList list;
        if (!list.add(MString(name))) return nullptr;
        return nodeOf(list.items().front().node);
    }

    MStatus value(const std::string& flag, const Attribute& a) {
        if (flag == "-at") {
            setResult(MString(attributeTypeName(a)));
        } else if (flag == "-ln" || flag == "-sn" || flag == "-nn") {
            const std::string& name = flag == "-ln"   ? a.longName
                                      : flag == "-sn" ? a.shortName
                                                      : a.niceName;
            setResult(MString(name));
        } else if (flag == "-min" || flag == "-max" || flag == "-smn" || flag == "-smx") {
            const std::optional<double>& limit = flag == "-min"   ? a.minimum
                                                 : flag == "-max" ? a.maximum
                                                 : flag == "-smn" ? a.softMinimum
                                                                  : a.softMaximum;
            if (!limit)
                return error("attributeQuery: the attribute '" + a.longName + "' has no " +
                             (flag == "-min" || flag == "-smn" ? "minimum" : "maximum") + " value");
            MDoubleArray out;
            out.append(toUiUnits(a.unit, *limit));
            setResult(out);
        } else if (flag == "-dv") {
            MDoubleArray out;
            appendDefaults(a, out);
            setResult(out);
        } else if (flag == "-le") {
            if (a.kind != AttributeKind::Enum)
                return error("attributeQuery: the attribute '" + a.longName + "' is not an enum");
            MStringArray out;
            out.append(MString(enumText(a)));
            setResult(out);
        } else if (flag == "-nc") {
            setResult(static_cast<int>(a.children.size()));
        } else {
            MStringArray out;
            if (flag == "-lc") {
                for (const AttributePtr& c : a.children) out.append(MString(c->longName));
            } else if (a.parent && flag == "-lp") {
                out.append(MString(a.parent->longName));
            } else if (a.parent) {  // -ls
                for (const AttributePtr& c : a.parent->children)
                    if (c.get() != &a) out.append(MString(c->longName));
            }
            if (out.length() > 0) setResult(out);  // nothing to list returns nothing
        }
        return MS::kSuccess;
    }

    // Defaults in user-interface units: a number per numeric value, children in order.
    static void appendDefaults(const Attribute& a, MDoubleArray& out) {
        if (a.isCompound() && !a.children.empty()) {
            for (const AttributePtr& c : a.children) appendDefaults(*c, out);
            return;
        }
        const Value v = a.makeDefault();
        if (v.isScalar()) out.append(toUiUnits(a.unit, v.asDouble()));
    }
};

}  // namespace

void registerAttributeQueryCommands() {
    addBuiltin<ListAttrCommand>("listAttr");
    addBuiltin<AttributeQueryCommand>("attributeQuery");
}

}  // namespace kthost
