// setDrivenKeyframe: keys a driven plug against a driver plug (-currentDriver): an
// animCurveUL, UA or UU (by the driven plug's unit) whose input the driver feeds and whose
// output drives the plug. The key's input is the driver's value (or -driverValue), its value
// the driven plug's (or -value), both in user-interface units. A plug already driven by this
// driver's curve gets another key; one driven by anything else is refused. -q -driver lists
// the plugs driving a driven plug's curves.
#include "anim/commands/AnimCommands.h"
#include "anim/commands/KeyCommandSupport.h"

#include "command/builtins/AttributeValues.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"

#include <maya/MFnAnimCurve.h>
#include <maya/MStringArray.h>

namespace kthost {

namespace {

constexpr const char* kName = "setDrivenKeyframe";

double currentValue(Node& node, const PlugPath& path) {
    Slot* slot = Graph::instance().evaluate(node, path);
    return slot && slot->value.isScalar() ? slot->value.asDouble() : 0.0;
}

class SetDrivenKeyframeCommand : public KeyEditingCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.addFlag("-cd", "-currentDriver", MSyntax::kString);
        s.addFlag("-dr", "-driver");
        s.addFlag("-dv", "-driverValue", MSyntax::kDouble);
        s.addFlag("-v", "-value", MSyntax::kDouble);
        s.addFlag("-itt", "-inTangentType", MSyntax::kString);
        s.addFlag("-ott", "-outTangentType", MSyntax::kString);
        addTargetSyntax(s);
        return s;
    }
    bool isUndoable() const override { return !m_query; }

    MStatus run(const MArgDatabase& args) override {
        m_query = args.isQuery();
        std::string why;
        std::vector<KeyPlug> driven;
        std::vector<CurveNode*> ignored;
        if (!keyPlugs(args, kName, AllPlugs::Keyable, driven, ignored, why))
            return why.empty() ? MStatus(MS::kFailure) : error(why);
        if (m_query) return queryDrivers(driven);
        MString driverText;
        if (!args.getFlagArgument("-cd", 0, driverText))
            return error(commandError(kName, "give the driver plug with -currentDriver (-cd)"));
        ParsedPlug driver = parsePlug(driverText.str(), why);
        if (!driver.node) return error(commandError(kName, why));
        std::optional<anim::TangentType> inType, outType;
        if (!tangentTypeFlag(args, "-itt", kName, inType, why) ||
            !tangentTypeFlag(args, "-ott", kName, outType, why))
            return error(why);
        double input = currentValue(*driver.node, driver.path);
        double uiValue = 0;
        if (args.getFlagArgument("-dv", 0, uiValue))
            input = fromUiUnits(driver.path.attribute->unit, uiValue);
        std::vector<CurveNode*> curves;
        for (const KeyPlug& plug : driven) {
            CurveNode* curve = nullptr;
            if (!existingCurve(plug, driver, curve, why)) return error(why);
            curves.push_back(curve);
        }
        if (driven.empty())
            return error(commandError(kName, "No driven attributes were named or found."));
        CurveEditBatch batch;
        for (size_t i = 0; i < driven.size(); ++i) {
            const KeyPlug& plug = driven[i];
            double value = currentValue(*plug.node, plug.path);
            if (args.getFlagArgument("-v", 0, uiValue))
                value = fromUiUnits(plug.path.attribute->unit, uiValue);
            MFnAnimCurve fn;
            if (curves[i]) {
                fn.setObject(curves[i]->thisMObject());
            } else if (!createCurve(plug, driver, fn, why)) {
                m_record.undo();
                return error(why);
            }
            const auto api = [](anim::TangentType t) {
                return static_cast<MFnAnimCurve::TangentType>(t);
            };
            unsigned int index = 0;
            MAnimCurveChange* change = &m_record.change;
            if (fn.find(input, index)) {
                fn.setValue(index, value, change);
            } else {
                index =
                    fn.addKey(input, value, inType ? api(*inType) : MFnAnimCurve::kTangentGlobal,
                              outType ? api(*outType) : MFnAnimCurve::kTangentGlobal, change);
            }
        }
        setResult(static_cast<int>(driven.size()));
        return MS::kSuccess;
    }

  private:
    // The driven-key curve already between driver and plug, or none; false when the plug is
    // driven by something else.
    static bool existingCurve(const KeyPlug& plug, const ParsedPlug& driver, CurveNode*& curve,
                              std::string& why) {
        Connection* in = Graph::instance().incomingTo(*plug.node, plug.path);
        if (!in) return true;
        const PlugDriver direct = driverOf(plug);
        Connection* feed = direct.curve ? curveInputSource(*direct.curve) : nullptr;
        if (feed && feed->source.get() == driver.node && feed->sourcePath == driver.path) {
            curve = direct.curve;
            return true;
        }
        why = commandError(kName, "'" + plugText(plug) + "' is already driven by '" +
                                      plugName(*in->source, in->sourcePath) + "'");
        return false;
    }

    bool createCurve(const KeyPlug& plug, const ParsedPlug& driver, MFnAnimCurve& fn,
                     std::string& why) {
        MStatus status;
        MPlug p = makePlug(*plug.node, plug.path);
        const auto type = fn.unitlessAnimCurveTypeForPlug(p);
        if (type == MFnAnimCurve::kAnimCurveUnknown) {
            why = commandError(kName, "'" + plugText(plug) + "' holds no number that can be keyed");
            return false;
        }
        MObject curve = fn.create(p, type, &m_record.modifier, &status);
        if (!status || !m_record.modifier.doIt()) {
            why = commandError(kName, "could not create a curve for '" + plugText(plug) + "'");
            return false;
        }
        CurveNode* node = curveNodeOf(curve);
        m_record.modifier.connect(
            makePlug(*driver.node, driver.path),
            makePlug(*node->hostNode(), PlugPath(sharedAs<Attribute>(node->kind().input))));
        if (!m_record.modifier.doIt()) {
            why = commandError(kName, "could not connect '" + plugName(*driver.node, driver.path) +
                                          "' to '" + node->name().str() + ".input'");
            return false;
        }
        return true;
    }

    // The plugs feeding the inputs of the driven plugs' curves.
    static MStatus queryDrivers(const std::vector<KeyPlug>& driven) {
        MStringArray out;
        for (const KeyPlug& plug : driven) {
            const PlugDriver direct = driverOf(plug);
            if (Connection* feed = direct.curve ? curveInputSource(*direct.curve) : nullptr) {
                const std::string name = plugName(*feed->source, feed->sourcePath);
                bool seen = false;
                for (const MString& s : out) seen = seen || s.str() == name;
                if (!seen) out.append(MString(name));
            }
        }
        setResult(out);
        return MS::kSuccess;
    }

    bool m_query = false;
};

}  // namespace

void registerSetDrivenKeyframeCommand() {
    addBuiltin<SetDrivenKeyframeCommand>(kName);
}

}  // namespace kthost
