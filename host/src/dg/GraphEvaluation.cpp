// Pull-based evaluation: reading a plug first orders the dirty plugs it depends on (its
// connected sources, the inputs that affect it, implicit inputs) with a worklist and brings
// them up to date from the far end, so a compute finds its inputs clean and evaluation never
// recurses down a chain. A destination pulls its source only while dirty; a dirty affected
// output is computed by the node; a compound evaluates its dirty children. A context at
// another time evaluates in stores of its own.
#include "dg/Graph.h"
#include "dg/PlugAccess.h"

#include <maya/MDataBlock.h>
#include <maya/MDGContext.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MTime.h>

namespace kthost {

namespace {

// The stores of the context that ended last, for the next one made while the graph stays
// as it was. Never destroyed, so a context ending during exit still finds it.
struct SpareStores {
    unsigned long long generation = 0;
    std::unordered_map<const Node*, std::unique_ptr<DataStore>> stores;
};

SpareStores& spareStores() {
    static SpareStores* spare = new SpareStores;
    return *spare;
}

unsigned long long nextContextSerial() {
    static unsigned long long serial = 0;
    return ++serial;
}

}  // namespace

EvalContext::EvalContext(double timeSeconds) : m_time(timeSeconds), m_serial(nextContextSerial()) {}

EvalContext::~EvalContext() {
    if (m_stores.empty()) return;
    SpareStores& spare = spareStores();
    spare.generation = m_generation;
    spare.stores = std::move(m_stores);
}

DataStore& EvalContext::storeFor(Node& node) {
    if (node.contextSerial != m_serial) {
        if (m_stores.empty()) takeUpSpares();
        auto& store = m_stores[&node];
        if (!store) store = freshStore(node);
        node.contextSerial = m_serial;
        node.contextStore = store.get();
    }
    return *node.contextStore;
}

void EvalContext::takeUpSpares() {
    SpareStores& spare = spareStores();
    const unsigned long long now = Graph::instance().generation();
    if (spare.generation == now && m_generation == now) {
        m_stores.swap(spare.stores);
        for (auto& entry : m_stores) entry.second->relayer();
    }
    spare.stores.clear();
}

std::unique_ptr<DataStore> EvalContext::freshStore(Node& node) {
    // Every computed attribute (and everything of a time node) is recomputed at this
    // context's time and every connected destination pulls again; the rest is copied
    // from the normal context when first read.
    std::vector<bool> connected;
    for (const Connection* c : node.incoming) {
        const size_t top = static_cast<size_t>(c->destinationPath.attribute->chain()[0]->index);
        if (connected.size() <= top) connected.resize(top + 1);
        connected[top] = true;
    }
    auto store = std::make_unique<DataStore>();
    store->layerOver(node.data(), node.type().isA("time"), std::move(connected));
    return store;
}

void EvalContext::syncWith(unsigned long long generation) {
    if (generation == m_generation) return;
    m_stores.clear();
    m_generation = generation;
    m_serial = nextContextSerial();
}

Slot* Graph::storedSlot(Node& node, PlugView path, EvalContext* context) {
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

namespace {

DataStore& storeOf(Node& node, EvalContext* context) {
    return context ? context->storeFor(node) : node.data();
}

// Not stored yet, or something at or below it is dirty.
bool stale(Node& node, PlugView path, EvalContext* context) {
    const Slot* slot = storeOf(node, context).find(path);
    return !slot || slot->anyDirty();
}

struct DepthGuard {
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    int& m_depth;
};

}  // namespace

namespace {

bool hasComputedPart(const Attribute& attribute) {
    if (attribute.computed) return true;
    for (const auto& child : attribute.children)
        if (hasComputedPart(*child)) return true;
    return false;
}

}  // namespace

// Nothing at or below the plug is computed and no connection reaches it: there is nothing to
// pull or compute, so its stored value is the answer whatever its dirty flags say. Checked
// before anything walks the slots, since an input array may hold a great many elements.
bool Graph::isStoredInput(Node& node, PlugView path) {
    if (path.attribute->withinInternal() || hasComputedPart(*path.attribute)) return false;
    for (const Connection* c : node.incoming)
        if (path.overlaps(c->destinationPath)) return false;
    return true;
}

// Clean, with nothing to pull: the stored value is the answer.
bool Graph::isCurrent(Node& node, PlugView path, EvalContext* context) {
    if (node.impl() && path.attribute->withinInternal()) return false;
    if (stale(node, path, context)) return false;
    for (const Connection* c : node.incoming)
        if (PlugView(c->destinationPath) != path && path.isWithin(c->destinationPath)) {
            const Slot* connected = storeOf(node, context).find(c->destinationPath);
            if (!connected || connected->dirty) return false;
        }
    return true;
}

std::vector<Graph::PlugRef> Graph::dirtyInputs(Node& node, const PlugPath& path, EvalContext* context) {
    std::vector<PlugRef> inputs;
    bool destination = false;
    for (Connection* c : node.incoming) {
        if (c->destinationPath.isWithin(path)) {
            if (stale(node, c->destinationPath, context)) inputs.emplace_back(c->source.get(), c->sourcePath);
        } else if (path.isWithin(c->destinationPath)) {
            destination = true;
            const PlugPath source = mapBelow(path, c->destinationPath, c->sourcePath);
            if (!source.isNull() && !isCurrent(node, path, context)) inputs.emplace_back(c->source.get(), source);
        }
    }
    if (destination || !path.attribute->computed || !stale(node, path, context)) return inputs;
    for (const Attribute* a : node.type().affecting(*path.attribute)) {
        const PlugPath from(sharedAttribute(a));
        for (const Connection* c : node.incoming)
            if (c->destinationPath.isWithin(from) && stale(node, c->destinationPath, context))
                inputs.emplace_back(&node, c->destinationPath);
        if (a->computed && a != path.attribute.get() && from.isSpecific() && stale(node, from, context))
            inputs.emplace_back(&node, from);
    }
    for (const ImplicitDependents& implicit : implicitInputs)
        for (const auto& [other, otherPath] : implicit(node, path))
            if (stale(*other, otherPath, context)) inputs.emplace_back(other, otherPath);
    return inputs;
}

// Depth first over dirty inputs with an explicit stack; the result lists every plug after
// the plugs it reads, `path` itself left out. An input met again while its own inputs are
// still being ordered closes a cycle: the package warns and evaluates on, reading the plug
// where the cycle closes as it is stored.
std::vector<Graph::PlugRef> Graph::evaluationOrder(Node& node, const PlugPath& path,
                                                   EvalContext* context) {
    std::vector<PlugRef> order;
    std::set<Visit> seen, open;
    std::vector<std::pair<PlugRef, bool>> stack{{{&node, path}, false}};
    while (!stack.empty()) {
        auto [plug, expanded] = std::move(stack.back());
        stack.pop_back();
        const Visit key(plug.first, plug.second.attribute.get(), plug.second.indices);
        if (expanded) {
            open.erase(key);
            order.push_back(std::move(plug));
            continue;
        }
        if (seen.count(key)) {
            if (open.count(key))
                MGlobal::displayWarning(MString("Cycle on '") +
                                        makePlug(*plug.first, plug.second).name() +
                                        "' may not evaluate as expected.");
            continue;
        }
        seen.insert(key);
        open.insert(key);
        std::vector<PlugRef> inputs = dirtyInputs(*plug.first, plug.second, context);
        stack.emplace_back(std::move(plug), true);
        for (PlugRef& input : inputs)
            if (!m_inProgress.count(Evaluation(input.first, input.second.attribute.get(),
                                               input.second.indices, context)))
                stack.emplace_back(std::move(input), false);
    }
    order.pop_back();  // `path` itself
    return order;
}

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
        // Clean since the last pull: the source has not changed.
        const Slot* connected = storeOf(node, context).find(c->destinationPath);
        Slot* to = storedSlot(node, dst, context);
        if (!to || (!to->anyDirty() && connected && !connected->dirty)) continue;
        Slot* from = evaluate(*c->source, src, context);
        if (from) copySlotValue(*src.attribute, *from, *dst.attribute, *to);
        to->setDirtyTree(false);
    }
}

void Graph::compute(Node& node, const PlugPath& path, Slot& slot, EvalContext* context) {
    const bool compound = !slot.children.empty();
    auto settle = [&] { compound ? void(slot.dirty = false) : slot.setDirtyTree(false); };
    if (!node.impl()) return settle();
    MPlug plug(MObject(sharedNode(node)), MObject(path.attribute), path.indices);
    MDataBlock block(&node, context);
    MStatus status = node.impl()->compute(plug, block);
    // What the node leaves unhandled may be an output the host provides for its kind.
    for (const NodeType* t = &node.type(); t && status == MS::kUnknownParameter; t = t->base)
        if (t->hostCompute) status = t->hostCompute(plug, block);
    // Unhandled: the stored value stands. Computed: clean even when the node forgot
    // setClean, since propagation stops at dirty plugs and would leave readers stale.
    // A compound's children are settled one by one by the caller.
    if (status == MS::kUnknownParameter || status == MS::kSuccess) settle();
}

namespace {

// The node's own answer for one plug of an internal tree, written into its slot.
bool askInternal(Node& node, const PlugPath& path, Slot& slot, EvalContext* context) {
    MDataHandle handle(&slot, path.attribute.get(), &node, context, true);
    MDGContext at = context ? MDGContext(MTime(context->timeSeconds(), MTime::kSeconds)) : MDGContext();
    return node.impl()->getInternalValueInContext(makePlug(node, path), handle, at);
}

// A compound the node declines is answered child by child.
bool askInternalDown(Node& node, const PlugPath& path, Slot& slot, EvalContext* context) {
    if (askInternal(node, path, slot, context)) return true;
    bool any = false;
    const auto& children = path.attribute->children;
    for (size_t i = 0; i < children.size() && i < slot.children.size(); ++i) {
        PlugPath child(children[i], path.indices);
        child.indices.push_back(-1);
        any = askInternalDown(node, child, *slot.children[i], context) || any;
    }
    return any;
}

}  // namespace

// A node may answer for an internal plug as a whole, child by child, or (for a child it
// declines) through the compound above it, as shapes answer for controlPoints[i] and leave
// controlPoints[i].xValue to it.
void Graph::readInternal(Node& node, const PlugPath& path, Slot& slot, EvalContext* context) {
    if (askInternalDown(node, path, slot, context)) return;
    PlugPath above = path;
    while (above.attribute->parent && above.attribute->parent->withinInternal()) {
        above = PlugPath(sharedAttribute(above.attribute->parent), {above.indices.begin(), above.indices.end() - 1});
        Slot* parent = storedSlot(node, above, context);
        if (!parent || askInternal(node, above, *parent, context)) return;
    }
}

Slot* Graph::evaluateOne(Node& node, const PlugPath& path, EvalContext* context) {
    const Evaluation key(&node, path.attribute.get(), path.indices, context);
    if (!m_inProgress.insert(key).second) return storedSlot(node, path, context);  // a cycle
    pullConnections(node, path, context);
    Slot* slot = storedSlot(node, path, context);
    const bool destination = incomingTo(node, path) != nullptr;
    if (slot && slot->dirty && !destination) {
        // `computed` is set for every affected attribute and also for outputs a type derives
        // from state outside the graph (the time node's output follows the current time).
        if (path.attribute->computed) compute(node, path, *slot, context);
        else if (slot->children.empty()) slot->setDirtyTree(false);  // a stored input stands
    }
    if (slot && !slot->children.empty() && slot->anyDirty()) {
        bool clean = true;
        for (size_t i = 0; i < slot->children.size(); ++i) {
            if (!slot->children[i]->anyDirty()) continue;
            PlugPath child(sharedAttribute(path.attribute->children[i].get()), path.indices);
            child.indices.push_back(-1);
            evaluate(node, child, context);
            clean = clean && !slot->children[i]->anyDirty();
        }
        if (clean) slot->dirty = false;
    }
    if (slot && node.impl() && path.attribute->withinInternal()) readInternal(node, path, *slot, context);
    m_inProgress.erase(key);
    return slot;
}

// The answers that need no evaluation: nothing for a path that names no single location, the
// stored slot of a stored input or of a value already current. False when the plug must be
// evaluated.
bool Graph::answerAsStored(Node& node, PlugView path, EvalContext* context, Slot*& slot) {
    slot = nullptr;
    if (!path.isSpecific()) return true;
    if (m_depth == 0) {
        m_depthReported = false;
        if (context) context->syncWith(m_generation);
    }
    if (path.attribute->recomputedOnRead)
        if (Slot* stored = storedSlot(node, path, context)) stored->setDirtyTree(true);
    if (isStoredInput(node, path)) {
        slot = storedSlot(node, path, context);
        if (slot && slot->dirty) slot->setDirtyTree(false);
        return true;
    }
    if (!isCurrent(node, path, context)) return false;
    slot = storedSlot(node, path, context);
    return true;
}

Slot* Graph::evaluate(Node& node, const PlugPath& path, EvalContext* context) {
    Slot* slot = nullptr;
    return answerAsStored(node, path, context, slot) ? slot : evaluateStale(node, path, context);
}

Slot* Graph::evaluate(Node& node, PlugView path, EvalContext* context) {
    Slot* slot = nullptr;
    if (answerAsStored(node, path, context, slot)) return slot;
    return evaluateStale(node, PlugPath(sharedAttribute(path.attribute), path.indices), context);
}

Slot* Graph::evaluateStale(Node& node, const PlugPath& path, EvalContext* context) {
    if (m_depth >= kMaxEvaluationDepth) {
        if (!m_depthReported)
            MGlobal::displayError(MString("Evaluation of '") + makePlug(node, path).name() +
                                  "' is nested more than " + MString(std::to_string(kMaxEvaluationDepth).c_str()) +
                                  " levels deep: its stored value is used.");
        m_depthReported = true;
        return storedSlot(node, path, context);
    }
    DepthGuard guard(m_depth);
    for (const PlugRef& input : evaluationOrder(node, path, context))
        evaluateOne(*input.first, input.second, context);
    return evaluateOne(node, path, context);
}

}  // namespace kthost
