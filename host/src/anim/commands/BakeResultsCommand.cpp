// bakeResults: replaces what drives plugs (constraints, expressions of the graph, driven
// keys, other curves) with keys sampled over a time range (-time "start:end", the playback
// range by default) every -sampleBy frames. With -simulation the clock steps through the
// range frame by frame and is put back after; otherwise each sample is evaluated at its time
// without moving the clock. Plugs driven by something other than a time curve are cut from
// it (a connection into their compound parent as a whole); a time curve already driving the plug
// takes the keys, keeping those outside the range with -preserveOutsideKeys. Every value is sampled
// before anything changes.
#include "anim/commands/AnimCommands.h"
#include "anim/commands/KeyCommandSupport.h"

#include "anim/CurveUnits.h"
#include "anim/Timeline.h"
#include "dg/PlugAccess.h"

#include <maya/MFnAnimCurve.h>

#include <cmath>

namespace kthost {

namespace {

constexpr const char* kName = "bakeResults";
// A bake never takes more samples than this: a huge range or a tiny step is refused.
constexpr double kMaxSamples = 1e6;

class BakeResultsCommand : public KeyEditingCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-t", "-time", MSyntax::kString);
        s.addFlag("-sb", "-sampleBy", MSyntax::kDouble);
        s.addFlag("-sm", "-simulation", MSyntax::kBoolean);
        s.addFlag("-pok", "-preserveOutsideKeys", MSyntax::kBoolean);
        addTargetSyntax(s);
        return s;
    }
    bool isUndoable() const override { return true; }

    MStatus run(const MArgDatabase& args) override {
        std::string why;
        std::vector<MTime> times;
        if (!sampleTimes(args, times, why)) return error(why);
        std::vector<KeyPlug> plugs;
        std::vector<CurveNode*> curves;
        if (!keyPlugs(args, kName, AllPlugs::Keyable, plugs, curves, why))
            return why.empty() ? MStatus(MS::kFailure) : error(why);
        for (const KeyPlug& p : plugs) {
            MPlug plug = makePlug(*p.node, p.path);
            if (MFnAnimCurve().timedAnimCurveTypeForPlug(plug) == MFnAnimCurve::kAnimCurveUnknown)
                return error(
                    commandError(kName, "'" + plugText(p) + "' holds no number that can be keyed"));
        }
        bool simulation = false, preserve = false;
        args.getFlagArgument("-sm", 0, simulation);
        args.getFlagArgument("-pok", 0, preserve);
        const std::vector<std::vector<double>> samples = sample(plugs, times, simulation);
        CurveEditBatch batch;
        for (size_t i = 0; i < plugs.size(); ++i)
            if (!bake(plugs[i], times, samples[i], preserve, why)) {
                m_record.undo();
                return error(why);
            }
        setResult(static_cast<int>(plugs.size()));
        return MS::kSuccess;
    }

  private:
    static bool sampleTimes(const MArgDatabase& args, std::vector<MTime>& times, std::string& why) {
        const TimeRanges ranges = Timeline::instance().ranges();
        double start = ranges.min.as(MTime::uiUnit()), end = ranges.max.as(MTime::uiUnit());
        MString text;
        if (args.getFlagArgument("-t", 0, text)) {
            auto range = anim::parseInputRange(text.str(), why);
            if (!range || std::isinf(range->low) || std::isinf(range->high)) {
                why = commandError(kName, "-time takes a range \"start:end\"" +
                                              (why.empty() ? std::string() : ": " + why));
                return false;
            }
            start = range->low;
            end = range->high;
        }
        double by = 1.0;
        args.getFlagArgument("-sb", 0, by);
        if (!(by > 0) || (end - start) / by > kMaxSamples) {
            why =
                commandError(kName, "-sampleBy must be above 0 and give at most a million samples");
            return false;
        }
        const long count = static_cast<long>(std::floor((end - start) / by + 1e-9));
        for (long k = 0; k <= count; ++k) times.push_back(MTime(start + k * by, MTime::uiUnit()));
        return true;
    }

    // Values (internal units) of each plug at each time.
    static std::vector<std::vector<double>> sample(const std::vector<KeyPlug>& plugs,
                                                   const std::vector<MTime>& times,
                                                   bool simulation) {
        std::vector<std::vector<double>> out(plugs.size());
        Timeline& timeline = Timeline::instance();
        const MTime before = timeline.current();
        for (const MTime& t : times) {
            std::unique_ptr<EvalContext> context;
            if (simulation)
                timeline.setCurrent(t);
            else
                context = std::make_unique<EvalContext>(t.as(MTime::kSeconds));
            for (size_t i = 0; i < plugs.size(); ++i) {
                Slot* slot =
                    Graph::instance().evaluate(*plugs[i].node, plugs[i].path, context.get());
                out[i].push_back(slot && slot->value.isScalar() ? slot->value.asDouble() : 0.0);
            }
        }
        if (simulation) timeline.setCurrent(before);
        return out;
    }

    bool bake(const KeyPlug& plug, const std::vector<MTime>& times,
              const std::vector<double>& values, bool preserve, std::string& why) {
        MFnAnimCurve fn;
        MPlug target = makePlug(*plug.node, plug.path);
        Connection* in = Graph::instance().incomingTo(*plug.node, plug.path);
        CurveNode* curve = driverOf(plug).curve;
        if (curve && curve->kind().timeInput) {
            fn.setObject(curve->thisMObject());
        } else {
            if (in) {
                m_record.modifier.disconnect(makePlug(*in->source, in->sourcePath),
                                             makePlug(*in->destination, in->destinationPath));
                m_record.modifier.doIt();
            }
            MStatus status;
            fn.create(target, fn.timedAnimCurveTypeForPlug(target), &m_record.modifier, &status);
            if (!status || !m_record.modifier.doIt()) {
                why = commandError(kName, "could not create a curve for '" + plugText(plug) + "'");
                return false;
            }
            curve = curveNodeOf(fn.object());
        }
        const double first = inputOfTime(times.front()), last = inputOfTime(times.back());
        curve->edit(CurveEdit::Keys, &m_record.change, [&](anim::Curve& c) {
            for (std::size_t k = c.numKeys(); k-- > 0;) {
                const double input = c.keys()[k].input;
                const bool inside = input >= first - anim::kInputResolution &&
                                    input <= last + anim::kInputResolution;
                if (inside || !preserve) c.removeKey(k);
            }
            for (size_t i = 0; i < times.size(); ++i) c.addKey(inputOfTime(times[i]), values[i]);
            return anim::CurveStatus();
        });
        return true;
    }
};

}  // namespace

void registerBakeResultsCommand() {
    addBuiltin<BakeResultsCommand>(kName);
}

}  // namespace kthost
