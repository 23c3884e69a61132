// keyframe: queries keys (-q with -tc, -fc, -vc, -iv, -kc or -n; -sl alone names the curves
// with selected keys; -eval gives each curve's value at single -t or -f inputs, the current
// time by default) and edits their inputs
// and values (-tc on time-input curves, -fc on unitless-input ones, -vc; -absolute by default
// or -relative), in user-interface units. -tc and -vc queried together give time / value
// pairs. Moved keys may not pass others under -option move (the default); under over they
// may, but never land on a key. Every curve's edit is worked out before any is made.
#include "anim/commands/AnimCommands.h"
#include "anim/commands/KeyCommandSupport.h"

#include "anim/CurveUnits.h"
#include "anim/Timeline.h"
#include "command/ArgConvert.h"
#include "anim/logic/CurveBuild.h"

#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MStringArray.h>

#include <optional>

namespace kthost {

namespace {

constexpr const char* kName = "keyframe";

struct CurveEditPlan {
    CurveNode* curve;
    anim::Curve result;
    std::vector<std::pair<double, double>> movedSelection;  // old and new input
};

class KeyframeCommand : public KeyEditingCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.enableEdit();
        s.addFlag("-tc", "-timeChange", MSyntax::kDouble);
        s.addFlag("-fc", "-floatChange", MSyntax::kDouble);
        s.addFlag("-vc", "-valueChange", MSyntax::kDouble);
        s.addFlag("-kc", "-keyframeCount");
        s.addFlag("-iv", "-indexValue");
        s.addFlag("-n", "-name");
        s.addFlag("-a", "-absolute");
        s.addFlag("-r", "-relative");
        s.addFlag("-o", "-option", MSyntax::kString);
        s.addFlag("-ev", "-eval");
        addKeySelectionSyntax(s);
        addTargetSyntax(s);
        return s;
    }
    bool isUndoable() const override { return !m_query; }

    MStatus run(const MArgDatabase& args) override {
        m_query = args.isQuery();
        std::string why;
        std::vector<CurveNode*> curves;
        KeySelection keys;
        if (!keyCurves(args, kName, curves, why))
            return why.empty() ? MStatus(MS::kFailure) : error(why);
        if (m_query && args.isFlagSet("-ev")) return evaluate(args, curves);
        if (!keys.parse(args, kName, why)) return error(why);
        return m_query ? query(args, curves, keys) : edit(args, curves, keys);
    }

  private:
    static MStatus query(const MArgDatabase& args, const std::vector<CurveNode*>& curves,
                         const KeySelection& keys) {
        if (args.isFlagSet("-kc")) {
            int count = 0;
            for (CurveNode* c : curves) count += static_cast<int>(keys.keysOf(*c).size());
            setResult(count);
        } else if (args.isFlagSet("-n") || (args.isFlagSet("-sl") && !asksForKeys(args))) {
            MStringArray names;
            for (CurveNode* c : curves)
                if (!keys.keysOf(*c).empty()) names.append(c->name());
            setResult(names);
        } else if (args.isFlagSet("-iv")) {
            MIntArray indices;
            for (CurveNode* c : curves)
                for (std::size_t k : keys.keysOf(*c)) indices.append(static_cast<int>(k));
            setResult(indices);
        } else if (args.isFlagSet("-tc") || args.isFlagSet("-fc") || args.isFlagSet("-vc")) {
            setResult(inputsAndValues(args, curves, keys));
        } else {
            return error(commandError(kName, "give -q one of -tc, -fc, -vc, -iv, -kc or -n"));
        }
        return MS::kSuccess;
    }

    static bool asksForKeys(const MArgDatabase& args) {
        return args.isFlagSet("-tc") || args.isFlagSet("-fc") || args.isFlagSet("-vc") ||
               args.isFlagSet("-iv");
    }

    // Each curve's value (UI units) at each input, curve by curve.
    static MStatus evaluate(const MArgDatabase& args, const std::vector<CurveNode*>& curves) {
        std::vector<double> times, floats;
        for (auto [flag, out] : {std::pair{"-t", &times}, std::pair{"-f", &floats}})
            for (unsigned int i = 0; i < args.numberOfFlagUses(flag); ++i) {
                MArgList list;
                args.getFlagArgumentList(flag, i, list);
                double input = 0;
                if (!argToDouble(list.args().front(), input))
                    return error(
                        commandError(kName, std::string("-eval takes single inputs, not ranges: ") +
                                                flag + " " + argToString(list.args().front())));
                out->push_back(input);
            }
        if (times.empty()) times.push_back(Timeline::instance().current().as(MTime::uiUnit()));
        MDoubleArray out;
        for (CurveNode* c : curves) {
            const CurveUnits units = CurveUnits::of(c->kind());
            const std::vector<double>& inputs = c->kind().timeInput ? times : floats;
            for (double input : inputs)
                out.append(c->curve().evaluate(c->kind().timeInput
                                                   ? inputOfTime(MTime(input, MTime::uiUnit()))
                                                   : input) *
                           units.value);
        }
        setResult(out);
        return MS::kSuccess;
    }

    // Per key: its input (-tc on time-input curves, -fc on unitless-input ones) and/or its
    // value (-vc), in user-interface units.
    static MDoubleArray inputsAndValues(const MArgDatabase& args,
                                        const std::vector<CurveNode*>& curves,
                                        const KeySelection& keys) {
        MDoubleArray out;
        for (CurveNode* c : curves) {
            const CurveUnits units = CurveUnits::of(c->kind());
            const bool inputs = args.isFlagSet(c->kind().timeInput ? "-tc" : "-fc");
            for (std::size_t k : keys.keysOf(*c)) {
                const anim::Key& key = c->curve().keys()[k];
                if (inputs) out.append(units.inputToUi(key.input));
                if (args.isFlagSet("-vc")) out.append(key.value * units.value);
            }
        }
        return out;
    }

    MStatus edit(const MArgDatabase& args, const std::vector<CurveNode*>& curves,
                 const KeySelection& keys) {
        std::string why;
        if (!args.isFlagSet("-tc") && !args.isFlagSet("-fc") && !args.isFlagSet("-vc"))
            return error(commandError(kName, "give -tc, -fc or -vc to edit keys, or -q to query"));
        anim::MoveRule rule = anim::MoveRule::KeepOrder;
        MString option;
        if (args.getFlagArgument("-o", 0, option)) {
            if (option == "over") {
                rule = anim::MoveRule::PassOver;
            } else if (option != "move") {
                return error(commandError(
                    kName, "-option '" + option.str() + "' is not supported; use move or over"));
            }
        }
        std::vector<CurveEditPlan> plans;
        for (CurveNode* c : curves) {
            std::optional<CurveEditPlan> plan = planFor(args, *c, keys.keysOf(*c), rule, why);
            if (!plan && !why.empty()) return error(why);
            if (plan) plans.push_back(std::move(*plan));
        }
        CurveEditBatch batch;
        for (CurveEditPlan& plan : plans) {
            plan.curve->edit(CurveEdit::Keys, &m_record.change, [&](anim::Curve& curve) {
                curve = std::move(plan.result);
                return anim::CurveStatus();
            });
            for (const auto& [from, to] : plan.movedSelection) {
                plan.curve->setKeySelected(from, false);
                plan.curve->setKeySelected(to, true);
            }
        }
        setResult(static_cast<int>(plans.size()));
        return MS::kSuccess;
    }

    // The curve after the edit, or nothing (with `why` set when the edit is refused).
    static std::optional<CurveEditPlan> planFor(const MArgDatabase& args, CurveNode& curve,
                                                const std::vector<std::size_t>& chosen,
                                                anim::MoveRule rule, std::string& why) {
        if (chosen.empty()) return std::nullopt;
        const CurveUnits units = CurveUnits::of(curve.kind());
        const bool relative = args.isFlagSet("-r");
        CurveEditPlan plan{&curve, curve.curve(), {}};
        double change = 0;
        if (args.getFlagArgument("-vc", 0, change))
            for (std::size_t k : chosen) {
                const double old = plan.result.keys()[k].value;
                plan.result.setValue(k,
                                     relative ? old + change / units.value : change / units.value);
            }
        if (args.getFlagArgument(curve.kind().timeInput ? "-tc" : "-fc", 0, change)) {
            std::vector<double> inputs;
            for (std::size_t k : chosen) {
                const double old = plan.result.keys()[k].input;
                inputs.push_back(
                    units.inputFromUi(relative ? units.inputToUi(old) + change : change));
                if (curve.isKeySelected(old)) plan.movedSelection.emplace_back(old, inputs.back());
            }
            auto moved = anim::withKeysMoved(plan.result, chosen, inputs, rule);
            if (!moved.ok()) {
                why = commandError(kName, "cannot move the keys of '" + curve.name().str() +
                                              "': " + moved.status().message());
                return std::nullopt;
            }
            plan.result = moved.value();
        }
        return plan;
    }

    bool m_query = false;
};

}  // namespace

void registerKeyframeCommand() {
    addBuiltin<KeyframeCommand>(kName);
}

}  // namespace kthost
