#include "mel/CommandHost.h"

#include <cstdlib>
#include <sys/stat.h>

#include "mel/ScriptFile.h"

namespace kthost::mel {

bool CommandHost::readScript(const std::string& name, std::size_t maxBytes, std::string& text,
                             std::string& resolvedPath) {
    if (!loadScript(name, maxBytes, text)) return false;
    resolvedPath = name;
    return true;
}

std::FILE* CommandHost::openFile(const std::string& path, const std::string& mode) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return nullptr;
    return std::fopen(path.c_str(), mode.c_str());
}

std::string CommandHost::environment(const std::string& name) const {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

void CommandHost::setEnvironment(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace kthost::mel
