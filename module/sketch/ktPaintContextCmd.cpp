/*
 * Connects the tool to its command: makeObj creates the context, appendSyntax registers the flag
 * table, and doEditFlags applies the flags of an edit to that context. Flags acting on a named
 * node's frames or files run first, then the brush flags, then a plain node binding, whatever
 * order the user typed them in. The first flag that fails ends the edit, and what earlier flags
 * did stays done.
 */
#include "sketch/ktPaintContextCmd.h"

#include "sketch/SketchFileIO.h"
#include "sketch/ktPaintContext.h"
#include "sketch/ktPaintNode.h"

#include <maya/MArgParser.h>
#include <maya/MGlobal.h>
#include <maya/MSyntax.h>

#include <cmath>
#include <limits>

using namespace kt::sketch;

namespace {

// One flag as appendSyntax registers it. addFlag is handed all four argument types, so unused
// places hold kNoArg, and the warning is shown when the flag cannot be added.
struct FlagRow {
    const char* shortName;
    const char* longName;
    MSyntax::MArgType args[4];
    const char* warning;
};

constexpr MSyntax::MArgType kNo = MSyntax::kNoArg;

// In the order they are added; the warnings for -import, -removelast and -shift are ours.
const FlagRow kFlags[] = {
    {"-cl", "-clear", {kNo, kNo, kNo, kNo}, "Error with clear flag"},
    {"-xp", "-export", {MSyntax::kString, kNo, kNo, kNo}, "Error with Export flag"},
    {"-im", "-import", {MSyntax::kString, kNo, kNo, kNo}, "Error with Import flag"},
    {"-rf", "-removeframe", {MSyntax::kLong, kNo, kNo, kNo}, "Error with remove frame flag"},
    {"-rls", "-removelast", {MSyntax::kLong, kNo, kNo, kNo}, "Error with remove last flag"},
    {"-sh", "-shift", {MSyntax::kLong, MSyntax::kLong, kNo, kNo}, "Error with shift flag"},
    {"-rgb", "-rgba", {MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble},
     "Error with color flag"},
    {"-bs", "-brushSize", {MSyntax::kDouble, kNo, kNo, kNo}, "Error with brushsize flag"},
    {"-sp", "-stickypaint", {MSyntax::kDouble, kNo, kNo, kNo}, "Error with sticky flag"},
    {"-pm", "-paintMode", {MSyntax::kDouble, kNo, kNo, kNo}, "Error with paint mode flag"},
    {"-dd", "-drawdisable", {MSyntax::kLong, MSyntax::kLong, MSyntax::kDouble, MSyntax::kBoolean},
     "Error with draw disable flag"},
    {"-on", "-onion", {MSyntax::kLong, MSyntax::kLong, MSyntax::kDouble, MSyntax::kBoolean},
     "Error with onion flag"},
    {"-pn", "-paintnode", {MSyntax::kString, kNo, kNo, kNo}, "Error with paint node flag"},
};

// Always returns a failure. A caller may pass a status that is itself good, as when a path was
// read but the node was not found; that becomes kFailure, while a real error code is kept.
MStatus fail(const MStatus& status, const char* text) {
    MStatus failed = status ? MStatus(MS::kFailure) : status;
    failed.perror(text);
    return failed;
}

// A frame number given as a long, read as a double and truncated toward zero.
MStatus readFrameNumber(const MArgParser& args, const char* flag, unsigned int index, int& frame) {
    double value = 0;
    const MStatus status = args.getFlagArgument(flag, index, value);
    // Leaves `frame` untouched on failure, so callers must test the status before using it.
    if (!status) return status;
    frame = frameFromTime(value);
    return status;
}

}  // namespace

void* ktPaintContextCmd::creator() {
    return new ktPaintContextCmd;
}

MPxContext* ktPaintContextCmd::makeObj() {
    // Kept because later edits act on the context made last.
    m_context = new ktPaintContext;
    return m_context;
}

MStatus ktPaintContextCmd::appendSyntax() {
    MSyntax syntax = this->syntax();
    // Without this the command would not accept the edit mode that leads to doEditFlags.
    syntax.enableEdit(true);
    for (const FlagRow& flag : kFlags) {
        const MStatus status = syntax.addFlag(flag.shortName, flag.longName, flag.args[0],
                                              flag.args[1], flag.args[2], flag.args[3]);
        // Stops at the first flag that cannot be added; the flags before it remain in the syntax.
        if (!status) {
            MGlobal::displayWarning(flag.warning);
            return MS::kFailure;
        }
    }
    return MS::kSuccess;
}

MStatus ktPaintContextCmd::doEditFlags() {
    // The helpers use the context without testing it, so this check has to come first.
    if (!m_context) return MS::kFailure;
    const MArgParser args = parser();
    // Set by editNodeFlags as soon as it meets a flag that needs the node, which tells the -pn
    // step below that the binding has been dealt with.
    bool nodeFlagUsed = false;
    MStatus status = editNodeFlags(args, nodeFlagUsed);
    if (!status) return status;
    status = editBrushFlags(args);
    if (!status) return status;

    // Here -pn stands without a frame or file flag, so binding the node is its whole effect. An
    // unknown name leaves the old binding in place.
    if (args.isFlagSet("-pn") && !nodeFlagUsed) {
        MString name;
        MObject node;
        args.getFlagArgument("-pn", 0, name);
        if (!findNodeByName(name, node)) return fail(MS::kFailure, "node flag parsing failed.");
        m_context->bind(node, name);
    }

    if (args.isFlagSet("-on")) {
        int before = 0, after = 0;
        double mult = 0;
        bool enable = false;
        if (!(status = args.getFlagArgument("-on", 0, before))) return fail(status, "No before onion info");
        if (!(status = args.getFlagArgument("-on", 1, after))) return fail(status, "No after onion info");
        if (!(status = args.getFlagArgument("-on", 2, mult))) return fail(status, "No onion mult info");
        if (!(status = args.getFlagArgument("-on", 3, enable))) return fail(status, "No enable onion info");
    }
    return MS::kSuccess;
}

// The flags that act on the named node's frames or files, in their fixed order, each
// binding first.
MStatus ktPaintContextCmd::editNodeFlags(const MArgParser& args, bool& nodeFlagUsed) {
    // Without -pn there is no node to act on, so the frame and file flags are passed over and the
    // edit goes on.
    if (!args.isFlagSet("-pn")) return MS::kSuccess;
    MString name;
    args.getFlagArgument("-pn", 0, name);
    MObject node;
    // Only remembered here: the error is raised by the first flag that needs the node. With -pn
    // alone, doEditFlags looks the name up again and reports it there.
    const bool found = findNodeByName(name, node);
    // Binds and returns the data, or null when none is registered under the name. The edit is then
    // skipped without an error, but the tool stays bound to the node.
    const auto bound = [&]() -> ktPaintData* {
        m_context->bind(node, name);
        return m_context->liveData();
    };

    // The order matters when flags are combined: -cl with -xp writes the sketch after it was
    // cleared, and -xp with -im saves the old frames before the file is read.
    if (args.isFlagSet("-cl")) {
        nodeFlagUsed = true;
        if (!found) return fail(MS::kFailure, "node flag parsing failed.");
        if (ktPaintData* data = bound()) data->clearFrames();
        m_context->refreshView();
    }
    if (args.isFlagSet("-xp")) {
        nodeFlagUsed = true;
        MString path;
        const MStatus pathStatus = args.getFlagArgument("-xp", 0, path);
        // Both causes share one message; `fail` turns a good path status into a failure when it
        // was the node that was missing.
        if (!found || !pathStatus) return fail(pathStatus, "node flag parsing failed.");
        if (ktPaintData* data = bound()) writeSketchFileTo(*data, path);
    }
    if (args.isFlagSet("-im")) {
        nodeFlagUsed = true;
        MString path;
        const MStatus pathStatus = args.getFlagArgument("-im", 0, path);
        if (!found || !pathStatus) return fail(pathStatus, "node flag parsing failed.");
        // The returned pointer is not needed, since the reader finds its data by name; the call is
        // made for the binding alone.
        bound();
        readSketchFileFrom(path, name);
    }
    // A frame edit binds, edits when its numbers can be read (nothing is said when they
    // cannot), and refreshes the view either way.
    const auto editFrames = [&](const char* flag, auto&& readAndEdit) -> MStatus {
        // An absent flag counts as success, so the three edits below can be chained with a plain
        // status test after each.
        if (!args.isFlagSet(flag)) return MS::kSuccess;
        nodeFlagUsed = true;
        if (!found) return fail(MS::kFailure, "node flag parsing failed.");
        // Runs at once inside this call, so the edits may capture local variables by reference.
        if (ktPaintData* data = bound()) readAndEdit(*data);
        m_context->refreshView();
        return MS::kSuccess;
    };
    MStatus status = editFrames("-rls", [&](ktPaintData& data) {
        int frame = 0;
        if (readFrameNumber(args, "-rls", 0, frame)) data.removeLastPoint(frame);
    });
    if (!status) return status;
    status = editFrames("-sh", [&](ktPaintData& data) {
        int frame = 0, offset = 0;
        // Both numbers must be readable before anything moves; the && also skips the second read
        // when the first fails.
        if (args.getFlagArgument("-sh", 0, frame) && args.getFlagArgument("-sh", 1, offset))
            data.shiftFrame(frame, offset);
    });
    if (!status) return status;
    // Comes after the shift, so -sh and -rf in one command remove the frame by its number after
    // shifting.
    status = editFrames("-rf", [&](ktPaintData& data) {
        int frame = 0;
        if (readFrameNumber(args, "-rf", 0, frame)) data.removeFrame(frame);
    });
    if (!status) return status;
    return MS::kSuccess;
}

// The brush flags, after the node flags.
MStatus ktPaintContextCmd::editBrushFlags(const MArgParser& args) {
    // Each value is read into a local and checked before it reaches the context, so a flag that
    // fails leaves its own setting as it was. Settings made by flags before it remain.
    MStatus status;
    if (args.isFlagSet("-rgb")) {
        // All four components are read before any is stored; if the third is unreadable, the brush
        // keeps its whole old colour, not a mix of two.
        double rgba[4] = {0, 0, 0, 0};
        for (unsigned int i = 0; i < 4; ++i)
            if (!(status = args.getFlagArgument("-rgb", i, rgba[i])))
                return fail(status, "color flag parsing failed.");
        for (unsigned int i = 0; i < 4; ++i) m_context->brushColor[i] = static_cast<float>(rgba[i]);
    }
    if (args.isFlagSet("-bs")) {
        // Passing through an unsigned integer means the brush size set here is a whole number,
        // although the context stores a float.
        unsigned int size = 0;
        if (!(status = args.getFlagArgument("-bs", 0, size)))
            return fail(status, "brush size flag parsing failed.");
        m_context->brushSize = static_cast<float>(size);
    }
    if (args.isFlagSet("-sp")) {
        unsigned int sticky = 0;
        if (!(status = args.getFlagArgument("-sp", 0, sticky)))
            return fail(status, "sticky paint flag parsing failed.");
        // Clamped because the upper half of the unsigned range does not fit an int: 3000000000 is
        // stored as 2147483647.
        m_context->stickyPaint = static_cast<int>(std::min<unsigned int>(
            sticky, static_cast<unsigned int>(std::numeric_limits<int>::max())));
    }
    if (args.isFlagSet("-pm")) {
        unsigned int mode = 0;
        if (!(status = args.getFlagArgument("-pm", 0, mode)))
            return fail(status, "Paint Mode flag parsing failed.");
        // Goes through the setter instead of assigning paintMode, so the cursor changes too and
        // mode 0 asks for a new background capture.
        m_context->setPaintMode(static_cast<float>(mode));
    }
    return MS::kSuccess;
}
