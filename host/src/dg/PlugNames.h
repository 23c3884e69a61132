// Plug names as the package writes and reads them: "node.attr", "node.parent.child",
// "node.arr[3].child", long or short attribute names, a child named directly when unique.
#pragma once

#include "dg/Graph.h"

#include <string>

namespace kthost {

/// "attr[3].child" (ancestors are written only where an array index needs them).
std::string attributePathName(const PlugPath& path, bool longNames);
/// The name or DAG path without the root namespace its names may start with: ":a|:b" is
/// "a|b".
std::string withoutRootNamespace(const std::string& text);
/// The node's name, or the shortest DAG path that tells it from other nodes of that name.
std::string uniqueNodeName(const Node& node);
/// The one node a name means: "b", ":b" (the root namespace), "|a|b", "a|b". Null, with
/// `error` saying "No object matches name: …" or "More than one object matches name: …".
Node* resolveNodeName(const std::string& text, std::string& error);
/// "node.attr[3].child", the node named as uniqueNodeName does.
std::string plugName(const Node& node, const PlugPath& path, bool longNames = true);

/// Parses the attribute part of a plug name against a node's attributes. Indices must be
/// whole numbers in 0 … 2^31 − 1. On failure `error` says why and the result is null.
PlugPath parseAttributePath(const Node& node, const std::string& text, std::string& error);

struct ParsedPlug {
    Node* node = nullptr;
    PlugPath path;
};
/// Splits "node.attr…" at the first '.' and resolves both parts.
ParsedPlug parsePlug(const std::string& text, std::string& error);

}  // namespace kthost
