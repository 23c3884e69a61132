// addAttr: attributes added to one node. A compound (-at compound with -numberOfChildren,
// or a numeric compound such as double3) joins the node when its last child (-parent) is
// added, as the package does; until then a numeric compound stands as a plain tuple.
// -query and -edit read and change an added attribute's settings; a locked node refuses
// new attributes and edits. Every change undoes.
#include "command/builtins/Builtins.h"

#include "dg/AttributeAccess.h"
#include "dg/GraphEdit.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"

#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MStringArray.h>

#include <map>
#include <memory>
#include <optional>

namespace kthost {

MFnNumericData::Type numericDataType(ValueType type);

namespace {

const std::pair<const char*, MFnNumericData::Type> kNumericTypes[] = {
    {"double", MFnNumericData::kDouble}, {"float", MFnNumericData::kFloat},
    {"long", MFnNumericData::kLong},     {"short", MFnNumericData::kShort},
    {"byte", MFnNumericData::kByte},     {"char", MFnNumericData::kChar},
    {"bool", MFnNumericData::kBoolean},  {"double2", MFnNumericData::k2Double},
    {"double3", MFnNumericData::k3Double}, {"float2", MFnNumericData::k2Float},
    {"float3", MFnNumericData::k3Float}, {"long2", MFnNumericData::k2Long},
    {"long3", MFnNumericData::k3Long},   {"short2", MFnNumericData::k2Short},
    {"short3", MFnNumericData::k3Short}};

const std::pair<const char*, MFnData::Type> kDataTypes[] = {
    {"string", MFnData::kString},           {"matrix", MFnData::kMatrix},
    {"doubleArray", MFnData::kDoubleArray}, {"Int32Array", MFnData::kIntArray},
    {"stringArray", MFnData::kStringArray}, {"pointArray", MFnData::kPointArray},
    {"vectorArray", MFnData::kVectorArray}, {"mesh", MFnData::kMesh}};

// Children a numeric compound type takes: double3 has three; 0 for other types.
unsigned int numericChildren(const std::string& type) {
    if (type.size() < 2 || (type.back() != '2' && type.back() != '3')) return 0;
    return static_cast<unsigned int>(type.back() - '0');
}

// The settings flags give, to apply to a new attribute or change on an existing one.
struct Settings {
    std::optional<double> minimum, maximum, softMinimum, softMaximum, defaultValue;
    std::optional<bool> keyable, hidden, cachedInternally, internalSet, indexMatters;
    std::optional<std::string> niceName, enumNames;
    bool multi = false;

    static Settings of(const MArgDatabase& args) {
        Settings s;
        auto number = [&](const char* flag, std::optional<double>& into) {
            double d;
            if (args.getFlagArgument(flag, 0, d)) into = d;
        };
        auto boolean = [&](const char* flag, std::optional<bool>& into) {
            bool b;
            if (args.getFlagArgument(flag, 0, b)) into = b;
        };
        number("-min", s.minimum);
        number("-max", s.maximum);
        number("-smn", s.softMinimum);
        number("-smx", s.softMaximum);
        number("-dv", s.defaultValue);
        boolean("-k", s.keyable);
        boolean("-h", s.hidden);
        boolean("-ci", s.cachedInternally);
        boolean("-is", s.internalSet);
        boolean("-im", s.indexMatters);
        MString text;
        if (args.getFlagArgument("-nn", 0, text)) s.niceName = text.str();
        if (args.getFlagArgument("-en", 0, text)) s.enumNames = text.str();
        s.multi = args.isFlagSet("-m");
        return s;
    }

    void applyTo(Attribute& a) const {
        if (minimum) a.minimum = *minimum;
        if (maximum) a.maximum = *maximum;
        if (softMinimum) a.softMinimum = *softMinimum;
        if (softMaximum) a.softMaximum = *softMaximum;
        if (defaultValue && (a.defaultValue.isScalar() || a.defaultValue.isTuple())) {
            if (a.defaultValue.isScalar()) a.defaultValue.setDouble(*defaultValue);
            else
                for (int i = 0; i < a.defaultValue.tupleSize(); ++i) a.defaultValue.setComponent(i, *defaultValue);
        }
        if (keyable) a.keyable = *keyable;
        if (hidden) a.hidden = *hidden;
        if (cachedInternally) a.internal = a.internal || *cachedInternally;
        if (internalSet) a.internal = *internalSet;
        if (indexMatters) a.indexMatters = *indexMatters;
        if (niceName) a.niceName = *niceName;
        if (enumNames) a.enumFields = enumFields(*enumNames);
        if (multi) a.array = true;
    }

    // "a:b=5:c": fields counting on from the last number given.
    static std::vector<std::pair<std::string, short>> enumFields(const std::string& text) {
        std::vector<std::pair<std::string, short>> out;
        MStringArray parts;
        MString(text).split(':', parts);
        short index = 0;
        for (const MString& part : parts) {
            const int eq = part.index('=');
            if (eq > 0) {
                index = static_cast<short>(part.substring(eq + 1, part.length() - 1).asInt());
                out.emplace_back(part.substring(0, eq - 1).str(), index++);
            } else {
                out.emplace_back(part.str(), index++);
            }
        }
        return out;
    }
};

// A compound waiting for its children.
struct PendingParent {
    std::weak_ptr<Node> node;  // a key's address may be reused once its node is gone
    std::string type;  // "compound", "double3", ...
    MString longName, shortName;
    unsigned int expected = 0;
    Settings settings;
    std::vector<MObject> children;
    AttributePtr placeholder;  // the tuple a numeric compound is until complete
};

using PendingKey = std::pair<const Node*, std::string>;
std::map<PendingKey, std::shared_ptr<PendingParent>>& pendingParents() {
    static std::map<PendingKey, std::shared_ptr<PendingParent>> pending;
    return pending;
}

MObject makeLeaf(const std::string& at, const std::string& dt, const MString& ln,
                 const MString& sn, double dv, std::string& why) {
    MStatus status;
    if (!dt.empty()) {
        for (const auto& [name, type] : kDataTypes)
            if (dt == name) return MFnTypedAttribute().create(ln, sn, type, &status);
        why = "the data type '" + dt + "' is not supported";
        return MObject();
    }
    if (at == "message") return MFnMessageAttribute().create(ln, sn, &status);
    if (at == "enum") return MFnEnumAttribute().create(ln, sn, static_cast<short>(dv), &status);
    if (at == "matrix") return MFnMatrixAttribute().create(ln, sn, MFnMatrixAttribute::kDouble, &status);
    if (at == "doubleLinear" || at == "doubleAngle" || at == "time") {
        const auto unit = at == "doubleLinear"  ? MFnUnitAttribute::kDistance
                          : at == "doubleAngle" ? MFnUnitAttribute::kAngle
                                                : MFnUnitAttribute::kTime;
        return MFnUnitAttribute().create(ln, sn, unit, dv, &status);
    }
    for (const auto& [name, type] : kNumericTypes)
        if (at == name) return MFnNumericAttribute().create(ln, sn, type, dv, &status);
    why = "the attribute type '" + at + "' is not supported";
    return MObject();
}

// The attribute a query or edit names: "node.attr", or the node with -ln / -sn.
AttributePtr namedAttribute(const MArgDatabase& args, Node*& node, std::string& why) {
    MStringArray objects;
    args.getObjects(objects);
    if (objects.length() != 1) {
        why = "name one attribute (node.attr, or the node with -ln)";
        return nullptr;
    }
    const std::string text = objects[0].str();
    if (text.find('.') != std::string::npos) {
        ParsedPlug p = parsePlug(text, why);
        node = p.node;
        return p.node ? p.path.attribute : nullptr;
    }
    node = Graph::instance().findNode(text);
    MString name;
    if (!args.getFlagArgument("-ln", 0, name)) args.getFlagArgument("-sn", 0, name);
    AttributePtr a = node ? node->findAttribute(name.str()) : nullptr;
    if (!a) why = "no attribute '" + name.str() + "' on '" + text + "'";
    return a;
}

class AddAttrCommand : public EditCommand<GraphEdit> {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.enableEdit();
        s.addFlag("-ln", "-longName", MSyntax::kString);
        s.addFlag("-sn", "-shortName", MSyntax::kString);
        s.addFlag("-nn", "-niceName", MSyntax::kString);
        s.addFlag("-at", "-attributeType", MSyntax::kString);
        s.addFlag("-dt", "-dataType", MSyntax::kString);
        s.addFlag("-dv", "-defaultValue", MSyntax::kDouble);
        s.addFlag("-min", "-minValue", MSyntax::kDouble);
        s.addFlag("-max", "-maxValue", MSyntax::kDouble);
        s.addFlag("-smn", "-softMinValue", MSyntax::kDouble);
        s.addFlag("-smx", "-softMaxValue", MSyntax::kDouble);
        s.addFlag("-en", "-enumName", MSyntax::kString);
        s.addFlag("-k", "-keyable", MSyntax::kBoolean);
        s.addFlag("-h", "-hidden", MSyntax::kBoolean);
        s.addFlag("-ci", "-cachedInternally", MSyntax::kBoolean);
        s.addFlag("-is", "-internalSet", MSyntax::kBoolean);
        s.addFlag("-m", "-multi");
        s.addFlag("-im", "-indexMatters", MSyntax::kBoolean);
        s.addFlag("-p", "-parent", MSyntax::kString);
        s.addFlag("-nc", "-numberOfChildren", MSyntax::kUnsigned);
        s.addFlag("-ex", "-exists");
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }
    bool isUndoable() const override { return m_undoable; }
    MStatus run(const MArgDatabase& args) override {
        if (args.isQuery()) return query(args);
        if (args.isEdit()) return edit(args);
        return create(args);
    }
private:
    MStatus query(const MArgDatabase& args) {
        m_undoable = false;
        Node* node = nullptr;
        std::string why;
        if (args.isFlagSet("-ex")) {
            AttributePtr a = namedAttribute(args, node, why);
            setResult(a != nullptr);
            return MS::kSuccess;
        }
        AttributePtr a = namedAttribute(args, node, why);
        if (!a) return error("addAttr: " + why);
        const Attribute& at = *a;
        if (args.isFlagSet("-ln")) setResult(MString(at.longName));
        else if (args.isFlagSet("-sn")) setResult(MString(at.shortName));
        else if (args.isFlagSet("-nn")) setResult(MString(at.niceName));
        else if (args.isFlagSet("-at")) setResult(MString(typeName(at)));
        else if (args.isFlagSet("-dt")) {
            MStringArray out;
            for (const auto& [name, type] : kDataTypes)
                if (at.kind == AttributeKind::Typed && at.dataType == type) out.append(MString(name));
            setResult(out);
        } else if (args.isFlagSet("-dv")) setResult(at.defaultValue.isScalar() ? at.defaultValue.asDouble() : 0.0);
        else if (args.isFlagSet("-min")) setResult(at.minimum.value_or(0.0));
        else if (args.isFlagSet("-max")) setResult(at.maximum.value_or(0.0));
        else if (args.isFlagSet("-smn")) setResult(at.softMinimum.value_or(0.0));
        else if (args.isFlagSet("-smx")) setResult(at.softMaximum.value_or(0.0));
        else if (args.isFlagSet("-k")) setResult(at.keyable);
        else if (args.isFlagSet("-h")) setResult(at.hidden);
        else if (args.isFlagSet("-m")) setResult(at.array);
        else if (args.isFlagSet("-im")) setResult(at.indexMatters);
        else if (args.isFlagSet("-ci") || args.isFlagSet("-is")) setResult(at.internal);
        else if (args.isFlagSet("-nc")) setResult(static_cast<int>(at.children.size()));
        else if (args.isFlagSet("-p")) setResult(MString(at.parent ? at.parent->longName : ""));
        else if (args.isFlagSet("-en")) {
            std::string text;
            for (const auto& [name, value] : at.enumFields)
                text += (text.empty() ? "" : ":") + name + "=" + std::to_string(value);
            setResult(MString(text));
        } else
            return error("addAttr: name the setting to query");
        return MS::kSuccess;
    }

    static std::string typeName(const Attribute& a) {
        switch (a.kind) {
            case AttributeKind::Message: return "message";
            case AttributeKind::Compound:
                if (!Value(a.valueType).isTuple() || a.children.empty()) return "compound";
                return typeName(*a.children[0]) + std::to_string(a.children.size());
            case AttributeKind::Typed: return "typed";
            case AttributeKind::Matrix: return "matrix";
            case AttributeKind::Enum: return "enum";
            default: break;
        }
        if (a.unit == UnitKind::Distance) return "doubleLinear";
        if (a.unit == UnitKind::Angle) return "doubleAngle";
        if (a.unit == UnitKind::Time) return "time";
        for (const auto& [name, type] : kNumericTypes)
            if (type == numericDataType(a.valueType)) return name;
        return "double";
    }

    MStatus edit(const MArgDatabase& args) {
        Node* node = nullptr;
        std::string why;
        AttributePtr a = namedAttribute(args, node, why);
        if (!a) return error("addAttr: " + why);
        if (node->locked) return error(lockedError("addAttr", *node));
        if (!node->isDynamic(*a))
            return error("addAttr: '" + a->longName + "' is not an added attribute and cannot be edited");
        // Copies of the whole description: an edit changes settings only.
        const Attribute before = *a;
        Settings::of(args).applyTo(*a);
        const Attribute after = *a;
        m_edit.record([a, before] { *a = before; }, [a, after] { *a = after; });
        return MS::kSuccess;
    }

    MStatus create(const MArgDatabase& args) {
        MStringArray objects;
        args.getObjects(objects);
        MSelectionList list;
        if (objects.length() == 0) MGlobal::getActiveSelectionList(list);
        for (const MString& o : objects)
            if (!list.add(o)) return error("addAttr: No object matches name: " + o.str());
        if (list.length() != 1) return error("addAttr: name exactly one node");
        MObject nodeObject;
        list.getDependNode(0, nodeObject);
        Node* node = nodeOf(nodeObject);
        if (!node) return error("addAttr: name exactly one node");
        if (node->locked) return error(lockedError("addAttr", *node));
        MString longName, shortName, at, dt, parent;
        if (!args.getFlagArgument("-ln", 0, longName)) return error("addAttr: a long name (-ln) is required");
        args.getFlagArgument("-sn", 0, shortName);
        args.getFlagArgument("-at", 0, at);
        args.getFlagArgument("-dt", 0, dt);
        if (at.isEmpty() && dt.isEmpty()) at = "double";
        auto waiting = pendingParents().find({node, longName.str()});
        if (node->findAttribute(longName.str()) ||
            (waiting != pendingParents().end() && waiting->second->node.lock().get() == node))
            return error("addAttr: the node '" + node->name() + "' already has an attribute named '" +
                         longName.str() + "'");
        const Settings settings = Settings::of(args);
        unsigned int count = 0;
        args.getFlagArgument("-nc", 0, count);
        if (at == "compound" || (numericChildren(at.str()) && args.isFlagSet("-nc")) ||
            (numericChildren(at.str()) && !args.isFlagSet("-p")))
            return declareParent(*node, at.str(), longName, shortName,
                                 at == "compound" ? count : numericChildren(at.str()), settings);
        std::string why;
        MObject attr = makeLeaf(at.str(), dt.str(), longName, shortName,
                                settings.defaultValue.value_or(0.0), why);
        if (attr.isNull()) return error("addAttr: " + why);
        settings.applyTo(*attributeOf(attr));
        if (args.getFlagArgument("-p", 0, parent)) return addChild(*node, parent.str(), attr);
        return addToNode(*node, sharedAs<Attribute>(attr));
    }

    MStatus addToNode(Node& node, const AttributePtr& attribute) {
        if (!node.addDynamicAttribute(attribute))
            return error("addAttr: the node '" + node.name() + "' already has an attribute named '" +
                         attribute->longName + "'");
        NodePtr shared = Graph::instance().sharedNode(node);
        m_edit.record([shared, attribute] { shared->removeDynamicAttribute(*attribute); },
                      [shared, attribute] { shared->restoreDynamicAttribute(attribute); });
        return MS::kSuccess;
    }

    // A numeric compound stands as a tuple at once; a compound waits unseen.
    MStatus declareParent(Node& node, const std::string& type, const MString& ln,
                          const MString& sn, unsigned int expected, const Settings& settings) {
        if (expected == 0) return error("addAttr: a compound needs -numberOfChildren");
        auto pending = std::make_shared<PendingParent>();
        pending->node = Graph::instance().sharedNode(node);
        pending->type = type;
        pending->longName = ln;
        pending->shortName = sn;
        pending->expected = expected;
        pending->settings = settings;
        if (type != "compound") {
            std::string why;
            MObject tuple = makeLeaf(type, "", ln, sn, settings.defaultValue.value_or(0.0), why);
            settings.applyTo(*attributeOf(tuple));
            pending->placeholder = sharedAs<Attribute>(tuple);
            if (!addToNode(node, pending->placeholder)) return MS::kFailure;
        }
        const PendingKey key{&node, ln.str()};
        pendingParents()[key] = pending;
        m_edit.record([key] { pendingParents().erase(key); },
                      [key, pending] { pendingParents()[key] = pending; });
        return MS::kSuccess;
    }

    MStatus addChild(Node& node, const std::string& parentName, const MObject& child) {
        auto it = pendingParents().find({&node, parentName});
        if (it == pendingParents().end() || it->second->node.lock().get() != &node)
            return error("addAttr: '" + parentName + "' is not a compound waiting for children on '" +
                         node.name() + "'");
        std::shared_ptr<PendingParent> pending = it->second;
        if (pending->type != "compound" && attributeOf(child)->kind != AttributeKind::Numeric)
            return error("addAttr: the children of '" + parentName + "' must be numeric");
        pending->children.push_back(child);
        m_edit.record([pending] { pending->children.pop_back(); },
                      [pending, child] { pending->children.push_back(child); });
        if (pending->children.size() < pending->expected) return MS::kSuccess;
        return completeParent(node, pending);
    }

    MStatus completeParent(Node& node, const std::shared_ptr<PendingParent>& pending) {
        MStatus status;
        MObject parent;
        const std::vector<MObject>& c = pending->children;
        if (pending->type == "compound") {
            MFnCompoundAttribute fn;
            parent = fn.create(pending->longName, pending->shortName, &status);
            for (const MObject& child : c) fn.addChild(child);
        } else {
            parent = MFnNumericAttribute().create(pending->longName, pending->shortName, c[0], c[1],
                                                  c.size() > 2 ? c[2] : MObject::kNullObj, &status);
        }
        if (parent.isNull()) return error("addAttr: the compound '" + pending->longName.str() + "' could not be made");
        pending->settings.applyTo(*attributeOf(parent));
        const PendingKey key{&node, pending->longName.str()};
        NodePtr shared = Graph::instance().sharedNode(node);
        if (AttributePtr placeholder = pending->placeholder) {
            shared->removeDynamicAttribute(*placeholder);
            m_edit.record([shared, placeholder] { shared->restoreDynamicAttribute(placeholder); },
                          [shared, placeholder] { shared->removeDynamicAttribute(*placeholder); });
        }
        pendingParents().erase(key);
        m_edit.record([key, pending] { pendingParents()[key] = pending; },
                      [key] { pendingParents().erase(key); });
        return addToNode(node, sharedAs<Attribute>(parent));
    }

    bool m_undoable = true;
};

}  // namespace

void registerDynamicAttributeCommands() { addBuiltin<AddAttrCommand>("addAttr"); }

}  // namespace kthost
