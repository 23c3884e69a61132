// A PNG's width and height from its header, for tests that check the pictures they wrote.
#pragma once

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>

namespace kttest {

/// Width and height from the IHDR chunk; {0, 0} when the file is missing or no PNG.
inline std::array<int, 2> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {0, 0};
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(std::begin(signature), std::end(signature), head)) return {0, 0};
    auto be = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    return {be(16), be(20)};
}

}  // namespace kttest
