// Setting values and the dirty propagation they start: a change marks everything its
// attributeAffects closure reaches, through compounds, array elements, connections and the
// implicit dependents other layers declare.
#include "dg/Graph.h"
#include "dg/PlugAccess.h"
#include "dg/PlugState.h"

#include <maya/MPlugArray.h>
#include <maya/MPxNode.h>

#include <algorithm>

namespace kthost {

MStatus Graph::setValue(Node& node, const PlugPath& path, const Value& value) {
    if (!path.isSpecific() || path.isWholeArray() || !value.isFinite()) return MS::kInvalidParameter;
    if (incomingTo(node, path) || isLockedWithin(node, path)) return MS::kFailure;
    Slot* slot = node.data().get(path);
    if (!slot || !assignValue(*path.attribute, *slot, value)) return MS::kInvalidParameter;
    slot->dirty = false;
    propagateDirty(node, path);
    notify(node, path, kMsgAttributeSet);
    return MS::kSuccess;
}

MStatus Graph::setSlot(Node& node, const PlugPath& path, const Slot& value) {
    if (!path.isSpecific()) return MS::kInvalidParameter;
    if (incomingTo(node, path)) return MS::kFailure;
    Slot* slot = node.data().get(path);
    if (!slot) return MS::kInvalidParameter;
    copySlotValue(*path.attribute, value, *path.attribute, *slot);
    slot->setDirtyTree(false);
    propagateDirty(node, path);
    notify(node, path, kMsgAttributeSet);
    return MS::kSuccess;
}

void Graph::valueStored(Node& node, const PlugPath& path) {
    if (Slot* slot = node.data().find(path)) slot->setDirtyTree(false);
    propagateDirty(node, path);
    notify(node, path, kMsgAttributeSet);
}

void Graph::propagateDirty(Node& node, const PlugPath& path) {
    std::set<Visit> visited;
    propagate(node, path, visited);
}

namespace {

void collectAffected(const NodeType& type, const Attribute& a, std::vector<const Attribute*>& out) {
    for (const Attribute* b : type.affectedBy(a))
        if (std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
    for (const auto& c : a.children) collectAffected(type, *c, out);
}

AttributePtr sharedAttr(const Attribute* a) {
    return std::dynamic_pointer_cast<Attribute>(const_cast<Attribute*>(a)->shared_from_this());
}

}  // namespace

// A plug-in node learns of each plug being dirtied and may name more plugs to dirty; it is
// also how a node keeps a cache of its inputs honest.
void Graph::askNodeForDependents(Node& node, const PlugPath& path, std::set<Visit>& visited) {
    if (!node.impl()) return;
    MPlugArray more;
    node.impl()->setDependentsDirty(makePlug(node, path), more);
    for (unsigned int i = 0; i < more.length(); ++i) {
        if (nodeOf(more[i].node()) != &node || more[i].attribute().isNull()) continue;
        const PlugPath extra = pathOf(more[i]);
        markDirty(node, extra);
        propagate(node, extra, visited);
    }
}

void Graph::propagate(Node& node, const PlugPath& path, std::set<Visit>& visited) {
    if (!visited.insert(Visit(&node, path.attribute.get(), path.indices)).second) return;
    askNodeForDependents(node, path, visited);
    std::vector<const Attribute*> affected;
    collectAffected(node.type(), *path.attribute, affected);
    // The node state changes what compute does, so it dirties every computed output.
    if (path.attribute.get() == objectAs<Attribute>(MPxNode::state))
        for (const auto& a : node.attributes())
            if (a->computed && std::find(affected.begin(), affected.end(), a.get()) == affected.end())
                affected.push_back(a.get());
    for (const Attribute* b : affected) {
        PlugPath whole(sharedAttr(b));
        // Only the elements of b that exist are dirtied; new ones are created dirty.
        if (b->parent == nullptr) {
            node.data().top(*b).setDirtyTree(true);
        } else if (Slot* s = node.data().find(whole)) {
            s->setDirtyTree(true);
        } else if (whole.isSpecific()) {
            if (Slot* created = node.data().get(whole)) created->setDirtyTree(true);
        }
        propagate(node, whole, visited);
    }
    const std::vector<Connection*> outgoing = node.outgoing;
    for (Connection* c : outgoing)
        if (c->sourcePath.overlaps(path)) propagate(*c->destination, c->destinationPath, visited);
    // Implicit dependents are computed from what changed, so they are dirty themselves.
    for (const ImplicitDependents& dependents : implicitDependents)
        for (const auto& [other, otherPath] : dependents(node, path)) {
            markDirty(*other, otherPath);
            propagate(*other, otherPath, visited);
        }
}

void Graph::markDirty(Node& node, const PlugPath& path) {
    if (path.attribute->parent == nullptr && path.leafIndex() < 0)
        node.data().top(*path.attribute).setDirtyTree(true);
    else if (Slot* s = node.data().find(path))
        s->setDirtyTree(true);
}

MStatus Graph::removeElement(Node& node, const PlugPath& path, bool breakConnections) {
    if (!path.isElement() || !path.isSpecific()) return MS::kInvalidParameter;
    std::vector<Connection*> touching = connectionsAt(node, path, true, true);
    if (!touching.empty() && !breakConnections) return MS::kFailure;
    for (Connection* c : touching) disconnect(*c->source, c->sourcePath, *c->destination, c->destinationPath);
    PlugPath arrayPath = path;
    arrayPath.indices.back() = -1;
    Slot* arraySlot = node.data().find(arrayPath);
    if (!arraySlot || !arraySlot->elements ||
        !arraySlot->elements->remove(static_cast<unsigned int>(path.leafIndex())))
        return MS::kSuccess;  // nothing stored there: nothing to remove
    propagateDirty(node, arrayPath);
    notify(node, path, kMsgAttributeArrayRemoved);
    return MS::kSuccess;
}

}  // namespace kthost
