#include "geometry/GeometryEdit.h"

#include "dag/DagEdit.h"
#include "dg/AttributeAccess.h"

#include <maya/MGlobal.h>

namespace kthost {

PlugPath attributePath(const MObject& attribute, std::vector<int> indices) {
    PlugPath path(sharedAs<Attribute>(attribute));
    for (size_t i = 0; i < indices.size() && i < path.indices.size(); ++i)
        path.indices[i] = indices[i];
    return path;
}

NodePtr GeometryEdit::createNode(const std::string& typeName, const std::string& name,
                                 Node* dagParent, std::string& error) {
    const NodeType* type = NodeTypeRegistry::instance().find(typeName);
    if (!type || type->abstract) {
        error = "Unknown object type: " + typeName;
        return nullptr;
    }
    NodePtr node;
    if (type->dag) {
        node = createDagNode(*type, name, dagParent, error);
    } else {
        MStatus status;
        node = Graph::instance().createNode(*type, name, &status);
        if (!node) error = "'" + name + "' is not a valid node name";
    }
    if (!node) return nullptr;
    auto removal = std::make_shared<Graph::Removal>();
    m_steps.push_back({[node, removal] { *removal = Graph::instance().removeNode(*node); },
                       [removal] { Graph::instance().restoreNode(*removal); }});
    return node;
}

bool GeometryEdit::connect(Node& source, const PlugPath& sourcePath, Node& destination,
                           const PlugPath& destinationPath, std::string& error) {
    Graph& graph = Graph::instance();
    if (!graph.connect(source, sourcePath, destination, destinationPath, false, &error))
        return false;
    NodePtr s = graph.sharedNode(source), d = graph.sharedNode(destination);
    m_steps.push_back(
        {[=] { Graph::instance().disconnect(*s, sourcePath, *d, destinationPath); },
         [=] { Graph::instance().connect(*s, sourcePath, *d, destinationPath, true, nullptr); }});
    return true;
}

void GeometryEdit::disconnectInput(Node& destination, const PlugPath& destinationPath) {
    Graph& graph = Graph::instance();
    Connection* c = graph.incomingTo(destination, destinationPath);
    if (!c || c->destinationPath != destinationPath) return;
    const Connection was = *c;
    graph.disconnect(*was.source, was.sourcePath, *was.destination, was.destinationPath);
    m_steps.push_back({[was] {
                           Graph::instance().connect(*was.source, was.sourcePath, *was.destination,
                                                     was.destinationPath, true, nullptr);
                       },
                       [was] {
                           Graph::instance().disconnect(*was.source, was.sourcePath,
                                                        *was.destination, was.destinationPath);
                       }});
}

bool GeometryEdit::setSlot(Node& node, const PlugPath& path, const Slot& value) {
    Graph& graph = Graph::instance();
    Slot* current = graph.storedSlot(node, path);
    if (!current) return false;
    std::shared_ptr<Slot> before = current->clone();
    if (!graph.setSlot(node, path, value)) return false;
    std::shared_ptr<Slot> after = value.clone();
    NodePtr n = graph.sharedNode(node);
    m_steps.push_back({[=] { Graph::instance().setSlot(*n, path, *before); },
                       [=] { Graph::instance().setSlot(*n, path, *after); }});
    return true;
}

bool GeometryEdit::setValue(Node& node, const PlugPath& path, const Value& value) {
    Slot slot;
    slot.value = value;
    return setSlot(node, path, slot);
}

void GeometryEdit::record(std::function<void()> undo, std::function<void()> redo) {
    m_steps.push_back({std::move(undo), std::move(redo)});
}

void GeometryEdit::select(const MSelectionList& list) {
    MSelectionList before;
    MGlobal::getActiveSelectionList(before);
    MGlobal::setActiveSelectionList(list);
    m_steps.push_back({[before] { MGlobal::setActiveSelectionList(before); },
                       [list] { MGlobal::setActiveSelectionList(list); }});
}

void GeometryEdit::undo() {
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) it->undo();
}

void GeometryEdit::redo() {
    for (Step& step : m_steps) step.redo();
}

void GeometryEdit::rollBack() {
    undo();
    m_steps.clear();
}

}  // namespace kthost
