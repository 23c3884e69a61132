#include "dag/commands/DagCommands.h"

#include "command/builtins/AttributeValues.h"
#include "dag/DagPathAccess.h"
#include "dag/DagTypes.h"
#include "dag/TransformAccess.h"
#include "dg/AttributeAccess.h"
#include "dg/PlugAccess.h"

#include <maya/MDagPath.h>

#include <algorithm>
#include <map>

namespace kthost {

namespace {

// The graph layer's versions of the commands this layer replaces.
std::map<std::string, CommandEntry>& replacedCommands() {
    static std::map<std::string, CommandEntry> entries;
    return entries;
}

}  // namespace

bool dagTargets(const MSelectionList& list, std::vector<DagTarget>& out, std::string& error) {
    for (const MSelectionList::Item& item : list.items()) {
        Node* node = nodeOf(item.node);
        if (!node || !isDagNode(*node)) {
            error = "'" + (node ? node->name() : std::string("?")) + "' is not a DAG node";
            return false;
        }
        if (isWorld(*node)) {
            error = "the world cannot be changed";
            return false;
        }
        if (std::any_of(out.begin(), out.end(),
                        [&](const DagTarget& t) { return t.node.get() == node; }))
            continue;
        MDagPath path;
        MSelectionList one;
        one.append(item, false);
        one.getDagPath(0, path);
        out.push_back({Graph::instance().sharedNode(*node), chainOf(path)});
    }
    return true;
}

bool namedDagTargets(const MArgDatabase& args, std::vector<DagTarget>& out, std::string& why) {
    MSelectionList list;
    why.clear();
    return args.getObjects(list) && dagTargets(list, out, why);
}

DagChain firstPath(Node& node) {
    std::vector<DagChain> all = dagPaths(node);
    return all.empty() ? DagChain() : all.front();
}

MSelectionList selectionOf(const std::vector<Node*>& nodes) {
    MSelectionList list;
    for (Node* n : nodes) list.add(n->asMObject());
    return list;
}

double distanceIn(double uiValue) {
    return fromUiUnits(UnitKind::Distance, uiValue);
}
double angleIn(double uiValue) {
    return fromUiUnits(UnitKind::Angle, uiValue);
}
double distanceOut(double internal) {
    return toUiUnits(UnitKind::Distance, internal);
}
double angleOut(double internal) {
    return toUiUnits(UnitKind::Angle, internal);
}

bool DagCommand::isUndoable() const { return m_replaced ? m_replaced->isUndoable() : true; }

MStatus DagCommand::undoIt() {
    if (m_replaced) return m_replaced->undoIt();
    m_edit.undo();
    return MS::kSuccess;
}

MStatus DagCommand::redoIt() {
    if (m_replaced) return m_replaced->redoIt();
    m_edit.redo();
    return MS::kSuccess;
}

MStatus DagCommand::fail(const std::string& text) {
    m_edit.rollBack();
    return error(text);
}

MSyntax replacedSyntax(const std::string& name) {
    auto it = replacedCommands().find(name);
    return it != replacedCommands().end() && it->second.syntaxCreator ? it->second.syntaxCreator()
                                                                      : MSyntax();
}

MStatus DagCommand::handOver(const std::string& name, const MArgList& args) {
    auto it = replacedCommands().find(name);
    if (it == replacedCommands().end()) return error(name + ": the command is not available");
    m_replaced.reset(static_cast<MPxCommand*>(it->second.creator()));
    m_replaced->setHostSyntax(it->second.syntaxCreator ? it->second.syntaxCreator() : MSyntax(),
                              bool(it->second.syntaxCreator));
    return m_replaced->doIt(args);
}

namespace {

using J = JointAttributes;

bool isJoint(Node& node) {
    return node.type().isA("joint");
}

// A joint takes its joint parent's scale as inverseScale; moving it elsewhere drops that link
// and the compensation with it.
void relinkScale(DagEdit& edit, Node& child, const std::vector<Node*>& oldParents, Node& parent,
                 const ReparentOptions& options) {
    Graph& graph = Graph::instance();
    const PlugPath inverseScale(sharedAs<Attribute>(J::inverseScale));
    if (Connection* c = graph.incomingTo(child, inverseScale);
        c && c->sourcePath.attribute.get() == attributeOf(TransformAttributes::scale) &&
        std::find(oldParents.begin(), oldParents.end(), c->source.get()) != oldParents.end() &&
        !options.addInstance)
        edit.disconnectInput(child, J::inverseScale);
    std::string ignored;
    if (options.scaleLinks && isJoint(parent) && !graph.incomingTo(child, inverseScale))
        edit.connect(parent, TransformAttributes::scale, child, J::inverseScale, ignored);
}

}  // namespace

bool reparent(DagEdit& edit, const DagTarget& child, Node& parent, const ReparentOptions& options,
              std::string& error) {
    Node& node = *child.node;
    const MMatrix worldBefore = worldMatrixOf(node, instanceNumber(child.path));
    const std::vector<Node*> oldParents = dagParents(node);
    std::vector<Node*> touched = oldParents;
    touched.push_back(&node);
    touched.push_back(&parent);
    touched.push_back(&dagWorld());
    // Siblings never share a name: the node that moves takes the next free number.
    std::string renamed;
    if (nameTakenAmongChildren(parent, node)) edit.rename(node, node.name() + "#", renamed);
    edit.relink(touched, [&] {
        addParentLink(node, parent);
        if (!options.addInstance)
            for (Node* p : oldParents) removeParentLink(node, *p);
    });
    if (!isTransformNode(node)) return true;
    if (isJoint(node)) relinkScale(edit, node, oldParents, parent, options);
    TransformValues values = readTransform(node);
    if (values.isJoint &&
        !Graph::instance().incomingTo(node, PlugPath(sharedAs<Attribute>(J::inverseScale))))
        values.inverseScale = MVector(1.0, 1.0, 1.0);
    if (!options.relative && !options.addInstance)
        matchMatrix(values, worldBefore * worldMatrixOf(parent).inverse());
    return edit.setTransform(node, values, error);
}

void registerDagCommands() {
    for (const char* name : {"createNode", "delete", "rename", "select"})
        if (const CommandEntry* entry = CommandTable::instance().find(name)) {
            replacedCommands()[name] = *entry;
            CommandTable::instance().remove(name);
        }
    registerHierarchyCommands();
    registerCreationCommands();
    registerXformCommand();
    registerManipulationCommands();
    registerMakeIdentityCommand();
    registerListHistoryCommand();
    registerBoundsCommands();
    registerSelectCommand();
    registerJointCommand();
    registerInstanceCommand();
}

}  // namespace kthost
