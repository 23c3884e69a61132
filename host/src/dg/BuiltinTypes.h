// The node types every scene has before any plug-in loads; each layer registers its own.
#pragma once

namespace kthost {

inline constexpr const char* kDependNodeTypeName = "dependNode";

/// The abstract base of all dependency nodes, with message, caching,
/// isHistoricallyInteresting and nodeState. Idempotent.
void registerDependNodeType();

}  // namespace kthost
