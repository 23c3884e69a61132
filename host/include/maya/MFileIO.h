// Opening, saving and naming the scene file, as the file command does.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

class OPENMAYA_EXPORT MFileIO {
  public:
    /// A new scene; with force false it fails (changing nothing) while the scene is modified.
    static MStatus newFile(bool force = false);
    /// Opens a scene file. `type` may be null or "mayaAscii"; with force false it fails while
    /// the scene is modified. Errors in the file are reported and the rest is read.
    static MStatus open(const MString& fileName, const char* type = nullptr, bool force = false);
    /// Saves the scene under its current name (kFailure while it has none); an existing file
    /// is replaced whole, or kept whole when the save fails.
    static MStatus save(bool force = false);
    static MStatus saveAs(const MString& fileName, const char* type = nullptr, bool force = false);
    static MStatus importFile(const MString& fileName, const char* type = nullptr,
                              bool preserveReferences = false, const char* nameSpace = nullptr);
    /// The scene's full path ("" before it has a name).
    static MString currentFile();
    static MStatus setCurrentFile(const MString& fileName);
    /// "mayaAscii".
    static MString fileType();
    /// True while the named operation runs (scene callbacks can ask during it).
    static bool isNewingFile();
    static bool isOpeningFile();
    static bool isSavingFile();
    static bool isReadingFile();
};
