// The ".ktpaint" sketch file: a 17-line comment header, then one marker-led block per frame and
// per point, one number per line. The writer formats into memory and writes once; the reader
// takes the whole file as bytes and is lenient about everything outside the marker lines.
// Host-free: the node resolves paths through the host's file object and the scene query, hands
// the answers in as strings, and shows the returned message itself.
#pragma once

#include <sketch/logic/PaintData.h>

#include <string>
#include <string_view>
#include <vector>

namespace kt::sketch {

/// The 17 header lines, each ending in a line feed.
std::string_view sketchFileHeader();

/// Appends the header and one block per frame and point to `out`. Floats take six significant
/// digits in general notation; brush size and port size are truncated toward zero (non-finite
/// values as 0).
void formatSketchFile(const std::vector<PaintFrame>& frames, std::string& out);

/// Writes the whole sketch to a new file beside `path`, then renames it over `path`. False when
/// that file cannot be made, written, flushed or renamed; the old file at `path` is then left
/// whole and the new one removed.
bool writeSketchFile(const ktPaintData& data, const std::string& path);

/// Appends the frames found in `text` to `frames`, in file order; returns how many it appended.
/// Lines may end in LF or CR LF. A point block cut off by the end of the text is dropped; a
/// frame block cut off after its marker or frame line is appended with 0 for the missing
/// numbers and no points. Memory grows with the text only: nothing in the file sizes an
/// allocation.
std::size_t parseSketchFile(std::string_view text, std::vector<PaintFrame>& frames);

/// What the host's file object said about a path handed to the reader.
struct SketchFileLookup {
    bool nameAccepted = true;  // setting the raw full name reported no error
    bool exists = false;
    std::string fullName;  // the resolved path to open
};

/// The result of `readSketchFile`: the message to show as script output (empty for none).
struct SketchReadResult {
    std::string message;
    std::size_t framesAppended = 0;
};

/// Reads the file at `file.fullName` and appends its frames to the sketch data registered under
/// `name`, setting that data's `needsCanvasReload` first. `path` is the path as the user gave
/// it, quoted in messages. Nothing is read when the file is missing, the name was rejected,
/// or no sketch data carries `name`.
SketchReadResult readSketchFile(const std::string& path, const SketchFileLookup& file,
                                const std::string& name);

/// The sketch file beside a scene: the scene path without its extension, "_", the node name and
/// ".ktpaint"; or the scene path followed by "error.ktpaint" when either part is empty. Only a
/// "." in the last path component starts an extension.
std::string sketchFilePath(const std::string& scenePath, const std::string& nodeName);

}  // namespace kt::sketch
