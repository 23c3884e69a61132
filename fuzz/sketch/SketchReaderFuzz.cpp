// Feeds arbitrary bytes to the sketch file reader, then checks what a read may lead to: writing
// the frames and reading them back is stable (after one more round, in which values beyond the
// float range, written as inf, read back as 0), and the canvas and the draw gathering take any
// position a file can hold.
#include <sketch/logic/PaintData.h>
#include <sketch/logic/SketchFile.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace kt::sketch;
    std::vector<PaintFrame> read;
    parseSketchFile(std::string_view(reinterpret_cast<const char*>(bytes), size), read);

    std::string once;
    formatSketchFile(read, once);
    std::vector<PaintFrame> reread;
    parseSketchFile(once, reread);
    std::string twice;
    formatSketchFile(reread, twice);
    std::vector<PaintFrame> settled;
    parseSketchFile(twice, settled);
    std::string thrice;
    formatSketchFile(settled, thrice);
    if (twice != thrice || reread.size() != read.size() || settled.size() != read.size())
        __builtin_trap();

    ktPaintData data("fuzz");
    data.frames = std::move(reread);
    if (!data.frames.empty()) {
        data.reloadCanvas(data.frames.front().frame);
        data.storeCanvas(data.frames.front().frame, FrameTemplate{});
    }
    OnionSettings settings;
    settings.permanent = true;
    settings.viewRelative = true;
    VisiblePoints visible;
    data.gatherVisiblePoints(0, settings, 1920, 1080, visible);
    return 0;
}
