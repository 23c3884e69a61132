// Converting between API DAG paths and the hierarchy's chains of nodes.
#pragma once

#include "dag/Hierarchy.h"

#include <maya/MDagPath.h>

namespace kthost {

/// The nodes of a path, top-most first (nodes that are no graph nodes are left out).
DagChain chainOf(const MDagPath& path);
/// A valid path along the chain.
MDagPath dagPathFor(const DagChain& chain);
/// The node a path ends at: the world for the world's path, null for an invalid path.
Node* dagPathNode(const MDagPath& path);

}  // namespace kthost
