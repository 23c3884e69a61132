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
    node->m_name = uniqueName(*node, requestedName);
    node->m_alive = true;
    m_nodes.push_back(node);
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
    m_names.remove(node.name(), &node);
    m_nodes.erase(std::find(m_nodes.begin(), m_nodes.end(), removal.node));
    node.m_alive = false;
    return removal;
}

void Graph::restoreNode(const Removal& removal) {
    Node& node = *removal.node;
    if (node.m_alive) return;
    node.m_alive = true;
    node.m_name = uniqueName(node, node.m_name);
    m_nodes.push_back(removal.node);
    m_names.add(node.name(), &node);
    if (observers.nodeAdded) observers.nodeAdded(node);
    for (const Connection& c : removal.connections)
        connect(*c.source, c.sourcePath, *c.destination, c.destinationPath, true, nullptr);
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

void Graph::notify(Node& node, const PlugPath& path, int message, Node* other,
                   const PlugPath* otherPath) {
    if (observers.attributeChanged) observers.attributeChanged(node, path, message, other, otherPath);
}

}  // namespace kthost
