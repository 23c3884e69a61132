// Laying pictures of one size out as a contact sheet: a grid read left to right, top row
// first, each picture framed by a gap of the sheet's background.
#pragma once

#include <string>
#include <vector>

namespace kthost {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // width * height * 4 bytes, bottom row first
};

/// The sheet of `pictures` in `columns` columns with `gap` pixels around each; false with
/// `error` when there is nothing to lay out or the sizes differ.
bool contactSheet(const std::vector<Picture>& pictures, int columns, int gap, Picture& sheet,
                  std::string& error);

}  // namespace kthost
