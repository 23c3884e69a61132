/*
 * Carries the command's flags to and from the one settings object that every tool of this kind
 * shares. An edit stores each value there and then rebuilds the manipulators of the tool made
 * last, because settings are handed to manipulators as they are built. A query reads the same
 * object, so it has an answer even before a tool exists. The flag names declared in appendSyntax
 * have to match the strings tested in the edit and query methods.
 */
#include "manip/ktAnimManipulatorContext.h"

#include "manip/ktAnimManipulatorSelectionContext.h"
#include "plugin/Reporting.h"

namespace {

MStatus reported(const MStatus& status, int line) {
    kt::reportApiError("ktAnimManipulatorContext", line, status);
    return status;
}
// A macro, so that __LINE__ gives the line of the failing call and not one inside reported.
#define KT_REPORTED(status) reported((status), __LINE__)

}  // namespace

void* ktAnimManipulatorContext::creator() { return new ktAnimManipulatorContext; }

// Only the newest tool is remembered for rebuilding. Constructing it also puts the shared settings
// back to their defaults, so values edited earlier are lost.
MPxContext* ktAnimManipulatorContext::makeObj() { return lastMade = new ktAnimManipulatorSelectionContext; }

MStatus ktAnimManipulatorContext::appendSyntax() {
    MSyntax s = syntax();
    const struct {
        const char* shortName;
        const char* longName;
        MSyntax::MArgType type;
    } flags[] = {
        {"-m", "-mode", MSyntax::kUnsigned},        {"-rm", "-rotateMode", MSyntax::kUnsigned},
        {"-p", "-pivotMode", MSyntax::kUnsigned},   {"-c", "-camera", MSyntax::kString},
        {"-dm", "-displayMode", MSyntax::kUnsigned}, {"-mm", "-multiMode", MSyntax::kBoolean},
    };
    for (const auto& flag : flags) {
        const MStatus status = s.addFlag(flag.shortName, flag.longName, flag.type);
        if (!status) return KT_REPORTED(status);
    }
    return MS::kSuccess;
}

MStatus ktAnimManipulatorContext::doEditFlags() {
    const MArgParser args = parser();
    ktAnimManipulatorSettings& settings = ktAnimManipulatorSettings::shared();
    auto rebuild = [this] {
        if (lastMade) ktAnimManipulatorSelectionContext::rebuildManipulators(lastMade);
    };
    MStatus status;
    // Flags are applied one at a time: "-c top -m 3" rebuilds first with the new camera and the
    // old mode, then with both. If reading an argument fails, the flags handled before it stay
    // applied.
    if (args.isFlagSet("-c")) {
        const MString camera = args.flagArgumentString("-c", 0, &status);
        if (!status) return KT_REPORTED(status);
        settings.camera = camera;
        rebuild();
    }
    const struct {
        const char* flag;
        unsigned int* setting;
    } unsignedFlags[] = {{"-m", &settings.spaceMode},
                         {"-rm", &settings.rotateMode},
                         {"-p", &settings.pivotMode},
                         {"-dm", &settings.displayMode}};
    for (const auto& f : unsignedFlags) {
        if (!args.isFlagSet(f.flag)) continue;
        const int value = args.flagArgumentInt(f.flag, 0, &status);
        if (!status) return KT_REPORTED(status);
        *f.setting = static_cast<unsigned int>(value);
        rebuild();
    }
    if (args.isFlagSet("-mm")) {
        const bool value = args.flagArgumentBool("-mm", 0, &status);
        if (!status) return KT_REPORTED(status);
        settings.multiMode = value;
        rebuild();
    }
    return MS::kSuccess;
}

MStatus ktAnimManipulatorContext::doQueryFlags() {
    const MArgParser args = parser();
    const ktAnimManipulatorSettings& settings = ktAnimManipulatorSettings::shared();
    // Each setResult replaces the one before, so the order of these tests decides: with -m and -dm
    // both given, displayMode is the answer, however they were typed.
    if (args.isFlagSet("-m")) setResult(static_cast<int>(settings.spaceMode));
    if (args.isFlagSet("-rm")) setResult(static_cast<int>(settings.rotateMode));
    if (args.isFlagSet("-p")) setResult(static_cast<int>(settings.pivotMode));
    if (args.isFlagSet("-c")) setResult(settings.camera);
    if (args.isFlagSet("-dm")) setResult(static_cast<int>(settings.displayMode));
    if (args.isFlagSet("-mm")) setResult(settings.multiMode);
    return MS::kSuccess;
}
