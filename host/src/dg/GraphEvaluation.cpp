// Pull-based evaluation: reading a plug pulls its connected sources, then computes it when
// it is a dirty affected output; a context at another time evaluates in stores of its own.
#include "dg/Graph.h"
#include "dg/PlugAccess.h"

#include <maya/MDataBlock.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>

namespace kthost {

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

}  // namespace kthost
