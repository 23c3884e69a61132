// The sketch file's host side: paths through the package's file object and the scene-name
// query, and the reader's messages on the Script Editor.
#pragma once

#include <maya/MString.h>

namespace kt::sketch {

class ktPaintData;

/// The scene's path ("file -q -exn"), without its extension, "_" + node name + ".ktpaint".
MString sketchFilePathFor(const MString& nodeName);
/// Writes the sketch to `path`; nothing is written (and nothing said) when it cannot be opened.
void writeSketchFileTo(const ktPaintData& data, const MString& path);
/// Reads `path` into the sketch data registered under `name`, showing what the reader says.
void readSketchFileFrom(const MString& path, const MString& name);

}  // namespace kt::sketch
