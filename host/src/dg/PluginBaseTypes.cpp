// The table of plug-in base types, keyed by the kind of plug-in node.
#include "dg/PluginBaseTypes.h"
#include "dg/BuiltinTypes.h"

#include <map>

namespace kthost {

namespace {

std::map<MPxNode::Type, std::pair<std::string, MFn::Type>>& baseTypes() {
    static std::map<MPxNode::Type, std::pair<std::string, MFn::Type>> types = {
        {MPxNode::kDependNode, {kDependNodeTypeName, MFn::kPluginDependNode}}};
    return types;
}

}  // namespace

void setPluginBaseType(MPxNode::Type kind, const std::string& baseTypeName, MFn::Type apiType) {
    baseTypes()[kind] = {baseTypeName, apiType};
}

std::string pluginBaseType(MPxNode::Type kind) {
    auto it = baseTypes().find(kind);
    return it == baseTypes().end() ? "" : it->second.first;
}

MFn::Type pluginApiType(MPxNode::Type kind) {
    auto it = baseTypes().find(kind);
    return it == baseTypes().end() ? MFn::kInvalid : it->second.second;
}

}  // namespace kthost
