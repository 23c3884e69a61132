// The DAG: parent and child links between DAG nodes under one world, the paths from the
// world to every node, and the link changes commands and function sets make. Links live on
// the nodes themselves (Node::extension) and follow them out of the graph and back: a node
// that is deleted remembers where it hung, and its undo puts it back there. Every link
// change dirties the world matrices of what moved. Main thread only.
#pragma once

#include "dg/Graph.h"

#include <limits>
#include <string>
#include <vector>

namespace kthost {

/// The root of the DAG: a node of type "world" outside the graph, so it is never listed,
/// renamed or deleted.
Node& dagWorld();
bool isWorld(const Node& node);
/// True for the world and for nodes of every type derived from dagNode.
bool isDagNode(const Node& node);
bool isShapeNode(const Node& node);
bool isTransformNode(const Node& node);

/// A path from the world: the nodes below it, top-most first; empty for the world itself.
using DagChain = std::vector<NodePtr>;

/// The parents of a live node in order (the world for a top-level node); none for the world.
std::vector<Node*> dagParents(Node& node);
/// The live children of a node in order.
std::vector<Node*> dagChildren(Node& node);
/// Every path to a node, in instance order: each parent's paths in turn, in parent order.
std::vector<DagChain> dagPaths(Node& node);
size_t dagPathCount(Node& node);
/// The parent instance `instance` of `node` hangs under; false when there is no such
/// instance.
bool instanceParent(Node& node, unsigned int instance, Node*& parent, unsigned int& parentInstance);
/// The position of `chain` among the paths to its last node.
unsigned int instanceNumber(const DagChain& chain);
/// True when the node has one parent link (live or not): a live path through nodes that
/// all have one is the only path to its end.
bool hasOneParent(Node& node);
/// True when `chain` is still a path: every node live and a child of the one before it.
bool isLivePath(const DagChain& chain);
/// One step of isLivePath: `node` is a live DAG node linked under `parent`.
bool isLiveChild(Node& node, Node& parent);
/// True when `ancestor` lies above `node` on some path (not the node itself).
bool isAncestor(Node& ancestor, Node& node);
/// Every node below `node`, each before its children, in child order.
std::vector<Node*> dagDescendants(Node& node);

/// "|group1|locator1"; "" for the world.
std::string fullPathName(const DagChain& chain);
/// The shortest tail of the full path that names this path alone.
std::string partialPathName(const DagChain& chain);
/// The nodes among whose children a node's name must be unique: a DAG node's parents, the
/// world for a top-level node and for every node outside the DAG.
std::vector<const Node*> nameScopesOf(const Node& node);
/// True when another child of `parent` has `node`'s name: moving `node` there renames it.
bool nameTakenAmongChildren(Node& parent, const Node& node);
/// The paths a name means: "|a|b" exactly that path, "a|b" every path ending so, "b" every
/// path to node b. Empty when nothing matches or the text is no DAG name.
std::vector<DagChain> resolveDagName(const std::string& text);

constexpr size_t kLastChild = std::numeric_limits<size_t>::max();

/// For a node not yet in the graph: the parent it enters under (default: the world).
void setInitialParent(Node& node, Node& parent);
/// Adds `parent` to the parents of `child` at `index` among the parent's children. The
/// caller has checked that the link is legal (see linkError).
void addParentLink(Node& child, Node& parent, size_t index = kLastChild);
/// Removes the link; a child left without parents moves to the world.
void removeParentLink(Node& child, Node& parent);
/// Why `child` cannot hang under `parent`, or "" when it can.
std::string linkError(Node& child, Node& parent);

/// The links of some nodes, to put back later exactly as they were.
class LinkSnapshot {
  public:
    explicit LinkSnapshot(const std::vector<Node*>& nodes);
    /// Puts the links back and dirties the world matrices of every node they involve.
    void restore() const;

  private:
    struct Entry;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

/// Marks a node's world and parent matrices dirty and propagates from them (its children,
/// its connections).
void dirtyWorldMatrices(Node& node);

/// Hooks the hierarchy into the graph: links follow nodes in and out, and a parent's world
/// matrix reaches its children's. Idempotent.
void installHierarchy();

}  // namespace kthost
