/*
 * Makes changes to nodes and their stored values that can be undone. The slot and point edits
 * change the graph at once, then record one closure that restores the earlier state and one that
 * restores the later state. Both work from cloned slots, so later edits to the live slots do not
 * alter what they put back, and they hold a shared pointer to the node.
 */
#include "geometry/GeometryEdit.h"

#include "dag/DagEdit.h"
#include "dg/AttributeAccess.h"
#include "geometry/MeshShape.h"

namespace kthost {

PlugPath attributePath(const MObject& attribute, std::vector<int> indices) {
    PlugPath path(sharedAs<Attribute>(attribute));
    // Extra indices are ignored, and levels without one keep what the PlugPath constructor gave
    // them.
    for (size_t i = 0; i < indices.size() && i < path.indices.size(); ++i)
        path.indices[i] = indices[i];
    return path;
}

NodePtr GeometryEdit::createNode(const std::string& typeName, const std::string& name,
                                 Node* dagParent, std::string& error) {
    const NodeType* type = NodeTypeRegistry::instance().find(typeName);
    // An abstract type cannot be created and gets the same message as an unknown one.
    if (!type || type->abstract) {
        error = "Unknown object type: " + typeName;
        return nullptr;
    }
    NodePtr node;
    // dagParent matters only on this branch; other node types ignore it.
    if (type->dag) {
        node = createDagNode(*type, name, dagParent, error);
    } else {
        MStatus status;
        node = Graph::instance().createNode(*type, name, &status);
        if (!node) error = "'" + name + "' is not a valid node name";
    }
    if (node) recordCreation(node);
    return node;
}

void GeometryEdit::disconnectInput(Node& destination, const PlugPath& destinationPath) {
    Connection* c = Graph::instance().incomingTo(destination, destinationPath);
    // Only a connection that ends exactly on this path is removed; one found for another path
    // stays.
    if (c && c->destinationPath == destinationPath) disconnect(*c);
}

bool GeometryEdit::setSlot(Node& node, const PlugPath& path, const Slot& value) {
    Graph& graph = Graph::instance();
    Slot* current = graph.storedSlot(node, path);
    if (!current) return false;
    // Cloned before the change, because current points at the live slot. If there is no stored
    // slot, or the graph refuses the value, nothing is recorded.
    std::shared_ptr<Slot> before = current->clone();
    if (!graph.setSlot(node, path, value)) return false;
    std::shared_ptr<Slot> after = value.clone();
    NodePtr n = graph.sharedNode(node);
    // The closures capture by copy and use `after` instead of `value`, a reference that may be
    // gone when redo runs.
    record([=] { Graph::instance().setSlot(*n, path, *before); },
           [=] { Graph::instance().setSlot(*n, path, *after); });
    return true;
}

bool GeometryEdit::setValue(Node& node, const PlugPath& path, const Value& value) {
    // The whole slot is replaced by a fresh one with just its value set.
    Slot slot;
    slot.value = value;
    return setSlot(node, path, slot);
}

void setMeshPoints(GraphEdit& edit, Node& shape, std::vector<MPoint> points) {
    const PlugPath paths[2] = {attributePath(MeshShapeAttributes::cachedInMesh),
                               attributePath(MeshShapeAttributes::pnts)};
    // Both slots are captured together, so undo and redo put them back as a matching pair.
    auto snapshot = [&] {
        std::vector<std::shared_ptr<Slot>> slots;
        for (const PlugPath& p : paths) slots.push_back(Graph::instance().storedSlot(shape, p)->clone());
        return slots;
    };
    auto restore = [paths](Node& node, const std::vector<std::shared_ptr<Slot>>& slots) {
        for (size_t k = 0; k < 2; ++k) Graph::instance().setSlot(node, paths[k], *slots[k]);
    };
    const auto before = snapshot();
    setShapePoints(shape, std::move(points));
    // Taken from the slots after the write, so redo restores the stored result without calling
    // setShapePoints again.
    const auto after = snapshot();
    NodePtr node = Graph::instance().sharedNode(shape);
    edit.record([=] { restore(*node, before); }, [=] { restore(*node, after); });
}

}  // namespace kthost
