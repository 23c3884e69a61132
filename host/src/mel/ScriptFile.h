// Reading MEL script files: bounded by the interpreter's string limit, refusing what is not a
// readable file, and with line endings and a byte-order mark taken as the package takes them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace kthost::mel {

/// The text with a leading UTF-8 byte-order mark dropped and CR LF or a lone CR turned into
/// LF, so that lines (and `//` comments) end where an editor shows them ending.
std::string normalizeScriptText(std::string text);

/// Reads the file at `path` into `text` (normalised), reading at most `maxBytes` bytes.
/// Returns the reason when the path is a folder, missing, unreadable or longer than that.
std::optional<std::string> readScriptFile(const std::string& path, std::size_t maxBytes,
                                          std::string& text);

/// Reads an open stream (a file, a pipe, standard input) to its end as readScriptFile does.
std::optional<std::string> readScriptStream(std::FILE* stream, std::size_t maxBytes,
                                            std::string& text);

/// For CommandHost::readScript: false when nothing but a folder or nothing at all is at
/// `path`; true with the text when it reads; BuiltinError with the reason otherwise.
bool loadScript(const std::string& path, std::size_t maxBytes, std::string& text);

}  // namespace kthost::mel
