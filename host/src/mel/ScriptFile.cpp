#include "mel/ScriptFile.h"

#include "mel/Builtins.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace kthost::mel {

std::string normalizeScriptText(std::string text) {
    static const char kByteOrderMark[] = "\xEF\xBB\xBF";
    std::size_t from = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
    std::size_t to = 0;
    for (; from < text.size(); ++from) {
        const char c = text[from];
        if (c != '\r') {
            text[to++] = c;
            continue;
        }
        text[to++] = '\n';
        if (from + 1 < text.size() && text[from + 1] == '\n') ++from;
    }
    text.resize(to);
    return text;
}

namespace {

std::string tooLong(std::size_t maxBytes) {
    return "it is larger than the " + std::to_string(maxBytes) + " bytes a script may hold";
}

}  // namespace

std::optional<std::string> readScriptStream(std::FILE* stream, std::size_t maxBytes,
                                            std::string& text) {
    // Devices and pipes have no size to check first, so the read itself is bounded.
    std::string contents;
    char buffer[1 << 16];
    while (true) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream);
        if (got > maxBytes - contents.size()) return tooLong(maxBytes);
        contents.append(buffer, got);
        if (got < sizeof buffer) break;
    }
    if (std::ferror(stream)) return std::string("it cannot be read");
    text = normalizeScriptText(std::move(contents));
    return std::nullopt;
}

std::optional<std::string> readScriptFile(const std::string& path, std::size_t maxBytes,
                                          std::string& text) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::string(std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return std::string("it is a folder, not a file");
    if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > maxBytes)
        return tooLong(maxBytes);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return std::string(std::strerror(errno));
    return readScriptStream(file.get(), maxBytes, text);
}

bool loadScript(const std::string& path, std::size_t maxBytes, std::string& text) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    if (std::optional<std::string> problem = readScriptFile(path, maxBytes, text))
        throw BuiltinError("Cannot read the script \"" + path + "\": " + *problem + ".");
    return true;
}

}  // namespace kthost::mel
