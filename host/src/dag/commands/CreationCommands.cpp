// createNode, delete and rename as the DAG needs them, spaceLocator.
#include "dag/commands/DagCommands.h"

#include "dag/DagTypes.h"
#include "dag/Deletion.h"
#include "dag/ShapeHistory.h"
#include "dag/TransformAccess.h"
#include "dg/ActiveSelection.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"

#include <maya/MPoint.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <set>
#include <cctype>

namespace kthost {

namespace {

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
        if (!args.isFlagSet("-ss")) m_edit.select(selectionOf({node.get()}));
        setResult(MString(node->name()));
        return MS::kSuccess;
    }
};

// A node goes with what goes along with it (see Deletion.h); the graph layer's delete then
// removes the whole list in order, and its undo puts it back in reverse.
class DagDeleteCommand : public DagCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-ch", "-constructionHistory");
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
        std::set<Node*> seen;
        for (const MSelectionList::Item& item : list.items()) {
            Node* node = nodeOf(item.node);
            if (!node) continue;
            if (isWorld(*node)) return error("delete: the world cannot be deleted");
            if (seen.insert(node).second) named.push_back(node);
        }
        if (named.empty()) return handOver("delete", argList);
        if (args.isFlagSet("-ch")) return deleteHistory(named);
        const std::vector<Node*> doomed = deletionOrder(named);
        for (Node* node : doomed)
            if (node->locked) return error("Cannot delete locked node '" + uniqueNodeName(*node) + "'.");
        for (Node* node : doomed)
            if (node->alive()) m_edit.removeNode(*node);
        dropDeletedFromSelection();
        return MS::kSuccess;
    }

  private:
    // Deleted objects leave the active list, which is then a change of selection.
    static void dropDeletedFromSelection() {
        bool lost = false;
        for (const MSelectionList::Item& item : activeSelection().items())
            lost = lost || item.node.isNull() || !item.node.impl()->alive();
        if (!lost) return;
        MSelectionList live;
        MGlobal::getActiveSelectionList(live);
        MGlobal::setActiveSelectionList(live);
    }

    // delete -constructionHistory: every shape at or below the objects keeps what its
    // history gives it now, and the history goes.
    MStatus deleteHistory(const std::vector<Node*>& named) {
        std::vector<Node*> shapes;
        for (Node* n : named) {
            std::vector<Node*> candidates{n};
            for (Node* d : dagDescendants(*n)) candidates.push_back(d);
            for (Node* c : candidates)
                if (isShapeNode(*c) && std::find(shapes.begin(), shapes.end(), c) == shapes.end())
                    shapes.push_back(c);
        }
        for (Node* shape : shapes) {
            const std::vector<Node*> history = constructionHistory(*shape);
            if (history.empty()) continue;
            for (Node* node : history)
                if (node->locked)
                    return fail("Cannot delete locked node '" + uniqueNodeName(*node) + "'.");
            if (!bakeHistory(*shape, m_edit)) continue;
            for (Node* node : history)
                if (node->alive()) m_edit.removeNode(*node);
        }
        return MS::kSuccess;
    }
};

// A transform renamed takes along the shapes below it whose names start as its old name
// did ("rename nurbsSphere1 ball" makes nurbsSphereShape1 ballShape), unless -ignoreShape.
class DagRenameCommand : public DagCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-is", "-ignoreShape");
        s.addArg(MSyntax::kString);
        s.addArg(MSyntax::kString);
        return s;
    }

    MStatus doIt(const MArgList& argList) override {
        MStatus status;
        MArgDatabase args(syntax(), argList, &status);
        if (!status) return status;
        MString from, to;
        args.getCommandArgument(0, from);
        args.getCommandArgument(1, to);
        std::string why;
        Node* node = resolveNodeName(from.str(), why);
        if (!node) return error("rename: " + why);
        if (!isTransformNode(*node)) {
            MArgList plain;
            plain.append({MArgList::Arg::String, 0.0, from.str()});
            plain.append({MArgList::Arg::String, 0.0, to.str()});
            return handOver("rename", plain);
        }
        if (!Graph::isValidName(to.str()))
            return error("rename: '" + to.str() + "' is not a valid name");
        if (node->locked) return error("rename: Cannot rename locked node '" + uniqueNodeName(*node) + "'.");
        const std::string stem = nameStem(node->name());
        std::string final;
        if (!m_edit.rename(*node, to.str(), final)) return fail("rename: '" + from.str() + "' cannot be renamed");
        if (!args.isFlagSet("-is"))
            for (Node* child : dagChildren(*node)) {
                std::string ignored;
                if (isShapeNode(*child) && child->name().compare(0, stem.size(), stem) == 0)
                    m_edit.rename(*child, shapeNameFor(final), ignored);
            }
        setResult(MString(final));
        return MS::kSuccess;
    }

  private:
    static std::string nameStem(const std::string& name) {
        size_t digits = name.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
        return digits ? name.substr(0, digits) : name;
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
        m_edit.select(selectionOf({transform.get()}));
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
    addBuiltin<DagRenameCommand>("rename");
    addBuiltin<SpaceLocatorCommand>("spaceLocator");
}

}  // namespace kthost
