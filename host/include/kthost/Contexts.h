// Tool contexts the context commands created, by name.
#pragma once

#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>

#include <map>
#include <memory>
#include <string>

namespace kthost {

struct ContextEntry {
    std::unique_ptr<MPxContext> context;
    std::string commandName;
    /// The command that made the context: its -e and -q run on it, as it keeps what it made.
    std::unique_ptr<MPxContextCommand> command;
};

/// Every live tool context, by name (main thread only).
std::map<std::string, ContextEntry>& contexts();
MPxContext* findContext(const std::string& name);

}  // namespace kthost
