// Writing pictures as PNG with libpng: 8-bit RGBA, rows given bottom-up as GL reads them.
#pragma once

#include <string>
#include <vector>

namespace kthost {

/// Writes `rgba` (width * height * 4 bytes, bottom row first) to `path`; false with `error`
/// when the file cannot be written (a partial file is removed).
bool writePng(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgba, std::string& error);

}  // namespace kthost
