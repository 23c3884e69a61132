// setKeyframe: keys plugs (named, -at attributes of named objects, or every keyable
// attribute) or curves at the given times (-t, the current time by default), creating the
// time-input curves the plugs need. Curves with a unitless input (animCurveU*: driven keys,
// shaping curves), named or driving a named plug, are keyed at the -float inputs instead.
// -insert adds keys to existing curves only, keeping each curve's shape. Without -v a key
// takes the value the plug shows: the curve's value at that input when a curve drives the
// plug, its current value otherwise. New keys take the default tangent types (keyTangent -g)
// unless -itt / -ott say otherwise; booleans, enums and integers get stepped out-tangents,
// since they cannot hold values in between. A plug driven by anything but a curve it can key
// is refused, and every target is checked before anything is keyed.
#include "anim/commands/AnimCommands.h"
#include "anim/commands/KeyCommandSupport.h"

#include "anim/CurveUnits.h"
#include "anim/Timeline.h"
#include "anim/logic/TangentNames.h"
#include "command/ArgConvert.h"
#include "command/builtins/AttributeValues.h"
#include "dg/PlugAccess.h"

#include <maya/MFnAnimCurve.h>

#include <optional>

namespace kthost {

namespace {

constexpr const char* kName = "setKeyframe";

struct Target {
    KeyPlug plug;                // empty when a curve was named
    CurveNode* curve = nullptr;  // the curve to key, when it exists already
    UnitKind unit = UnitKind::None;
    double currentValue = 0.0;  // the plug's value before keying, internal units
    bool integral = false;      // booleans, enums and integers hold their value
};

bool isIntegral(ValueType type) {
    switch (type) {
        case ValueType::Bool:
        case ValueType::Char:
        case ValueType::Short:
        case ValueType::Int:
        case ValueType::Int64:
            return true;
        default:
            return false;
    }
}

class SetKeyframeCommand : public KeyEditingCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-t", "-time", MSyntax::kTime);
        s.makeFlagMultiUse("-t");
        s.addFlag("-v", "-value", MSyntax::kDouble);
        s.addFlag("-itt", "-inTangentType", MSyntax::kString);
        s.addFlag("-ott", "-outTangentType", MSyntax::kString);
        s.addFlag("-bd", "-breakdown", MSyntax::kBoolean);
        s.addFlag("-f", "-float", MSyntax::kDouble);
        s.makeFlagMultiUse("-f");
        s.addFlag("-i", "-insert");
        addTargetSyntax(s);
        return s;
    }
    bool isUndoable() const override { return true; }

    MStatus run(const MArgDatabase& args) override {
        std::string why;
        std::vector<Target> targets;
        if (!readOptions(args, why) || !findTargets(args, targets, why)) return failure(why);
        CurveEditBatch batch;
        int count = 0;
        for (const Target& target : targets) {
            if (!key(target, count, why)) {
                m_record.undo();
                return failure(why);
            }
        }
        setResult(count);
        return MS::kSuccess;
    }

  private:
    static MStatus failure(const std::string& why) {
        return why.empty() ? MStatus(MS::kFailure) : error(why);
    }

    bool readOptions(const MArgDatabase& args, std::string& why) {
        for (unsigned int i = 0; i < args.numberOfFlagUses("-t"); ++i) {
            MArgList list;
            args.getFlagArgumentList("-t", i, list);
            double frames = 0;
            argToDouble(list.args().front(), frames);
            m_times.push_back(MTime(frames, MTime::uiUnit()));
        }
        if (m_times.empty()) m_times.push_back(Timeline::instance().current());
        for (unsigned int i = 0; i < args.numberOfFlagUses("-f"); ++i) {
            MArgList list;
            args.getFlagArgumentList("-f", i, list);
            double input = 0;
            argToDouble(list.args().front(), input);
            m_floats.push_back(input);
        }
        m_insert = args.isFlagSet("-i");
        double v;
        if (args.getFlagArgument("-v", 0, v)) m_value = v;
        bool b;
        if (args.getFlagArgument("-bd", 0, b)) m_breakdown = b;
        return tangentTypeFlag(args, "-itt", kName, m_inType, why) &&
               tangentTypeFlag(args, "-ott", kName, m_outType, why);
    }

    // Every target, checked before anything changes.
    bool findTargets(const MArgDatabase& args, std::vector<Target>& targets, std::string& why) {
        std::vector<KeyPlug> plugs;
        std::vector<CurveNode*> curves;
        if (!keyPlugs(args, kName, AllPlugs::Keyable, plugs, curves, why)) return false;
        for (CurveNode* curve : curves) {
            if (!curve->kind().timeInput && m_floats.empty()) {
                why = commandError(kName, "'" + curve->name().str() +
                                              "' has a unitless input; give -float to key it");
                return false;
            }
            targets.push_back({KeyPlug(), curve, curve->kind().output, 0.0, false});
        }
        for (const KeyPlug& plug : plugs) {
            Target target;
            if (!plugTarget(plug, target, why)) return false;
            targets.push_back(target);
        }
        if (targets.empty()) {
            why = commandError(kName, "nothing to key: no keyable attributes were named or found");
            return false;
        }
        return true;
    }

    bool plugTarget(const KeyPlug& plug, Target& target, std::string& why) const {
        const Attribute& a = *plug.path.attribute;
        MFnAnimCurve fn;
        MPlug p = makePlug(*plug.node, plug.path);
        if (fn.timedAnimCurveTypeForPlug(p) == MFnAnimCurve::kAnimCurveUnknown) {
            why = commandError(kName, "'" + plugText(plug) + "' holds no number that can be keyed");
            return false;
        }
        target.plug = plug;
        target.unit = a.unit;
        target.integral = isIntegral(a.valueType);
        if (Connection* in = Graph::instance().incomingTo(*plug.node, plug.path)) {
            CurveNode* curve = curveNodeOf(*in->source);
            const bool keyable = curve && (curve->kind().timeInput || !m_floats.empty());
            if (!keyable || in->destinationPath != plug.path) {
                why = commandError(
                    kName,
                    "'" + plugText(plug) + "' is driven by another connection and cannot be keyed");
                return false;
            }
            target.curve = curve;
        } else if (Slot* slot = Graph::instance().evaluate(*plug.node, plug.path)) {
            target.currentValue = slot->value.asDouble();
        }
        return true;
    }

    bool key(const Target& target, int& count, std::string& why) {
        if (m_insert) return insert(target, count, why);
        MFnAnimCurve fn;
        if (target.curve) {
            fn.setObject(target.curve->thisMObject());
        } else {
            MStatus status;
            MPlug plug = makePlug(*target.plug.node, target.plug.path);
            fn.create(plug, fn.timedAnimCurveTypeForPlug(plug), &m_record.modifier, &status);
            if (!status || !m_record.modifier.doIt()) {
                why = commandError(kName,
                                   "could not create a curve for '" + plugText(target.plug) + "'");
                return false;
            }
        }
        const bool existed = target.curve != nullptr;
        const bool timeInput = !existed || target.curve->kind().timeInput;
        auto keyEach = [&](const auto& inputs) {
            for (const auto& input : inputs) {
                double value = target.currentValue;
                if (m_value)
                    value = fromUiUnits(target.unit, *m_value);
                else if (existed)
                    fn.evaluate(input, value);
                if (!keyAt(fn, input, value, target.integral)) {
                    why = commandError(kName, "could not key '" + fn.name().str() + "'");
                    return false;
                }
                ++count;
            }
            return true;
        };
        return timeInput ? keyEach(m_times) : keyEach(m_floats);
    }

    // A key where each existing curve passes, its shape kept; keyed inputs stay as they are.
    bool insert(const Target& target, int& count, std::string& why) {
        if (!target.curve) return true;
        std::vector<double> inputs = m_floats;
        if (target.curve->kind().timeInput) {
            inputs.clear();
            for (const MTime& t : m_times) inputs.push_back(inputOfTime(t));
        }
        for (double input : inputs) {
            if (target.curve->curve().find(input).ok()) continue;
            const anim::CurveStatus status = target.curve->edit(
                CurveEdit::Keys, &m_record.change,
                [&](anim::Curve& curve) { return curve.insertKey(input).status(); });
            if (!status.ok()) {
                why =
                    commandError(kName, "could not insert a key on '" + target.curve->name().str() +
                                            "': " + status.message());
                return false;
            }
            ++count;
        }
        return true;
    }

    template <typename Input>
    bool keyAt(MFnAnimCurve& fn, const Input& t, double value, bool integral) {
        MAnimCurveChange* change = &m_record.change;
        unsigned int index = 0;
        const auto api = [](anim::TangentType type) {
            return static_cast<MFnAnimCurve::TangentType>(type);
        };
        if (fn.find(t, index)) {
            if (!fn.setValue(index, value, change)) return false;
            if (m_inType && !fn.setInTangentType(index, api(*m_inType), change)) return false;
            if (m_outType && !fn.setOutTangentType(index, api(*m_outType), change)) return false;
        } else {
            const MFnAnimCurve::TangentType in =
                m_inType ? api(*m_inType) : MFnAnimCurve::kTangentGlobal;
            const MFnAnimCurve::TangentType out = m_outType  ? api(*m_outType)
                                                  : integral ? MFnAnimCurve::kTangentStep
                                                             : MFnAnimCurve::kTangentGlobal;
            MStatus status;
            index = fn.addKey(t, value, in, out, change, &status);
            if (!status) return false;
        }
        return !m_breakdown || fn.setIsBreakdown(index, *m_breakdown, change);
    }

    std::vector<MTime> m_times;
    std::vector<double> m_floats;
    bool m_insert = false;
    std::optional<double> m_value;
    std::optional<anim::TangentType> m_inType, m_outType;
    std::optional<bool> m_breakdown;
};

}  // namespace

void registerSetKeyframeCommand() {
    addBuiltin<SetKeyframeCommand>(kName);
}

}  // namespace kthost
