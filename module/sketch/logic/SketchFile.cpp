#include <sketch/logic/SketchFile.h>
#include <sketch/logic/SketchNumbers.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <memory>

namespace kt::sketch {
namespace {

constexpr std::string_view kFrameMarker = "###PointFrame###";
constexpr std::string_view kPointMarker = "###Point###";

constexpr std::string_view kHeader =
    "//----------------------------------------------------------------------------\n"
    "//  Version:1.0\t\t\t\t\t\t\t \n"
    "//  Quillmoor Scrawlbook Data file\n"
    "// \n"
    "//  Name    : Sketch Data File\n"
    "//  Author  : ktTools\n"
    "//  Version : 1.0, Dec 10th 2008\n"
    "// \n"
    "//  Copyright (c) 2008 ktTools.\n"
    "//  All rights reserved.\n"
    "// \n"
    "//  This file holds sketch data of the ktTools viewport sketch tool.\n"
    "//  Its content and layout are the property of the maker of ktTools;\n"
    "//  it may be read and written by that tool. Any other use, copy or\n"
    "//  distribution needs the maker's written permission.\n"
    "// \n"
    "//-----------------------------------------------------------------------------\n";

// ---- Writing ----

// Longest texts a block can take, so each is formatted into room reserved once.
constexpr std::size_t kPointBlockChars = kPointMarker.size() + 1 + 5 * (kMaxFloatChars + 1) +
                                         3 * (kMaxTruncatedChars + 1) + 3 * kMaxFloatChars + 4;
// Colours of six digits, whole sizes and positions: a little over 60 characters.
constexpr std::size_t kTypicalPointBlockChars = 72;
constexpr std::size_t kFrameBlockChars = kFrameMarker.size() + 1 + 2 * (kMaxIntChars + 1);

char* putText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* putLine(char* out, std::string_view text) {
    out = putText(out, text);
    *out = '\n';
    return out + 1;
}

char* putNumber(char* out, float value, char terminator) {
    out = writeGeneralFloat(out, value);
    *out = terminator;
    return out + 1;
}

char* putInt(char* out, std::int32_t value) {
    out = writeInt(out, value);
    *out = '\n';
    return out + 1;
}

char* putTruncated(char* out, float value) {
    out = writeTruncatedFloat(out, value);
    *out = '\n';
    return out + 1;
}

char* putPoint(char* out, const PaintPoint& point) {
    out = putLine(out, kPointMarker);
    for (float channel : point.color) out = putNumber(out, channel, '\n');
    out = putNumber(out, point.reserved, '\n');
    out = putTruncated(out, point.brushSize);
    out = putTruncated(out, point.portWidth);
    out = putTruncated(out, point.portHeight);
    out = putNumber(out, point.x, ',');
    out = putNumber(out, point.y, ',');
    out = putNumber(out, point.z, ';');
    *out = '\n';
    return out + 1;
}

char* putFrameHead(char* out, const PaintFrame& frame) {
    out = putLine(out, kFrameMarker);
    out = putInt(out, frame.frame);
    return putInt(out, frame.reserved);
}

// Appends into a string grown geometrically, handing out room for one block at a time.
class BlockWriter {
  public:
    explicit BlockWriter(std::string& out) : out_(out), used_(out.size()) {}
    ~BlockWriter() { out_.resize(used_); }

    char* room(std::size_t chars) {
        if (out_.size() - used_ < chars)
            out_.resize(std::max({2 * out_.size(), used_ + chars, out_.capacity()}));
        return out_.data() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - out_.data()); }

  private:
    std::string& out_;
    std::size_t used_;
};

// ---- Reading ----

float parseFloat(std::string_view text) {
    const char* end = nullptr;
    return readFloat(text.data(), text.data() + text.size(), end);
}

bool isBlankText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isNumberBlank);
}

// The last piece with content decides; a piece short of three numbers takes 0 for the rest.
void parsePosition(std::string_view line, PaintPoint& point) {
    std::string_view chosen;
    bool found = false;
    while (true) {
        const std::size_t semicolon = line.find(';');
        const std::string_view piece = line.substr(0, semicolon);
        if (!isBlankText(piece)) {
            chosen = piece;
            found = true;
        }
        if (semicolon == std::string_view::npos) break;
        line.remove_prefix(semicolon + 1);
    }
    if (!found) return;
    float* const coordinates[3] = {&point.x, &point.y, &point.z};
    for (float* coordinate : coordinates) {
        const std::size_t comma = chosen.find(',');
        *coordinate = parseFloat(chosen.substr(0, comma));
        chosen = comma == std::string_view::npos ? std::string_view() : chosen.substr(comma + 1);
    }
}

class LineReader {
  public:
    explicit LineReader(std::string_view text)
        : pos_(text.data()), end_(text.data() + text.size()) {}

    /// The next line without its LF or CR LF ending; false at the end of the text.
    bool next(std::string_view& line) {
        if (pos_ >= end_) return false;
        const char* start = pos_;
        const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - start));
        std::size_t length = static_cast<std::size_t>((feed ? feed : end_) - start);
        pos_ = feed ? feed + 1 : end_;
        if (length > 0 && start[length - 1] == '\r') --length;
        line = std::string_view(start, length);
        return true;
    }

    /// The leading number of the next line, parsed in place, moving past the line; false at the
    /// end of the text. Whatever follows the number on its line is ignored.
    template <typename Number>
    bool nextNumber(Number& value, Number (*parse)(const char*, const char*, const char*&)) {
        if (pos_ >= end_) return false;
        const char* stop = pos_;
        value = parse(pos_, end_, stop);
        if (stop < end_ && *stop == '\n') {
            pos_ = stop + 1;
            return true;
        }
        const auto* feed = static_cast<const char*>(std::memchr(stop, '\n', end_ - stop));
        pos_ = feed ? feed + 1 : end_;
        return true;
    }

    /// Consumes the next line when it is exactly `text`; otherwise consumes nothing.
    bool nextIs(std::string_view text) {
        if (static_cast<std::size_t>(end_ - pos_) < text.size() ||
            std::memcmp(pos_, text.data(), text.size()) != 0)
            return false;
        return endsLineAt(pos_ + text.size());
    }

    /// Reads the next line as a position line into the point's x, y and z; false at the end of
    /// the text. The usual single "x,y,z;" is parsed in place, anything else piece by piece.
    bool nextPosition(PaintPoint& point) {
        if (nextSinglePiece(point)) return true;
        std::string_view line;
        if (!next(line)) return false;
        parsePosition(line, point);
        return true;
    }

  private:
    // Moves past the line when only its ending is left at `p`.
    bool endsLineAt(const char* p) {
        if (p < end_ && *p == '\r') ++p;
        if (p < end_ && *p != '\n') return false;
        pos_ = p < end_ ? p + 1 : end_;
        return true;
    }

    // Three numbers each running exactly up to its separator, then the line's end: the same
    // values the piece-by-piece reading gives for such a line.
    bool nextSinglePiece(PaintPoint& point) {
        float values[3];
        const char* p = pos_;
        for (int i = 0; i < 3; ++i) {
            const char* stop = p;
            values[i] = readFloat(p, end_, stop);
            if (stop >= end_ || *stop != (i < 2 ? ',' : ';')) return false;
            p = stop + 1;
        }
        if (!endsLineAt(p)) return false;
        point.x = values[0];
        point.y = values[1];
        point.z = values[2];
        return true;
    }

    const char* pos_;
    const char* end_;
};

// Fills the point's fields from the nine lines after its marker; false when the text ends first.
// The position starts as the one already in `point` (the previous point's).
bool readPoint(LineReader& lines, PaintPoint& point) {
    float* const fields[8] = {&point.color[0],  &point.color[1],  &point.color[2],
                              &point.color[3],  &point.reserved,  &point.brushSize,
                              &point.portWidth, &point.portHeight};
    for (float* field : fields)
        if (!lines.nextNumber(*field, readFloat)) return false;
    return lines.nextPosition(point);
}

// Reads points after a frame's number lines until a line that is not a point marker, into
// `points` (emptied first). Returns true when that line was the next frame's marker, which the
// caller then handles.
bool readFramePoints(LineReader& lines, std::vector<PaintPoint>& points) {
    points.clear();
    PaintPoint point;  // carries the previous point's position into the next
    while (lines.nextIs(kPointMarker)) {
        if (!readPoint(lines, point)) return false;
        points.push_back(point);
    }
    std::string_view line;
    return lines.next(line) && line == kFrameMarker;
}

// A new file in the folder of `path`, named after it, opened exclusively for writing as text
// so that no other file is taken over; null when none can be made.
std::FILE* createTemporaryBeside(const std::string& path, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = path + ".tmp" + std::to_string(attempt);
        if (std::FILE* file = std::fopen(name.c_str(), "wx")) return file;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

bool readWholeFile(const std::string& path, std::string& text) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) return false;
    constexpr std::size_t kChunk = 1 << 16;
    std::size_t used = 0;
    while (true) {
        text.resize(used + kChunk);
        const std::size_t got = std::fread(text.data() + used, 1, kChunk, file.get());
        used += got;
        if (got < kChunk) break;
    }
    text.resize(used);
    return true;
}

}  // namespace

std::string_view sketchFileHeader() {
    return kHeader;
}

void formatSketchFile(const std::vector<PaintFrame>& frames, std::string& out) {
    // Sized once for a typical sketch, so the text is rarely moved while it grows.
    std::size_t expected = kHeader.size();
    for (const PaintFrame& frame : frames)
        expected += kFrameBlockChars + frame.points.size() * kTypicalPointBlockChars;
    out.reserve(out.size() + expected);
    BlockWriter writer(out);
    writer.commit(putText(writer.room(kHeader.size()), kHeader));
    for (const PaintFrame& frame : frames) {
        writer.commit(putFrameHead(writer.room(kFrameBlockChars), frame));
        for (const PaintPoint& point : frame.points)
            writer.commit(putPoint(writer.room(kPointBlockChars), point));
    }
}

bool writeSketchFile(const ktPaintData& data, const std::string& path) {
    // Formatted first and written beside the old file, which a rename replaces only once the
    // new text is complete: a failure at any point leaves the old file whole.
    std::string text;
    formatSketchFile(data.frames, text);
    std::string temporary;
    std::FILE* file = createTemporaryBeside(path, temporary);
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                         std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed) std::filesystem::rename(temporary, path, error);
    if (!written || !closed || error) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::size_t parseSketchFile(std::string_view text, std::vector<PaintFrame>& frames) {
    LineReader lines(text);
    std::size_t appended = 0;
    std::string_view line;
    bool markerPending = false;
    // Shared by all frames and copied out at each frame's exact size: a frame's own vector is
    // allocated once instead of regrown and moved point by point.
    std::vector<PaintPoint> points;
    while (markerPending || lines.next(line)) {
        if (!markerPending && line != kFrameMarker) continue;
        markerPending = false;
        // A block cut off after its marker or its frame line still makes a frame: the missing
        // numbers stay 0 and it has no points.
        PaintFrame frame;
        if (lines.nextNumber(frame.frame, readInt)) lines.nextNumber(frame.reserved, readInt);
        markerPending = readFramePoints(lines, points);
        frame.points.assign(points.begin(), points.end());
        frames.push_back(std::move(frame));
        ++appended;
    }
    return appended;
}

SketchReadResult readSketchFile(const std::string& path, const SketchFileLookup& file,
                                const std::string& name) {
    SketchReadResult result;
    if (!file.exists) {
        result.message = "Anim Paint no file found:" + path;
        return result;
    }
    if (!file.nameAccepted) {
        result.message = "Could not load paint data " + path;
        return result;
    }
    ktPaintData* data = findPaintData(name);
    if (!data) return result;
    data->needsCanvasReload = true;
    std::string text;
    if (readWholeFile(file.fullName, text))
        result.framesAppended = parseSketchFile(text, data->frames);
    return result;
}

std::string sketchFilePath(const std::string& scenePath, const std::string& nodeName) {
    std::string base = scenePath;
    const std::size_t dot = base.rfind('.');
    const std::size_t separator = base.find_last_of("/\\");
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        base.erase(dot);
    if (!base.empty() && !nodeName.empty()) return base + "_" + nodeName + ".ktpaint";
    return base + "error.ktpaint";
}

}  // namespace kt::sketch
