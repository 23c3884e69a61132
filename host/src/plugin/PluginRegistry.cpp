#include "plugin/PluginRegistry.h"

namespace kthost {

PluginRegistry& PluginRegistry::instance() {
    static PluginRegistry registry;
    return registry;
}

std::shared_ptr<PluginObject> PluginRegistry::find(const std::string& name) const {
    auto it = m_plugins.find(name);
    return it == m_plugins.end() ? nullptr : it->second;
}

std::shared_ptr<PluginObject> PluginRegistry::add(const std::string& name, const std::string& path) {
    auto& p = m_plugins[name];
    if (!p) p = std::make_shared<PluginObject>();
    p->name = name;
    p->path = path;
    return p;
}

std::vector<std::shared_ptr<PluginObject>> PluginRegistry::plugins() const {
    std::vector<std::shared_ptr<PluginObject>> out;
    for (const auto& [name, p] : m_plugins) out.push_back(p);
    return out;
}

FaultInjection& FaultInjection::instance() {
    static FaultInjection faults;
    return faults;
}

void FaultInjection::add(const std::string& name, RegistrationKind kind, bool deregistration) {
    m_faults.insert({name, kind, deregistration});
}

bool FaultInjection::take(const std::string& name, RegistrationKind kind, bool deregistration) {
    return m_faults.erase({name, kind, deregistration}) > 0;
}

bool parseRegistrationKind(const std::string& text, RegistrationKind& kind) {
    if (text == "node") kind = RegistrationKind::Node;
    else if (text == "shape") kind = RegistrationKind::Shape;
    else if (text == "command") kind = RegistrationKind::Command;
    else if (text == "context") kind = RegistrationKind::Context;
    else return false;
    return true;
}

}  // namespace kthost
