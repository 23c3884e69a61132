// Attribute values as scene files hold them: the setAttr and addAttr statements that
// restore a node's stored values and dynamic attributes, and a setAttr statement's values
// read straight into the node's stored slots (no per-value command, so large arrays read at
// the speed of number parsing).
#pragma once

#include "dg/Graph.h"
#include "scene/SceneText.h"

#include <string>

namespace kthost::scene {

/// Appends `\tsetAttr …;` lines for every stored, writable plug of `node` that differs from
/// its default or is an array element, skipping connected destinations. Numbers are the
/// shortest text that reads back to the same bits through the user-interface unit.
void writeValues(std::string& out, Node& node);
/// Appends one `\taddAttr …;` line per dynamic attribute the host can describe; the names
/// of those it cannot (compounds) are added to `skipped`.
void writeDynamicAttributes(std::string& out, Node& node, std::vector<std::string>& skipped);
/// The number text for an internal value in the user-interface unit of `unit`.
void appendUiNumber(std::string& out, UnitKind unit, double value);

/// Reads the values of a setAttr for `path` (an element, or every element of
/// [first, last] of the path's array when first >= 0) from the lexer up to the statement's
/// end, storing them without notification; the caller calls Graph::valueStored once.
/// False with `error` when the values do not fit (what was read before stays).
bool readValues(Lexer& lexer, Token& token, Node& node, PlugPath path, long long first,
                long long last, const std::string& typeName, std::string& error);

}  // namespace kthost::scene
