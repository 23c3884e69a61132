/*
 * Resolves sketch paths through Maya's file object and hands the resulting names to the host-free
 * reader and writer.
 */
#include "sketch/SketchFileIO.h"

#include "sketch/logic/SketchFile.h"

#include <maya/MFileObject.h>
#include <maya/MGlobal.h>

namespace kt::sketch {

MString sketchFilePathFor(const MString& nodeName) {
    MString scene;
    // A failed query counts as an empty scene path. The two false arguments keep the command from
    // being echoed and from being undoable.
    if (!MGlobal::executeCommand("file -q -exn;", scene, false, false)) scene = "";
    return MString(sketchFilePath(scene.asChar(), nodeName.asChar()).c_str());
}

void writeSketchFileTo(const ktPaintData& data, const MString& path) {
    MFileObject file;
    file.setRawFullName(path);
    writeSketchFile(data, file.fullName().asChar());
}

void readSketchFileFrom(const MString& path, const MString& name) {
    MFileObject file;
    SketchFileLookup lookup;
    // The path must be set first, because exists and fullName answer for it.
    lookup.nameAccepted = bool(file.setRawFullName(path));
    lookup.exists = file.exists();
    lookup.fullName = file.fullName().asChar();
    const SketchReadResult result = readSketchFile(path.asChar(), lookup, name.asChar());
    if (!result.message.empty()) MGlobal::displayInfo(result.message.c_str());
}

}  // namespace kt::sketch
