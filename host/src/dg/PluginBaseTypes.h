// The built-in type each kind of plug-in node derives from: the dependency layer knows
// "dependNode"; layers that provide a base (locators, deformers, shapes) add theirs.
#pragma once

#include <maya/MPxNode.h>

#include <string>

namespace kthost {

/// The built-in type a plug-in node of each kind derives from ("dependNode" for
/// kDependNode); layers that provide a base (locators, deformers, shapes) add theirs.
void setPluginBaseType(MPxNode::Type kind, const std::string& baseTypeName, MFn::Type apiType);
/// Empty when no base is known for the kind.
std::string pluginBaseType(MPxNode::Type kind);
MFn::Type pluginApiType(MPxNode::Type kind);

}  // namespace kthost
