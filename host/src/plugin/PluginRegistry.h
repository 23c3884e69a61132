// Loaded plug-ins: the object each initializePlugin receives, what each registered, and the
// fault injection tests use to make a registration fail.
#pragma once

#include "foundation/Object.h"

#include <maya/MStatus.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kthost {

enum class RegistrationKind { Node, Shape, Command, Context };

/// The object a plug-in's entry points receive.
class PluginObject : public Object {
public:
    MFn::Type apiType() const override { return MFn::kPlugin; }

    std::string name;  // file name without extension
    std::string path;
    void* handle = nullptr;
    bool loaded = false;  // initializePlugin succeeded and uninitializePlugin has not run
    std::string vendor = "Unknown", version = "Unknown", apiVersion = "Any";
    std::vector<std::string> nodeTypes;  // in registration order
    std::vector<std::string> commands;
    std::vector<std::string> contexts;
};

class PluginRegistry {
public:
    static PluginRegistry& instance();

    std::shared_ptr<PluginObject> find(const std::string& name) const;
    std::shared_ptr<PluginObject> add(const std::string& name, const std::string& path);
    std::vector<std::shared_ptr<PluginObject>> plugins() const;

    /// The plug-in whose entry point is running (registrations are credited to it).
    std::shared_ptr<PluginObject> current;

private:
    std::map<std::string, std::shared_ptr<PluginObject>> m_plugins;
};

/// Makes the next registration (or deregistration) of a name and kind fail once.
class FaultInjection {
public:
    static FaultInjection& instance();
    void add(const std::string& name, RegistrationKind kind, bool deregistration);
    /// True (and the fault is used up) when a fault is set for this call.
    bool take(const std::string& name, RegistrationKind kind, bool deregistration);
    void clear() { m_faults.clear(); }

private:
    std::set<std::tuple<std::string, RegistrationKind, bool>> m_faults;
};

bool parseRegistrationKind(const std::string& text, RegistrationKind& kind);

}  // namespace kthost
