// Setting values and the dirty propagation they start: a change marks everything its
// attributeAffects closure reaches, through compounds, array elements, connections and the
// implicit dependents other layers declare.
#include "dg/Graph.h"
#include "dg/PlugAccess.h"
#include "dg/PlugState.h"

#include <maya/MDataHandle.h>
#include <maya/MDGContext.h>
#include <maya/MPlugArray.h>
#include <maya/MPxNode.h>

#include <algorithm>

namespace kthost {

namespace {

// A node may keep a value of its internal attributes itself (setInternalValueInContext
// true), the children of internal compounds included; what it does not keep is stored as
// usual. A compound it declines is offered child by child, and kept when every child is.
bool keptByNode(Node& node, const PlugPath& path, const Slot& incoming) {
    MDataHandle handle(const_cast<Slot*>(&incoming), path.attribute.get(), &node, nullptr, false);
    MDGContext normal;
    if (node.impl()->setInternalValueInContext(makePlug(node, path), handle, normal)) return true;
    const auto& children = path.attribute->children;
    if (children.empty() || incoming.children.size() < children.size()) return false;
    bool all = true;
    for (size_t i = 0; i < children.size(); ++i) {
        PlugPath child(children[i], path.indices);
        child.indices.push_back(-1);
        all = keptByNode(node, child, *incoming.children[i]) && all;
    }
    return all;
}

bool nodeKeepsInternal(Node& node, const PlugPath& path, const Slot& incoming) {
    return node.impl() && path.attribute->withinInternal() && keptByNode(node, path, incoming);
}

}  // namespace

bool Graph::isDriven(Node& node, const PlugPath& path) const {
    const Connection* c = incomingTo(node, path);
    return c && !(lendsSetValues && lendsSetValues(*c->source));
}

MStatus Graph::setValue(Node& node, const PlugPath& path, const Value& value) {
    if (!path.isSpecific() || path.isWholeArray() || !value.isFinite())
        return MS::kInvalidParameter;
    if (isDriven(node, path) || isLockedWithin(node, path)) return MS::kFailure;
    Slot* slot = node.data().get(path);
    if (!slot) return MS::kInvalidParameter;
    if (node.impl() && path.attribute->withinInternal()) {
        std::unique_ptr<Slot> incoming = slot->clone();
        if (!assignValue(*path.attribute, *incoming, value)) return MS::kInvalidParameter;
        if (!nodeKeepsInternal(node, path, *incoming)) slot->value = std::move(incoming->value);
    } else if (!assignValue(*path.attribute, *slot, value)) {
        return MS::kInvalidParameter;
    }
    slot->dirty = false;
    propagateDirty(node, path);
    notify(node, path, kMsgAttributeSet);
    return MS::kSuccess;
}

MStatus Graph::setSlot(Node& node, const PlugPath& path, const Slot& value) {
    if (!path.isSpecific()) return MS::kInvalidParameter;
    if (isDriven(node, path)) return MS::kFailure;
    Slot* slot = node.data().get(path);
    if (!slot) return MS::kInvalidParameter;
    if (!nodeKeepsInternal(node, path, value))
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
    ++m_generation;
    // A worklist, not recursion: a chain of any length costs heap, never stack. Everything
    // queued after the start was clean until this propagation marked it, and a plug already
    // dirty stops the walk: what it reaches was dirtied when it was.
    std::set<Visit> visited;
    std::vector<PlugRef> work{{&node, path}};
    while (!work.empty()) {
        PlugRef next = std::move(work.back());
        work.pop_back();
        if (visited.insert(Visit(next.first, next.second.attribute.get(), next.second.indices)).second)
            spreadFrom(*next.first, next.second, work);
    }
}

namespace {

void collectAffected(const NodeType& type, const Attribute& a, std::vector<const Attribute*>& out) {
    for (const Attribute* b : type.affectedBy(a))
        if (std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
    for (const auto& c : a.children) collectAffected(type, *c, out);
}

}  // namespace

// A plug-in node learns of each plug being dirtied and may name more plugs to dirty; it is
// also how a node keeps a cache of its inputs honest.
void Graph::askNodeForDependents(Node& node, const PlugPath& path, std::vector<PlugRef>& work) {
    if (!node.impl()) return;
    MPlugArray more;
    node.impl()->setDependentsDirty(makePlug(node, path), more);
    for (unsigned int i = 0; i < more.length(); ++i) {
        if (nodeOf(more[i].node()) != &node || more[i].attribute().isNull()) continue;
        reach(node, pathOf(more[i]), work);
    }
}

void Graph::reach(Node& node, const PlugPath& path, std::vector<PlugRef>& work) {
    if (markDirty(node, path)) work.emplace_back(&node, path);
}

void Graph::spreadFrom(Node& node, const PlugPath& path, std::vector<PlugRef>& work) {
    askNodeForDependents(node, path, work);
    std::vector<const Attribute*> affected;
    collectAffected(node.type(), *path.attribute, affected);
    // The node state changes what compute does, so it dirties every computed output.
    if (path.attribute.get() == objectAs<Attribute>(MPxNode::state))
        for (const auto& a : node.attributes())
            if (a->computed && std::find(affected.begin(), affected.end(), a.get()) == affected.end())
                affected.push_back(a.get());
    for (const Attribute* b : affected) reach(node, PlugPath(sharedAttribute(b)), work);
    // A connected destination is dirty until it pulls its source's new value.
    for (Connection* c : node.outgoing)
        if (c->sourcePath.overlaps(path)) reach(*c->destination, c->destinationPath, work);
    // Implicit dependents are computed from what changed, so they are dirty themselves.
    for (const ImplicitDependents& dependents : implicitDependents)
        for (const auto& [other, otherPath] : dependents(node, path)) reach(*other, otherPath, work);
}

bool Graph::markDirty(Node& node, const PlugPath& path) {
    DataStore& data = node.data();
    bool found = false, changed = false;
    data.forEachAt(path, [&](Slot& s) {
        found = true;
        if (s.isDirtyTree()) return;
        s.setDirtyTree(true);
        changed = true;
    });
    if (!found && path.isSpecific())
        if (Slot* created = data.get(path)) {
            created->setDirtyTree(true);
            found = changed = true;
        }
    // Nothing stored there yet (elements of an array of compounds): what lies beyond may
    // still be clean, so the walk goes on.
    if (!found) changed = true;
    if (changed) markAncestorsDirty(node, path);
    return changed;
}

// A compound is dirty while any child is: reading it then evaluates its dirty children.
void Graph::markAncestorsDirty(Node& node, const PlugPath& path) {
    for (const Attribute* a = path.attribute->parent; a; a = a->parent) {
        PlugPath up(sharedAttribute(a));
        std::copy_n(path.indices.begin(), up.indices.size(), up.indices.begin());
        node.data().forEachAt(up, [](Slot& s) { s.dirty = true; });
    }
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
