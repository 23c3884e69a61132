// currentTime and playbackOptions: the clock and the playback and animation ranges, in the
// user-interface time unit. Like the package, neither is undoable: they change no scene
// data.
#include "anim/commands/AnimCommands.h"

#include "anim/Timeline.h"
#include "command/ArgConvert.h"
#include "command/builtins/Builtins.h"

#include <maya/MStringArray.h>

#include <cmath>
#include <optional>

namespace kthost {

namespace {

// Takes the new time as a text object rather than a flag argument, and returns the clock's time
// for both a query and a change.
class CurrentTimeCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.enableEdit();
        s.addFlag("-u", "-update", MSyntax::kBoolean);
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        Timeline& timeline = Timeline::instance();
        if (args.isQuery()) {
            setResult(timeline.current().value());
            return MS::kSuccess;
        }
        MStringArray values;
        args.getObjects(values);
        double frame = 0;
        MArgList::Arg arg;
        if (values.length() == 1) arg.text = values[0].str();
        // The count is tested first, so the conversion only runs on an argument that was filled
        // in. No value at all and text that is not a number end in the same error.
        if (values.length() != 1 || !argToDouble(arg, frame))
            return error("currentTime: give the new time as a number, or -q to query it");
        bool update = true;
        // Without -u the call leaves update at true, so the scene is updated by default.
        args.getFlagArgument("-u", 0, update);
        timeline.setCurrent(MTime(frame, MTime::uiUnit()), update);
        // Reads the time back from the timeline, so the result is what the clock now holds rather
        // than what was typed.
        setResult(timeline.current().value());
        return MS::kSuccess;
    }
};

struct RangeFlag {
    const char* flag;
    RangeEnd end;
};

// The order matters: run() compares entries 0 with 1 and 2 with 3 as start and end, and both
// queries and edits go through the table from the top.
constexpr RangeFlag kRangeFlags[] = {
    {"-ast", RangeEnd::AnimationStart},
    {"-aet", RangeEnd::AnimationEnd},
    {"-min", RangeEnd::Min},
    {"-max", RangeEnd::Max},
};

MTime rangeEnd(const TimeRanges& r, RangeEnd end) {
    switch (end) {
        case RangeEnd::Min:
            return r.min;
        case RangeEnd::Max:
            return r.max;
        case RangeEnd::AnimationStart:
            return r.animationStart;
        default:
            return r.animationEnd;
    }
}

class PlaybackOptionsCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.enableEdit();
        s.addFlag("-min", "-minTime", MSyntax::kTime);
        s.addFlag("-max", "-maxTime", MSyntax::kTime);
        s.addFlag("-ast", "-animationStartTime", MSyntax::kTime);
        s.addFlag("-aet", "-animationEndTime", MSyntax::kTime);
        s.addFlag("-by", "-by", MSyntax::kDouble);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        Timeline& timeline = Timeline::instance();
        TimeRanges ranges = timeline.ranges();
        // A query answers with a single value. -by wins over the range flags, then table order
        // decides, so -q -max -min returns the minimum.
        if (args.isQuery()) {
            if (args.isFlagSet("-by")) {
                setResult(ranges.by);
                return MS::kSuccess;
            }
            for (const RangeFlag& f : kRangeFlags)
                if (args.isFlagSet(f.flag)) {
                    setResult(rangeEnd(ranges, f.end).value());
                    return MS::kSuccess;
                }
            return error("playbackOptions: give -q one of -min, -max, -ast, -aet or -by");
        }
        double by = ranges.by;
        // Written as !(by > 0) so that NaN is refused along with zero and negative steps.
        if (args.getFlagArgument("-by", 0, by) && !(by > 0))
            return error("playbackOptions: -by must be a positive number of frames");
        std::optional<MTime> given[4];
        for (int i = 0; i < 4; ++i) {
            MTime t;
            if (args.getFlagArgument(kRangeFlags[i].flag, 0, t)) given[i] = t;
        }
        // Only ends given together are compared, so -min 10 -max 5 fails while -min 10 alone is
        // left to fitRanges. Equal ends pass.
        if ((given[0] && given[1] && *given[0] > *given[1]) ||
            (given[2] && given[3] && *given[2] > *given[3]))
            return error("playbackOptions: a range cannot end before it starts");
        // Each given end is fitted into the result of the one before. This works on a local copy,
        // so the errors above leave the timeline untouched and setRanges sees one finished set.
        for (int i = 0; i < 4; ++i)
            if (given[i]) ranges = fitRanges(ranges, kRangeFlags[i].end, *given[i]);
        ranges.by = by;
        timeline.setRanges(ranges);
        return MS::kSuccess;
    }
};

}  // namespace

void registerTimeCommands() {
    addBuiltin<CurrentTimeCommand>("currentTime");
    addBuiltin<PlaybackOptionsCommand>("playbackOptions");
}

}  // namespace kthost
