#include "dg/Graph.h"
#include "dg/PlugAccess.h"

#include <maya/MDataBlock.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPxNode.h>

#include <algorithm>
#include <cctype>

namespace kthost {

// ---------------------------------------------------------------------------------------
// Evaluation contexts

DataStore& EvalContext::storeFor(Node& node) {
    auto& store = m_stores[&node];
    if (!store) {
        // Every computed attribute (and everything of a time node) is recomputed at this
        // context's time; the rest is copied from the normal context when first read.
        store = std::make_unique<DataStore>();
        store->layerOver(node.data(), node.type().isA("time"));
    }
    return *store;
}

// ---------------------------------------------------------------------------------------
// Value copies

bool assignValue(const Attribute& attribute, Slot& slot, const Value& value) {
    Value& target = slot.value;
    if (target.type() == value.type() || target.isNone()) {
        target = value;
    } else if (target.isScalar() && value.isScalar()) {
        target.setDouble(value.asDouble());
    } else if (target.isTuple() && value.tupleSize() == target.tupleSize()) {
        for (int i = 0; i < target.tupleSize(); ++i) target.setComponent(i, value.component(i));
    } else if (target.type() == ValueType::FloatMatrix && value.type() == ValueType::Matrix) {
        target.setMatrix(value.asMatrix());
    } else if (target.type() == ValueType::Data && value.type() == ValueType::Data) {
        target.setData(value.asData());
    } else {
        return false;
    }
    attribute.clampToLimits(target);
    return true;
}

void copySlotValue(const Attribute& sourceAttr, const Slot& source, const Attribute& destAttr,
                   Slot& destination) {
    if (source.isArrayLevel() && destination.isArrayLevel()) {
        destination.elements->clear();
        for (size_t i = 0; i < source.elements->size(); ++i) {
            Slot& d = destination.elements->getOrCreate(source.elements->indexAt(i), destAttr, false);
            copySlotValue(sourceAttr, source.elements->slotAt(i), destAttr, d);
        }
        return;
    }
    if (!source.children.empty() && !destination.children.empty()) {
        const size_t n = std::min(source.children.size(), destination.children.size());
        for (size_t c = 0; c < n; ++c)
            copySlotValue(*sourceAttr.children[c], *source.children[c], *destAttr.children[c],
                          *destination.children[c]);
        return;
    }
    if (!source.children.empty() && destination.value.isTuple()) {
        const int n = std::min<int>(destination.value.tupleSize(), source.children.size());
        for (int c = 0; c < n; ++c)
            destination.value.setComponent(c, source.children[c]->value.asDouble());
        return;
    }
    if (source.value.isTuple() && !destination.children.empty()) {
        const int n = std::min<int>(source.value.tupleSize(), destination.children.size());
        for (int c = 0; c < n; ++c)
            destination.children[c]->value.setDouble(source.value.component(c));
        return;
    }
    assignValue(destAttr, destination, source.value);
}

// ---------------------------------------------------------------------------------------
// Nodes

Graph& Graph::instance() {
    static Graph graph;
    return graph;
}

namespace {

bool validName(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':';
    });
}

}  // namespace

std::string Graph::uniqueName(const std::string& requested, const std::string& typeName) const {
    std::string base = requested.empty() ? typeName + "#" : requested;
    const bool numbered = base.back() == '#';
    if (numbered) base.pop_back();
    if (!numbered && !m_byName.count(base)) return base;
    // "name12" taken: count on from the trailing number, as the package does.
    size_t digits = base.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(base[digits - 1]))) --digits;
    const std::string stem = base.substr(0, digits);
    unsigned long n = 1;
    if (digits < base.size() && base.size() - digits < 10) n = std::stoul(base.substr(digits));
    if (numbered || digits == base.size()) n = std::max(n, 1UL);
    for (;; ++n) {
        std::string candidate = stem + std::to_string(n);
        if (!m_byName.count(candidate)) return candidate;
    }
}

bool Graph::isValidName(const std::string& requested) {
    std::string name = requested;
    if (!name.empty() && name.back() == '#') name.pop_back();
    return validName(name);
}

NodePtr Graph::instantiate(const NodeType& type, MStatus* status) {
    if (type.abstract) {
        if (status) *status = MS::kInvalidParameter;
        return nullptr;
    }
    std::unique_ptr<MPxNode> impl;
    if (type.creator) {
        impl.reset(type.creator());
        if (!impl) {
            if (status) *status = MS::kFailure;
            return nullptr;
        }
    }
    auto node = std::make_shared<Node>(type, type.name, std::move(impl));
    node->m_alive = false;
    if (status) *status = MS::kSuccess;
    return node;
}

MStatus Graph::insert(const NodePtr& node, const std::string& requestedName) {
    if (!node || node->m_alive) return MS::kInvalidParameter;
    if (!requestedName.empty() && !isValidName(requestedName)) return MS::kInvalidParameter;
    ++m_revision;
    node->m_name = uniqueName(requestedName, node->type().name);
    node->m_alive = true;
    m_nodes.push_back(node);
    m_byName[node->name()] = node.get();
    if (node->impl()) node->impl()->postConstructor();
    if (observers.nodeAdded) observers.nodeAdded(*node);
    return MS::kSuccess;
}

NodePtr Graph::createNode(const NodeType& type, const std::string& requestedName,
                          MStatus* status) {
    if (!requestedName.empty() && !isValidName(requestedName)) {
        if (status) *status = MS::kInvalidParameter;
        return nullptr;
    }
    NodePtr node = instantiate(type, status);
    if (!node) return nullptr;
    MStatus inserted = insert(node, requestedName);
    if (status) *status = inserted;
    return inserted ? node : nullptr;
}

Graph::Removal Graph::removeNode(Node& node) {
    Removal removal;
    ++m_revision;
    removal.node = sharedNode(node);
    if (!removal.node || !node.m_alive || findNode(node.name()) != &node) return removal;
    if (observers.nodeRemoving) observers.nodeRemoving(node);
    std::vector<Connection*> all = node.incoming;
    all.insert(all.end(), node.outgoing.begin(), node.outgoing.end());
    // A connection from the node to itself is in both lists: break it once.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (Connection* c : all) {
        removal.connections.push_back(*c);
        breakConnection(c);
    }
    m_byName.erase(node.name());
    m_nodes.erase(std::find(m_nodes.begin(), m_nodes.end(), removal.node));
    node.m_alive = false;
    return removal;
}

void Graph::restoreNode(const Removal& removal) {
    Node& node = *removal.node;
    if (node.m_alive) return;
    ++m_revision;
    node.m_alive = true;
    node.m_name = uniqueName(node.m_name, node.type().name);
    m_nodes.push_back(removal.node);
    m_byName[node.name()] = &node;
    if (observers.nodeAdded) observers.nodeAdded(node);
    for (const Connection& c : removal.connections)
        connect(*c.source, c.sourcePath, *c.destination, c.destinationPath, true, nullptr);
}

MStatus Graph::renameNode(Node& node, const std::string& requested, std::string* finalName) {
    if (findNode(node.name()) != &node) return MS::kInvalidParameter;  // not in the graph
    ++m_revision;
    std::string check = requested;
    if (!check.empty() && check.back() == '#') check.pop_back();
    if (!validName(check)) return MS::kInvalidParameter;
    if (requested == node.name()) {
        if (finalName) *finalName = node.name();
        return MS::kSuccess;
    }
    const std::string old = node.name();
    m_byName.erase(old);
    node.m_name = uniqueName(requested, node.type().name);
    m_byName[node.name()] = &node;
    if (finalName) *finalName = node.name();
    if (observers.nodeRenamed) observers.nodeRenamed(node, old);
    return MS::kSuccess;
}

Node* Graph::findNode(const std::string& name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

NodePtr Graph::sharedNode(const Node& node) const {
    return std::static_pointer_cast<Node>(const_cast<Node&>(node).shared_from_this());
}

void Graph::clear() {
    while (!m_nodes.empty()) removeNode(*m_nodes.back());
    m_connections.clear();
}

size_t Graph::liveNodesOfType(const NodeType& type) const {
    return std::count_if(m_nodes.begin(), m_nodes.end(),
                         [&](const NodePtr& n) { return &n->type() == &type; });
}

// ---------------------------------------------------------------------------------------
// Evaluation

Slot* Graph::storedSlot(Node& node, const PlugPath& path, EvalContext* context) {
    DataStore& store = context ? context->storeFor(node) : node.data();
    return store.get(path);
}

namespace {

// The source location matching `path` when `path` lies below a connected destination
// `connected`: the same child chain and indices, continued from the source plug.
PlugPath mapBelow(const PlugPath& path, const PlugPath& connected, const PlugPath& source) {
    auto chain = path.attribute->chain();
    const size_t depth = connected.attribute->chain().size();
    const Attribute* s = source.attribute.get();
    PlugPath out = source;
    out.indices.back() = path.indices[depth - 1] >= 0 && connected.indices[depth - 1] < 0 &&
                                 out.indices.back() < 0
                             ? path.indices[depth - 1]
                             : out.indices.back();
    for (size_t k = depth; k < chain.size(); ++k) {
        const int ci = chain[k]->childIndex;
        if (!s || ci < 0 || static_cast<size_t>(ci) >= s->children.size()) return PlugPath();
        s = s->children[ci].get();
        out.indices.push_back(path.indices[k]);
    }
    out.attribute = s ? std::dynamic_pointer_cast<Attribute>(
                            const_cast<Attribute*>(s)->shared_from_this())
                      : nullptr;
    return out;
}

}  // namespace

void Graph::pullConnections(Node& node, const PlugPath& path, EvalContext* context) {
    if (node.incoming.empty()) return;
    const std::vector<Connection*> incoming = node.incoming;  // compute may connect
    for (Connection* c : incoming) {
        PlugPath dst, src;
        if (c->destinationPath.isWithin(path)) {
            dst = c->destinationPath;
            src = c->sourcePath;
        } else if (path.isWithin(c->destinationPath)) {
            dst = path;
            src = mapBelow(path, c->destinationPath, c->sourcePath);
            if (src.isNull()) continue;
        } else {
            continue;
        }
        Slot* from = evaluate(*c->source, src, context);
        Slot* to = storedSlot(node, dst, context);
        if (from && to) copySlotValue(*src.attribute, *from, *dst.attribute, *to);
    }
}

void Graph::compute(Node& node, const PlugPath& path, Slot& slot, EvalContext* context) {
    if (!node.impl()) {
        slot.dirty = false;
        return;
    }
    auto key = std::make_tuple(&node, path.attribute.get(), context);
    if (m_computing.count(key)) return;  // a cycle: the stored value stands
    m_computing.insert(key);
    MPlug plug(MObject(sharedNode(node)), MObject(path.attribute), path.indices);
    MDataBlock block(&node, context);
    MStatus status = node.impl()->compute(plug, block);
    // What the node leaves unhandled may be an output the host provides for its kind.
    for (const NodeType* t = &node.type(); t && status == MS::kUnknownParameter; t = t->base)
        if (t->hostCompute) status = t->hostCompute(plug, block);
    m_computing.erase(key);
    if (status == MS::kUnknownParameter) slot.setDirtyTree(false);
}

Slot* Graph::evaluate(Node& node, const PlugPath& path, EvalContext* context) {
    if (!path.isSpecific()) return nullptr;
    pullConnections(node, path, context);
    Slot* slot = storedSlot(node, path, context);
    if (!slot) return nullptr;
    // `computed` is set for every affected attribute and also for outputs a type derives
    // from state outside the graph (the time node's output follows the current time).
    if (slot->dirty && path.attribute->computed && !incomingTo(node, path))
        compute(node, path, *slot, context);
    return slot;
}

MStatus Graph::setValue(Node& node, const PlugPath& path, const Value& value) {
    if (!path.isSpecific() || path.isWholeArray()) return MS::kInvalidParameter;
    if (incomingTo(node, path)) return MS::kFailure;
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

// ---------------------------------------------------------------------------------------
// Connections

Connection* Graph::incomingTo(Node& node, const PlugPath& path) const {
    for (Connection* c : node.incoming)
        if (path.isWithin(c->destinationPath)) return c;
    return nullptr;
}

std::vector<Connection*> Graph::connectionsAt(Node& node, const PlugPath& path, bool asDestination,
                                              bool asSource) const {
    std::vector<Connection*> out;
    if (asDestination)
        for (Connection* c : node.incoming)
            if (c->destinationPath == path) out.push_back(c);
    if (asSource)
        for (Connection* c : node.outgoing)
            if (c->sourcePath == path) out.push_back(c);
    return out;
}

namespace {

bool compatible(const Attribute& a, const Attribute& b) {
    if (a.kind == AttributeKind::Message || b.kind == AttributeKind::Message)
        return a.kind == b.kind;
    if (a.isCompound() || b.isCompound()) {
        if (a.isCompound() && b.isCompound()) {
            if (a.children.size() != b.children.size()) return false;
            for (size_t i = 0; i < a.children.size(); ++i)
                if (!compatible(*a.children[i], *b.children[i])) return false;
            return true;
        }
        const Attribute& c = a.isCompound() ? a : b;
        const Attribute& t = a.isCompound() ? b : a;
        return Value(t.valueType).tupleSize() == static_cast<int>(c.children.size());
    }
    const Value va(a.valueType), vb(b.valueType);
    if (va.isScalar() && vb.isScalar()) return true;
    if (va.isTuple() || vb.isTuple()) return va.tupleSize() == vb.tupleSize();
    if (a.kind == AttributeKind::Generic || b.kind == AttributeKind::Generic) return true;
    if (a.valueType == ValueType::Data && b.valueType == ValueType::Data)
        return a.dataType == b.dataType || a.dataType == 0 || b.dataType == 0;
    return a.valueType == b.valueType ||
           ((a.valueType == ValueType::Matrix || a.valueType == ValueType::FloatMatrix) &&
            (b.valueType == ValueType::Matrix || b.valueType == ValueType::FloatMatrix));
}

}  // namespace

MStatus Graph::connect(Node& source, const PlugPath& sourcePath, Node& destination,
                       const PlugPath& destinationPath, bool force, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return MStatus(MS::kFailure);
    };
    if (!sourcePath.isSpecific() || !destinationPath.isSpecific())
        return fail("a plug with a missing array index cannot be connected");
    if (&source == &destination && sourcePath.overlaps(destinationPath))
        return fail("a plug cannot be connected to itself");
    const Attribute& sa = *sourcePath.attribute;
    const Attribute& da = *destinationPath.attribute;
    if (!sa.readable || !sa.connectable) return fail("the source attribute is not readable");
    if (!da.writable || !da.connectable) return fail("the destination attribute is not writable");
    if (sourcePath.isWholeArray() != destinationPath.isWholeArray())
        return fail("an array plug can only be connected to an array plug");
    if (!compatible(sa, da)) return fail("the attributes are of incompatible types");
    if (Connection* existing = incomingTo(destination, destinationPath)) {
        if (existing->source.get() == &source && existing->sourcePath == sourcePath &&
            existing->destinationPath == destinationPath)
            return fail("already connected");
        if (!force) return fail("the destination is already connected");
        disconnect(*existing->source, existing->sourcePath, *existing->destination,
                   existing->destinationPath);
    }
    for (Connection* c : destination.incoming)
        if (c->destinationPath.isWithin(destinationPath)) {
            if (!force) return fail("the destination is already connected");
        }
    if (force) {
        const std::vector<Connection*> below = destination.incoming;
        for (Connection* c : below)
            if (c->destinationPath.isWithin(destinationPath))
                disconnect(*c->source, c->sourcePath, *c->destination, c->destinationPath);
    }
    auto connection = std::make_unique<Connection>();
    connection->source = sharedNode(source);
    connection->sourcePath = sourcePath;
    connection->destination = sharedNode(destination);
    connection->destinationPath = destinationPath;
    Connection* c = connection.get();
    m_connections.push_back(std::move(connection));
    source.outgoing.push_back(c);
    destination.incoming.push_back(c);

    MPlug srcPlug(MObject(c->source), MObject(sourcePath.attribute), sourcePath.indices);
    MPlug dstPlug(MObject(c->destination), MObject(destinationPath.attribute),
                  destinationPath.indices);
    if (source.impl()) source.impl()->connectionMade(srcPlug, dstPlug, true);
    if (destination.impl()) destination.impl()->connectionMade(dstPlug, srcPlug, false);
    propagateDirty(destination, destinationPath);
    notify(source, sourcePath, kMsgConnectionMade, &destination, &destinationPath);
    notify(destination, destinationPath, kMsgConnectionMade | kMsgIncomingDirection, &source,
           &sourcePath);
    return MS::kSuccess;
}

void Graph::breakConnection(Connection* c) {
    NodePtr source = c->source, destination = c->destination;
    const PlugPath sourcePath = c->sourcePath, destinationPath = c->destinationPath;
    // The destination keeps the last value it received, as the package does.
    if (Slot* from = evaluate(*source, sourcePath))
        if (Slot* to = destination->data().get(destinationPath))
            copySlotValue(*sourcePath.attribute, *from, *destinationPath.attribute, *to);
    auto drop = [c](std::vector<Connection*>& list) {
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
    };
    drop(source->outgoing);
    drop(destination->incoming);
    m_connections.erase(std::find_if(m_connections.begin(), m_connections.end(),
                                     [c](const auto& p) { return p.get() == c; }));
    MPlug srcPlug(MObject(source), MObject(sourcePath.attribute), sourcePath.indices);
    MPlug dstPlug(MObject(destination), MObject(destinationPath.attribute), destinationPath.indices);
    if (source->impl()) source->impl()->connectionBroken(srcPlug, dstPlug, true);
    if (destination->impl()) destination->impl()->connectionBroken(dstPlug, srcPlug, false);
    propagateDirty(*destination, destinationPath);
    notify(*source, sourcePath, kMsgConnectionBroken, destination.get(), &destinationPath);
    notify(*destination, destinationPath, kMsgConnectionBroken | kMsgIncomingDirection,
           source.get(), &sourcePath);
}

MStatus Graph::disconnect(Node& source, const PlugPath& sourcePath, Node& destination,
                          const PlugPath& destinationPath) {
    for (Connection* c : destination.incoming)
        if (c->source.get() == &source && c->sourcePath == sourcePath &&
            c->destinationPath == destinationPath) {
            breakConnection(c);
            return MS::kSuccess;
        }
    return MS::kFailure;
}

void Graph::notify(Node& node, const PlugPath& path, int message, Node* other,
                   const PlugPath* otherPath) {
    ++m_revision;
    if (observers.attributeChanged) observers.attributeChanged(node, path, message, other, otherPath);
}

}  // namespace kthost
