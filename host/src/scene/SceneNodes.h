// The node types and nodes scene files rely on: "unknown" and "unknownDag" for node types
// nobody has registered (as the package keeps nodes of a missing plug-in), the package's
// rendering node types that scenes address (modelled without attributes of their own: their
// values are kept as text), and the default nodes every scene has.
#pragma once

#include "dg/Node.h"

#include <string>

namespace kthost::scene {

inline constexpr const char* kUnknownTypeName = "unknown";
inline constexpr const char* kUnknownDagTypeName = "unknownDag";

/// Registers the types and adds the default nodes to every new scene (idempotent).
void registerSceneNodes();
/// True for a node every new scene starts with (written with `select -ne` or `-s`).
bool isDefaultNode(const Node& node);
/// True for the types above whose schema the host does not model in full: a file's values
/// of attributes they lack are kept as text instead of being errors.
bool keepsUnmodelledValues(const NodeType& type);

}  // namespace kthost::scene
