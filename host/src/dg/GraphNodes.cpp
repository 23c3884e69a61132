// Which nodes the graph holds: creating a node object and entering it into the graph,
// taking it out with its connections (and back, for undo), clearing the scene, and the
// observer hook every change reports through.
#include "dg/Graph.h"

#include <maya/MPxNode.h>

#include <algorithm>

namespace kthost {

Graph& Graph::instance() {
    static Graph graph;
    return graph;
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
    ++m_generation;
    node->m_name = uniqueName(*node, requestedName);
    node->m_alive = true;
    node->m_sequence = ++m_nextSequence;
    m_nodes.emplace(node->m_sequence, node);
    m_nodeListStale = true;
    m_names.add(node->name(), node.get());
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
    removal.node = sharedNode(node);
    if (!removal.node || !isInGraph(node)) return removal;
    ++m_revision;
    ++m_generation;
    if (observers.nodeRemoving) observers.nodeRemoving(node);
    std::vector<Connection*> all = node.incoming;
    all.insert(all.end(), node.outgoing.begin(), node.outgoing.end());
    // A connection from the node to itself is in both lists: break it once.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    std::vector<NodePtr> others;
    for (Connection* c : all) {
        removal.connections.push_back(*c);
        others.push_back(c->source.get() == &node ? c->destination : c->source);
        breakConnection(c);
    }
    m_names.remove(node.name(), &node);
    m_nodes.erase(node.m_sequence);
    m_nodeListStale = true;
    node.m_alive = false;
    for (const NodePtr& other : others)
        if (other->type().needsConnections && isInGraph(*other) &&
            (other->incoming.empty() || other->outgoing.empty()))
            removal.companions.push_back(removeNode(*other));
    return removal;
}

void Graph::restoreNode(const Removal& removal) {
    Node& node = *removal.node;
    if (node.m_alive) return;
    ++m_revision;
    ++m_generation;
    node.m_alive = true;
    node.m_name = uniqueName(node, node.m_name);
    m_nodes.emplace(node.m_sequence, removal.node);
    m_nodeListStale = true;
    m_names.add(node.name(), &node);
    if (observers.nodeAdded) observers.nodeAdded(node);
    for (const Removal& companion : removal.companions) restoreNode(companion);
    for (const Connection& c : removal.connections)
        connect(*c.source, c.sourcePath, *c.destination, c.destinationPath, true, nullptr);
}

NodePtr Graph::sharedNode(const Node& node) const {
    return std::static_pointer_cast<Node>(const_cast<Node&>(node).shared_from_this());
}

const std::vector<NodePtr>& Graph::nodes() const {
    if (m_nodeListStale) {
        m_nodeList.clear();
        m_nodeList.reserve(m_nodes.size());
        for (const auto& entry : m_nodes) m_nodeList.push_back(entry.second);
        m_nodeListStale = false;
    }
    return m_nodeList;
}

void Graph::clear() {
    while (!m_nodes.empty()) removeNode(*std::prev(m_nodes.end())->second);
    m_connections.clear();
}

size_t Graph::liveNodesOfType(const NodeType& type) const {
    return std::count_if(m_nodes.begin(), m_nodes.end(),
                         [&](const auto& entry) { return &entry.second->type() == &type; });
}

void Graph::notify(Node& node, const PlugPath& path, int message, Node* other,
                   const PlugPath* otherPath) {
    ++m_revision;
    if (observers.attributeChanged) observers.attributeChanged(node, path, message, other, otherPath);
}

}  // namespace kthost
