#include "ui/viewport/ContactSheet.h"

#include <algorithm>
#include <cstring>

namespace kthost {

namespace {

constexpr unsigned char kBackground[4] = {38, 38, 38, 255};

}  // namespace

bool contactSheet(const std::vector<Picture>& pictures, int columns, int gap, Picture& sheet,
                  std::string& error) {
    if (pictures.empty()) {
        error = "no pictures to lay out";
        return false;
    }
    if (columns < 1 || gap < 0) {
        error = "the columns must be at least 1 and the gap not negative";
        return false;
    }
    const int w = pictures[0].width, h = pictures[0].height;
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].width != w || pictures[i].height != h) {
            error = "picture " + std::to_string(i + 1) + " is " + std::to_string(pictures[i].width) +
                    " x " + std::to_string(pictures[i].height) + ", the first " + std::to_string(w) +
                    " x " + std::to_string(h);
            return false;
        }
    const int count = static_cast<int>(pictures.size());
    columns = std::min(columns, count);
    const int rows = (count + columns - 1) / columns;
    sheet.width = columns * w + (columns + 1) * gap;
    sheet.height = rows * h + (rows + 1) * gap;
    sheet.rgba.resize(static_cast<size_t>(sheet.width) * sheet.height * 4);
    for (size_t p = 0; p < sheet.rgba.size(); p += 4) std::memcpy(&sheet.rgba[p], kBackground, 4);
    const size_t tileRow = static_cast<size_t>(w) * 4;
    for (int i = 0; i < count; ++i) {
        const int column = i % columns, row = i / columns;
        const int left = gap + column * (w + gap);
        // Rows are stored bottom-up, so the first row of pictures sits at the top.
        const int bottom = sheet.height - (row + 1) * (h + gap);
        for (int y = 0; y < h; ++y)
            std::memcpy(&sheet.rgba[(static_cast<size_t>(bottom + y) * sheet.width + left) * 4],
                        &pictures[i].rgba[static_cast<size_t>(y) * tileRow], tileRow);
    }
    return true;
}

}  // namespace kthost
