#include "mel/CommandHost.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kthost::mel {

bool CommandHost::readScript(const std::string& name, std::string& text,
                             std::string& resolvedPath) {
    // Only regular files: a device or a pipe could feed the parser without end.
    std::error_code ec;
    if (name.empty() || !std::filesystem::is_regular_file(name, ec)) return false;
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::ostringstream contents;
    contents << in.rdbuf();
    text = contents.str();
    resolvedPath = name;
    return true;
}

std::string CommandHost::environment(const std::string& name) const {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

void CommandHost::setEnvironment(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace kthost::mel
