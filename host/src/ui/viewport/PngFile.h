// Pictures as PNG files with libpng: 8-bit RGBA, rows bottom-up as GL reads them.
#pragma once

#include <string>
#include <vector>

namespace kthost {

/// Writes `rgba` (width * height * 4 bytes, bottom row first) to `path`; false with `error`
/// when the file cannot be written (a partial file is removed).
bool writePng(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgba, std::string& error);

/// Reads the PNG at `path` as 8-bit RGBA, bottom row first; false with `error` when it
/// cannot be read or is larger than `maxPixels`.
bool readPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba,
             std::string& error, long long maxPixels = 1LL << 26);

}  // namespace kthost
