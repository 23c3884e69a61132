// The node types every scene has before any plug-in loads; each layer registers its own.
#pragma once

namespace kthost {

inline constexpr const char* kDependNodeTypeName = "dependNode";

/// The abstract base of all dependency nodes, with message, caching,
/// isHistoricallyInteresting and nodeState. Idempotent.
void registerDependNodeType();

}  // namespace kthost

#include <maya/MPxNode.h>

#include <functional>
#include <string>

namespace kthost {

/// The built-in type a plug-in node of each kind derives from ("dependNode" for
/// kDependNode); layers that provide a base (locators, deformers, shapes) add theirs.
void setPluginBaseType(MPxNode::Type kind, const std::string& baseTypeName, MFn::Type apiType);
/// The nodes every new scene starts with (cameras, the time node, …): each layer adds the
/// function that creates its own; a new scene runs them in the order they were added.
void addSceneDefaults(std::function<void()> create);
void createSceneDefaults();

/// Empty when no base is known for the kind.
std::string pluginBaseType(MPxNode::Type kind);
MFn::Type pluginApiType(MPxNode::Type kind);

}  // namespace kthost
