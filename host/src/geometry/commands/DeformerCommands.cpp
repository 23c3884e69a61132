// deformer and sets.
#include "geometry/commands/GeometryCommands.h"

#include "dag/DagTypes.h"
#include "dg/PlugAccess.h"
#include "geometry/Component.h"
#include "geometry/ComponentNames.h"
#include "geometry/DeleteComponentNode.h"
#include "geometry/GeometryFilter.h"
#include "geometry/MeshShape.h"
#include "geometry/ObjectSet.h"

#include <maya/MPxGeometryFilter.h>
#include <maya/MStringArray.h>

namespace kthost {

namespace {

using M = MeshShapeAttributes;

// A geometry the deformer is put on: its shape and the points named (none: all of them).
struct Deformed {
    DagChain shapePath;
    MObject component;
};

bool gatherDeformed(const MSelectionList& list, std::vector<Deformed>& out, std::string& error) {
    MStringArray names;
    list.getSelectionStrings(names);
    for (unsigned int k = 0; k < list.length(); ++k) {
        const MSelectionList::Item& item = list.items()[k];
        Deformed d;
        if (!meshShapePath(item, d.shapePath)) {
            error = "deformer: '" + names[k].str() + "' is not a deformable object.";
            return false;
        }
        // A copy: the points of several items may be merged into it.
        if (IndexedComponent* c = componentOf(item.component))
            d.component = makeComponent(c->apiType(), c->elements());
        auto same = std::find_if(out.begin(), out.end(), [&](const Deformed& e) {
            return e.shapePath.back() == d.shapePath.back();
        });
        if (same == out.end()) {
            out.push_back(d);
        } else if (!same->component.isNull()) {
            // Points named twice or more deform once; a whole shape covers any of its parts.
            if (d.component.isNull())
                same->component = MObject();
            else
                for (int i : componentOf(d.component)->elements())
                    componentOf(same->component)->add(i);
        }
    }
    return true;
}

Value boolValue(bool on) {
    Value v(ValueType::Bool);
    v.setDouble(on ? 1.0 : 0.0);
    return v;
}

class DeformerCommand : public GeometryCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-typ", "-type", MSyntax::kString);
        s.addFlag("-n", "-name", MSyntax::kString);
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        MString typeName, name;
        if (!args.isFlagSet("-typ"))
            return error("deformer: Use -type to say which deformer to create.");
        args.getFlagArgument("-typ", 0, typeName);
        if (args.isFlagSet("-n")) args.getFlagArgument("-n", 0, name);
        const NodeType* type = NodeTypeRegistry::instance().find(typeName.str());
        if (!type || type->abstract || !type->isA(kGeometryFilterTypeName))
            return error("deformer: '" + typeName.str() + "' is not a deformer type.");
        MSelectionList list;
        if (!args.getObjects(list)) return MS::kFailure;
        std::vector<Deformed> geometries;
        std::string why;
        if (!gatherDeformed(list, geometries, why)) return error(why);
        if (geometries.empty()) return error("deformer: Select or name the geometry to deform.");

        NodePtr deformer = m_edit.createNode(type->name, name.str(), nullptr, why);
        if (!deformer) return fail("deformer: " + why);
        NodePtr set = m_edit.createNode(kObjectSetTypeName, deformer->name() + "Set", nullptr, why);
        if (!set || !m_edit.connect(*deformer, attributePath(MPxNode::message), *set,
                                    attributePath(ObjectSetAttributes::usedBy, {0}), why))
            return fail("deformer: " + why);
        for (size_t i = 0; i < geometries.size(); ++i)
            if (!insert(*deformer, static_cast<int>(i), geometries[i], why))
                return fail("deformer: " + why);
        changeSetMembers(m_edit, *set, [&] {
            for (const Deformed& d : geometries)
                addSetMember(*set, *d.shapePath.back(), d.component);
        });
        MStringArray result;
        result.append(MString(deformer->name()));
        setResult(result);
        return MS::kSuccess;
    }

  private:
    // True when what arrives comes through a deformer, perhaps with deletes after it: the
    // shape's original is upstream already.
    static bool deformedUpstream(const Connection& feeding) {
        const Connection* c = &feeding;
        for (int depth = 0; c && depth < 256; ++depth) {
            if (isGeometryFilter(*c->source)) return true;
            if (!isDeleteComponentNode(*c->source)) return false;
            c = Graph::instance().incomingTo(*c->source, attributePath(DeleteComponentAttributes::inputGeometry));
        }
        return false;
    }

    // Puts the deformer between the shape and what fed it: the original geometry stays
    // upstream in an intermediate shape, unless another deformer already feeds the shape
    // (through deletes too), in which case this one goes after it.
    bool insert(Node& deformer, int index, const Deformed& d, std::string& why) {
        Graph& graph = Graph::instance();
        Node& shape = *d.shapePath.back();
        const PlugPath inMesh = attributePath(M::inMesh);
        Connection* feeding = graph.incomingTo(shape, inMesh);
        const PlugPath input = attributePath(MPxGeometryFilter::inputGeom, {index});
        if (feeding && deformedUpstream(*feeding)) {
            const Connection was = *feeding;
            m_edit.disconnectInput(shape, inMesh);
            if (!m_edit.connect(*was.source, was.sourcePath, deformer, input, why)) return false;
        } else {
            NodePtr orig = original(shape, d.shapePath, why);
            if (!orig ||
                !m_edit.connect(*orig, attributePath(M::worldMesh, {0}), deformer, input, why))
                return false;
        }
        NodePtr group = m_edit.createNode(kGroupIdTypeName, "groupId#", nullptr, why);
        if (!group) return false;
        Value id(ValueType::Int);
        id.setDouble(unusedGroupId());
        m_edit.setValue(*group, attributePath(GroupIdAttributes::groupId), id);
        return m_edit.connect(*group, attributePath(GroupIdAttributes::groupId), deformer,
                              attributePath(MPxGeometryFilter::groupId, {index}), why) &&
               m_edit.connect(deformer, attributePath(MPxGeometryFilter::outputGeom, {index}),
                              shape, inMesh, why);
    }

    // The intermediate shape that keeps what the shape showed: its history moves there with
    // its tweaks, or its own geometry is baked into it.
    NodePtr original(Node& shape, const DagChain& shapePath, std::string& why) {
        Graph& graph = Graph::instance();
        Node* transform = shapePath.size() > 1 ? shapePath[shapePath.size() - 2].get() : nullptr;
        NodePtr orig = m_edit.createNode(kMeshTypeName, shape.name() + "Orig", transform, why);
        if (!orig) return nullptr;
        m_edit.setValue(*orig, attributePath(DagAttributes::intermediateObject), boolValue(true));
        const PlugPath inMesh = attributePath(M::inMesh), pnts = attributePath(M::pnts);
        if (Connection* history = graph.incomingTo(shape, inMesh)) {
            const Connection was = *history;
            m_edit.disconnectInput(shape, inMesh);
            if (!m_edit.connect(*was.source, was.sourcePath, *orig, inMesh, why)) return nullptr;
            m_edit.setSlot(*orig, pnts, *graph.storedSlot(shape, pnts));
        } else {
            Value own(ValueType::Data);
            own.setData(shapeMesh(shape));
            m_edit.setValue(*orig, attributePath(M::cachedInMesh), own);
        }
        m_edit.setSlot(shape, pnts, *makeSlot(*pnts.attribute, true));
        return orig;
    }
};

// The names of a set's members, one per component range.
MStringArray memberNames(Node& set) {
    MStringArray names;
    const MSelectionList members = memberList(set, false);
    for (const MSelectionList::Item& item : members.items()) {
        const std::vector<std::string> parts = componentItemNames(item);
        if (!parts.empty()) {
            for (const std::string& p : parts) names.append(MString(p));
            continue;
        }
        MSelectionList one;
        one.append(item, false);
        MStringArray name;
        one.getSelectionStrings(name);
        if (name.length()) names.append(name[0]);
    }
    return names;
}

// A member as sets takes it: the node an item names, with the item's component.
Node* memberNode(const MSelectionList::Item& item) {
    return nodeOf(item.node);
}

class SetsCommand : public GeometryCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-n", "-name", MSyntax::kString);
        s.addFlag("-em", "-empty");
        s.addFlag("-add", "-addElement", MSyntax::kString);
        s.addFlag("-in", "-include", MSyntax::kString);
        s.addFlag("-fe", "-forceElement", MSyntax::kString);
        s.addFlag("-rm", "-remove", MSyntax::kString);
        s.addFlag("-cl", "-clear", MSyntax::kString);
        s.addFlag("-im", "-isMember", MSyntax::kString);
        s.addFlag("-t", "-text", MSyntax::kString);
        s.setObjectType(MSyntax::kSelectionList);
        s.enableQuery(true);
        s.enableEdit(true);
        return s;
    }

    // Only the forms that change a set enter the undo queue.
    bool isUndoable() const override { return m_changes; }

    MStatus run(const MArgDatabase& args) override {
        if (args.isQuery()) return query(args);
        if (args.isFlagSet("-im")) return isMember(args);
        m_changes = true;
        for (const char* flag : {"-add", "-in", "-fe"})
            if (args.isFlagSet(flag)) return edit(args, flag, true);
        if (args.isFlagSet("-rm")) return edit(args, "-rm", false);
        if (args.isFlagSet("-cl")) return clear(args);
        return create(args);
    }

  private:
    // The set a flag names; null after reporting when it names none.
    Node* setNamed(const MArgDatabase& args, const char* flag) {
        MString name;
        args.getFlagArgument(flag, 0, name);
        Node* node = Graph::instance().findNode(name.str());
        if (!node || !isObjectSet(*node)) {
            error("sets: '" + name.str() + "' is not a set.");
            return nullptr;
        }
        return node;
    }

    // The objects named, or the selection when none are.
    bool objects(const MArgDatabase& args, MSelectionList& list) {
        if (!args.getObjects(list)) return false;
        MStringArray named;
        args.getObjects(named);
        if (named.length() == 0) MGlobal::getActiveSelectionList(list);
        return true;
    }

    MStatus create(const MArgDatabase& args) {
        MString name;
        if (args.isFlagSet("-n")) args.getFlagArgument("-n", 0, name);
        MSelectionList list;
        if (!args.isFlagSet("-em") && !objects(args, list)) return MS::kFailure;
        std::string why;
        NodePtr set = m_edit.createNode(kObjectSetTypeName, name.isEmpty() ? "set#" : name.str(),
                                        nullptr, why);
        if (!set) return fail("sets: " + why);
        changeSetMembers(m_edit, *set, [&] {
            for (const MSelectionList::Item& item : list.items())
                if (Node* n = memberNode(item)) addSetMember(*set, *n, item.component);
        });
        setResult(MString(set->name()));
        return MS::kSuccess;
    }

    MStatus edit(const MArgDatabase& args, const char* flag, bool add) {
        Node* set = setNamed(args, flag);
        MSelectionList list;
        if (!set || !objects(args, list)) return MS::kFailure;
        changeSetMembers(m_edit, *set, [&] {
            for (const MSelectionList::Item& item : list.items())
                if (Node* n = memberNode(item)) {
                    if (add)
                        addSetMember(*set, *n, item.component);
                    else
                        removeSetMember(*set, *n, item.component);
                }
        });
        return MS::kSuccess;
    }

    MStatus clear(const MArgDatabase& args) {
        Node* set = setNamed(args, "-cl");
        if (!set) return MS::kFailure;
        changeSetMembers(m_edit, *set, [&] { setSetMembers(*set, {}); });
        return MS::kSuccess;
    }

    MStatus isMember(const MArgDatabase& args) {
        Node* set = setNamed(args, "-im");
        MSelectionList list;
        if (!set || !objects(args, list)) return MS::kFailure;
        bool all = list.length() > 0;
        for (const MSelectionList::Item& item : list.items())
            all = all && memberNode(item) && isSetMember(*set, *memberNode(item), item.component);
        setResult(all);
        return MS::kSuccess;
    }

    MStatus query(const MArgDatabase& args) {
        MStringArray named;
        args.getObjects(named);
        if (named.length() != 1) return error("sets: Name one set to query.");
        Node* set = Graph::instance().findNode(named[0].str());
        if (!set || !isObjectSet(*set))
            return error("sets: '" + named[0].str() + "' is not a set.");
        setResult(memberNames(*set));
        return MS::kSuccess;
    }

    bool m_changes = false;
};

}  // namespace

void registerDeformerCommands() {
    addBuiltin<DeformerCommand>("deformer");
    addBuiltin<SetsCommand>("sets");
}

}  // namespace kthost
