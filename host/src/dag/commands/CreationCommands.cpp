// createNode and delete as the DAG needs them, spaceLocator.
#include "dag/commands/DagCommands.h"

#include "dag/DagTypes.h"
#include "dag/TransformAccess.h"
#include "dg/PlugAccess.h"

#include <maya/MPoint.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <set>

namespace kthost {

namespace {

MSelectionList selectionOf(Node& node) {
    MSelectionList list;
    list.add(MString(node.name()));
    return list;
}

const NodeType& typeNamed(const char* name) {
    return *NodeTypeRegistry::instance().find(name);
}

// Nodes of DAG types hang under a parent; a shape made without one gets its own transform,
// as the package does ("createNode locator" makes transform1|locator1). Other types are the
// graph layer's.
class DagCreateNodeCommand : public DagCommand {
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

    MStatus doIt(const MArgList& argList) override {
        MStatus status;
        MArgDatabase args(syntax(), argList, &status);
        if (!status) return status;
        MString typeName;
        args.getCommandArgument(0, typeName);
        const NodeType* type = NodeTypeRegistry::instance().find(typeName.str());
        if (!type || !type->dag || type->abstract) return handOver("createNode", argList);
        return create(*type, args);
    }

  private:
    MStatus create(const NodeType& type, const MArgDatabase& args) {
        MString name, parentName;
        args.getFlagArgument("-n", 0, name);
        Node* parent = nullptr;
        if (args.getFlagArgument("-p", 0, parentName)) {
            MSelectionList named;
            if (!named.add(parentName))
                return error("createNode: No object matches name: " + parentName.str());
            parent = nodeOf(named.items().front().node);
            if (!isDagNode(*parent) || isShapeNode(*parent))
                return error("createNode: '" + parentName.str() +
                             "' cannot be the parent of a DAG node");
        }
        if (!name.isEmpty() && !Graph::isValidName(name.str()))
            return error("createNode: '" + name.str() + "' is not a valid node name");
        std::string why;
        if (type.shape && !parent) {
            NodePtr transform = m_edit.createNode(typeNamed("transform"), "", nullptr, why);
            if (!transform) return fail("createNode: " + why);
            parent = transform.get();
        }
        NodePtr node = m_edit.createNode(type, name.str(), parent, why);
        if (!node) return fail("createNode: " + why);
        if (!args.isFlagSet("-ss")) m_edit.select(selectionOf(*node));
        setResult(MString(node->name()));
        return MS::kSuccess;
    }
};

// A DAG node goes with everything below it that hangs nowhere else; the graph layer's
// delete then removes the whole list, children before parents, so its undo puts them back
// parents first.
class DagDeleteCommand : public DagCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus doIt(const MArgList& argList) override {
        MStatus status;
        MArgDatabase args(syntax(), argList, &status);
        if (!status) return status;
        MSelectionList list;
        if (!args.getObjects(list)) return MS::kFailure;
        std::vector<Node*> named;
        for (const MSelectionList::Item& item : list.items()) {
            Node* node = nodeOf(item.node);
            if (!node) continue;
            if (isWorld(*node)) return error("delete: the world cannot be deleted");
            if (std::find(named.begin(), named.end(), node) == named.end()) named.push_back(node);
        }
        if (named.empty()) return handOver("delete", argList);
        MArgList expanded;
        for (Node* node : deletionOrder(named))
            expanded.append({MArgList::Arg::String, 0.0, node->name()});
        return handOver("delete", expanded);
    }

  private:
    static std::vector<Node*> deletionOrder(const std::vector<Node*>& named) {
        std::set<Node*> doomed(named.begin(), named.end());
        for (bool grew = true; grew;) {
            grew = false;
            for (Node* n : std::vector<Node*>(doomed.begin(), doomed.end()))
                for (Node* child : dagChildren(*n)) {
                    const std::vector<Node*> parents = dagParents(*child);
                    if (!doomed.count(child) &&
                        std::all_of(parents.begin(), parents.end(),
                                    [&](Node* p) { return doomed.count(p) > 0; })) {
                        doomed.insert(child);
                        grew = true;
                    }
                }
        }
        std::vector<Node*> order;
        std::set<Node*> placed;
        for (Node* n : named) placeAfterChildren(*n, doomed, placed, order);
        return order;
    }

    static void placeAfterChildren(Node& node, const std::set<Node*>& doomed,
                                   std::set<Node*>& placed, std::vector<Node*>& order) {
        if (placed.count(&node)) return;
        placed.insert(&node);
        for (Node* child : dagChildren(node))
            if (doomed.count(child)) placeAfterChildren(*child, doomed, placed, order);
        order.push_back(&node);
    }
};

class SpaceLocatorCommand : public DagCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-n", "-name", MSyntax::kString);
        s.addFlag("-p", "-position", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        MString name("locator#");
        args.getFlagArgument("-n", 0, name);
        if (!Graph::isValidName(name.str()))
            return error("spaceLocator: '" + name.str() + "' is not a valid node name");
        std::string why;
        NodePtr transform = m_edit.createNode(typeNamed("transform"), name.str(), nullptr, why);
        if (!transform) return fail("spaceLocator: " + why);
        NodePtr shape = m_edit.createNode(typeNamed("locator"), shapeNameFor(transform->name()),
                                          transform.get(), why);
        if (!shape) return fail("spaceLocator: " + why);
        const MObject* axes[] = {&LocatorAttributes::localPositionX,
                                 &LocatorAttributes::localPositionY,
                                 &LocatorAttributes::localPositionZ};
        for (unsigned int i = 0; i < 3 && args.isFlagSet("-p"); ++i)
            m_edit.setValue(*shape, *axes[i], distanceIn(args.flagArgumentDouble("-p", i)), why);
        m_edit.select(selectionOf(*transform));
        MStringArray result;
        result.append(MString(transform->name()));
        setResult(result);
        return MS::kSuccess;
    }
};

}  // namespace

void registerCreationCommands() {
    addBuiltin<DagCreateNodeCommand>("createNode");
    addBuiltin<DagDeleteCommand>("delete");
    addBuiltin<SpaceLocatorCommand>("spaceLocator");
}

}  // namespace kthost
