// The tangent type names of the key commands ("spline", "clamped", …). Host-free.
#pragma once

#include <anim/curve/Key.h>

#include <optional>
#include <string>

namespace kthost::anim {

/// The type a command-line name stands for; nothing for an unknown name or "global".
std::optional<TangentType> tangentTypeNamed(const std::string& name);
/// The name commands print for a stored type.
const char* tangentTypeName(TangentType type);
/// Every accepted name, for error messages: "spline, linear, …".
std::string tangentTypeNames();

}  // namespace kthost::anim
