#include <maya/MFileIO.h>

#include "scene/Scene.h"

#include <maya/MGlobal.h>

namespace {

enum class Busy { None, Newing, Opening, Saving, Reading };
Busy g_busy = Busy::None;

struct BusyScope {
    explicit BusyScope(Busy b) { g_busy = b; }
    ~BusyScope() { g_busy = Busy::None; }
};

bool asciiType(const char* type) { return !type || MString(type) == "mayaAscii"; }

MStatus reported(MStatus status, const std::string& error) {
    if (!status && !error.empty()) MGlobal::displayError(MString(error));
    return status;
}

}  // namespace

MStatus MFileIO::newFile(bool force) {
    if (!force && kthost::sceneModified()) return MS::kFailure;
    BusyScope busy(Busy::Newing);
    kthost::newSceneWithMessages();
    return MS::kSuccess;
}

MStatus MFileIO::open(const MString& fileName, const char* type, bool force) {
    if (!asciiType(type)) return MS::kInvalidParameter;
    if (!force && kthost::sceneModified()) return MS::kFailure;
    BusyScope busy(Busy::Opening);
    std::string error;
    return reported(kthost::openSceneFile(fileName.str(), error), error);
}

MStatus MFileIO::save(bool) {
    if (kthost::scenePath().empty()) return MS::kFailure;
    BusyScope busy(Busy::Saving);
    std::string error;
    return reported(kthost::saveSceneFile(kthost::scenePath(), error), error);
}

MStatus MFileIO::saveAs(const MString& fileName, const char* type, bool force) {
    if (!asciiType(type) || fileName.isEmpty()) return MS::kInvalidParameter;
    kthost::setScenePath(fileName.str());
    return save(force);
}

MStatus MFileIO::importFile(const MString& fileName, const char* type, bool, const char* nameSpace) {
    if (!asciiType(type)) return MS::kInvalidParameter;
    BusyScope busy(Busy::Reading);
    std::string error;
    return reported(kthost::importSceneFile(fileName.str(), nameSpace ? nameSpace : "", error), error);
}

MString MFileIO::currentFile() { return MString(kthost::scenePath()); }

MStatus MFileIO::setCurrentFile(const MString& fileName) {
    kthost::setScenePath(fileName.str());
    return MS::kSuccess;
}

MString MFileIO::fileType() { return MString("mayaAscii"); }
bool MFileIO::isNewingFile() { return g_busy == Busy::Newing; }
bool MFileIO::isOpeningFile() { return g_busy == Busy::Opening; }
bool MFileIO::isSavingFile() { return g_busy == Busy::Saving; }
bool MFileIO::isReadingFile() { return g_busy == Busy::Opening || g_busy == Busy::Reading; }
