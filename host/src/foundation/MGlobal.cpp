#include <kthost/Application.h>
#include <kthost/Output.h>
#include <maya/MDoubleArray.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MStringArray.h>

namespace kthost {

namespace {
MGlobal::MMayaState g_state = MGlobal::kInteractive;
MelRunner g_runner;
}  // namespace

void setMayaState(MGlobal::MMayaState state) { g_state = state; }
void setMelRunner(MelRunner runner) { g_runner = std::move(runner); }
const MelRunner& melRunner() { return g_runner; }

}  // namespace kthost

using namespace kthost;

MGlobal::MMayaState MGlobal::mayaState(MStatus* status) {
    if (status) *status = MS::kSuccess;
    return g_state;
}

int MGlobal::apiVersion() { return MAYA_API_VERSION; }
MString MGlobal::mayaVersion() { return "2013"; }

void MGlobal::displayInfo(const MString& text) { scriptOutput(OutputChannel::Info, text.str()); }
void MGlobal::displayWarning(const MString& text) { scriptOutput(OutputChannel::Warning, text.str()); }
void MGlobal::displayError(const MString& text) { scriptOutput(OutputChannel::Error, text.str()); }

namespace {

MelResult run(const MString& command, bool undoable) {
    if (!g_runner) return MelResult{};
    return g_runner(command.str(), undoable);
}

}  // namespace

MStatus MGlobal::executeCommand(const MString& command, bool, bool undoEnabled) {
    return run(command, undoEnabled).ok ? MS::kSuccess : MS::kFailure;
}

MStatus MGlobal::executeCommand(const MString& command, int& result, bool, bool undoEnabled) {
    MelResult r = run(command, undoEnabled);
    if (!r.ok) return MS::kFailure;
    if (!r.numbers.empty()) result = static_cast<int>(r.numbers[0]);
    else if (!r.strings.empty()) result = MString(r.strings[0]).asInt();
    return MS::kSuccess;
}

MStatus MGlobal::executeCommand(const MString& command, double& result, bool, bool undoEnabled) {
    MelResult r = run(command, undoEnabled);
    if (!r.ok) return MS::kFailure;
    if (!r.numbers.empty()) result = r.numbers[0];
    else if (!r.strings.empty()) result = MString(r.strings[0]).asDouble();
    return MS::kSuccess;
}

namespace {

std::string numberText(double v, MelResult::Kind kind) {
    if (kind == MelResult::Kind::Int || kind == MelResult::Kind::IntArray)
        return std::to_string(static_cast<long long>(v));
    MString s;
    s.set(v, 10);
    return s.str();
}

}  // namespace

MStatus MGlobal::executeCommand(const MString& command, MString& result, bool, bool undoEnabled) {
    MelResult r = run(command, undoEnabled);
    if (!r.ok) return MS::kFailure;
    result = !r.strings.empty()   ? MString(r.strings[0])
             : !r.numbers.empty() ? MString(numberText(r.numbers[0], r.kind))
                                  : MString();
    return MS::kSuccess;
}

MStatus MGlobal::executeCommand(const MString& command, MStringArray& result, bool, bool undoEnabled) {
    MelResult r = run(command, undoEnabled);
    if (!r.ok) return MS::kFailure;
    result.clear();
    for (const auto& s : r.strings) result.append(MString(s));
    for (double v : r.numbers) result.append(MString(numberText(v, r.kind)));
    return MS::kSuccess;
}

MStatus MGlobal::executeCommand(const MString& command, MIntArray& result, bool, bool undoEnabled) {
    MelResult r = run(command, undoEnabled);
    if (!r.ok) return MS::kFailure;
    result.clear();
    for (double v : r.numbers) result.append(static_cast<int>(v));
    return MS::kSuccess;
}

MStatus MGlobal::executeCommand(const MString& command, MDoubleArray& result, bool, bool undoEnabled) {
    MelResult r = run(command, undoEnabled);
    if (!r.ok) return MS::kFailure;
    result.clear();
    for (double v : r.numbers) result.append(v);
    return MS::kSuccess;
}

MString MGlobal::executeCommandStringResult(const MString& command, bool display, bool undoEnabled,
                                            MStatus* status) {
    MString result;
    MStatus s = executeCommand(command, result, display, undoEnabled);
    if (status) *status = s;
    return result;
}
