// Connections: which plugs may be connected, making and breaking a connection (with the
// nodes' connection callbacks, dirtying and messages), and finding the connections at a plug.
#include "dg/Graph.h"
#include "dg/PlugAccess.h"

#include <maya/MPlug.h>
#include <maya/MPxNode.h>

#include <algorithm>

namespace kthost {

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
    if (sourcePath.isWholeArray() && !destinationPath.isWholeArray()) {
        // An array source named without an index into a single plug is its first element,
        // as the package resolves "node.worldMatrix" into one input (and writes it in files).
        PlugPath first = sourcePath;
        first.indices.back() = 0;
        return connect(source, first, destination, destinationPath, force, error);
    }
    if (sourcePath.isWholeArray() != destinationPath.isWholeArray())
        return fail("an array plug can only be connected to an array plug");
    // Each node may rule on the connection first (legalConnection); kUnknownParameter
    // leaves it to the type rules.
    const MPlug srcCandidate = makePlug(source, sourcePath), dstCandidate = makePlug(destination, destinationPath);
    bool ruled = false;
    for (auto [node, plug, other, asSource] :
         {std::tuple(&source, &srcCandidate, &dstCandidate, true),
          std::tuple(&destination, &dstCandidate, &srcCandidate, false)}) {
        bool legal = true;
        if (!node->impl() || node->impl()->legalConnection(*plug, *other, asSource, legal) != MS::kSuccess)
            continue;
        if (!legal) return fail("'" + node->name() + "' refuses the connection");
        ruled = true;
    }
    if (!ruled && !compatible(sa, da)) return fail("the attributes are of incompatible types");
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
    m_connections.emplace(c, std::move(connection));
    source.outgoing.push_back(c);
    destination.incoming.push_back(c);

    MPlug srcPlug(MObject(c->source), MObject(sourcePath.attribute), sourcePath.indices);
    MPlug dstPlug(MObject(c->destination), MObject(destinationPath.attribute),
                  destinationPath.indices);
    if (source.impl()) source.impl()->connectionMade(srcPlug, dstPlug, true);
    if (destination.impl()) destination.impl()->connectionMade(dstPlug, srcPlug, false);
    markDirty(destination, destinationPath);  // pulls its new source when next read
    propagateDirty(destination, destinationPath);
    notify(source, sourcePath, kMsgConnectionMade, &destination, &destinationPath);
    notify(destination, destinationPath, kMsgConnectionMade | kMsgIncomingDirection, &source,
           &sourcePath);
    return MS::kSuccess;
}

void Graph::breakConnection(Connection* c) {
    NodePtr source = c->source, destination = c->destination;
    const PlugPath sourcePath = c->sourcePath, destinationPath = c->destinationPath;
    // The destination keeps the last value it received, or while dirty the value the source
    // has stored: breaking a connection (a delete, a new scene) never evaluates upstream.
    if (Slot* to = destination->data().get(destinationPath); to && to->anyDirty()) {
        if (Slot* from = storedSlot(*source, sourcePath))
            copySlotValue(*sourcePath.attribute, *from, *destinationPath.attribute, *to);
        to->setDirtyTree(false);
    }
    auto drop = [c](std::vector<Connection*>& list) {
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
    };
    drop(source->outgoing);
    drop(destination->incoming);
    m_connections.erase(c);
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

}  // namespace kthost
