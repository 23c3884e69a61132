// Tool contexts the context commands created, by name.
#pragma once

#include <maya/MPxContext.h>

#include <map>
#include <memory>
#include <string>

class MPxContextCommand;

namespace kthost {

struct ContextEntry {
    std::unique_ptr<MPxContext> context;
    std::string commandName;
};

/// Every live tool context, by name (main thread only).
std::map<std::string, ContextEntry>& contexts();
MPxContext* findContext(const std::string& name);

}  // namespace kthost
