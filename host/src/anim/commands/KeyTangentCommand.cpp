// keyTangent: edits and queries tangent types (-itt, -ott), angles (-ia, -oa, in the UI
// angle unit), weights (-iw, -ow), locks (-l, -wl) and curve weighting (-wt) of the chosen
// keys; with -global, the default tangent types of new keys.
#include "anim/commands/AnimCommands.h"
#include "anim/commands/KeyCommandSupport.h"

#include "anim/TangentDefaults.h"
#include "anim/logic/TangentNames.h"

#include <maya/MAngle.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MIntArray.h>
#include <maya/MStringArray.h>

#include <optional>

namespace kthost {

namespace {

constexpr const char* kName = "keyTangent";

MFnAnimCurve::TangentType apiType(anim::TangentType type) {
    return static_cast<MFnAnimCurve::TangentType>(type);
}

// The edits the flags ask for.
struct TangentEdit {
    std::optional<anim::TangentType> inType, outType;
    std::optional<double> inAngle, outAngle;  // UI angle unit
    std::optional<double> inWeight, outWeight;
    std::optional<bool> locked, weightsLocked, weighted;

    bool any() const {
        return inType || outType || inAngle || outAngle || inWeight || outWeight || locked ||
               weightsLocked || weighted;
    }
};

class KeyTangentCommand : public KeyEditingCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.enableEdit();
        s.addFlag("-itt", "-inTangentType", MSyntax::kString);
        s.addFlag("-ott", "-outTangentType", MSyntax::kString);
        s.addFlag("-ia", "-inAngle", MSyntax::kDouble);
        s.addFlag("-oa", "-outAngle", MSyntax::kDouble);
        s.addFlag("-iw", "-inWeight", MSyntax::kDouble);
        s.addFlag("-ow", "-outWeight", MSyntax::kDouble);
        s.addFlag("-l", "-lock", MSyntax::kBoolean);
        s.addFlag("-wl", "-weightLock", MSyntax::kBoolean);
        s.addFlag("-wt", "-weightedTangents", MSyntax::kBoolean);
        s.addFlag("-g", "-global");
        addKeySelectionSyntax(s);
        addTargetSyntax(s);
        return s;
    }
    bool isUndoable() const override { return m_undoable; }

    MStatus run(const MArgDatabase& args) override {
        std::string why;
        TangentEdit edit;
        if (!args.isQuery() && !readEdit(args, edit, why)) return error(why);
        if (args.isFlagSet("-g")) return args.isQuery() ? queryDefaults(args) : setDefaults(edit);
        std::vector<CurveNode*> curves;
        KeySelection keys;
        if (!keyCurves(args, kName, curves, why) || !keys.parse(args, kName, why))
            return why.empty() ? MStatus(MS::kFailure) : error(why);
        if (args.isQuery()) return query(args, curves, keys);
        if (!edit.any())
            return error(commandError(kName,
                                      "give a tangent flag to edit (-itt, -ott, -ia, -oa, "
                                      "-iw, -ow, -l, -wl, -wt), or -q to query"));
        m_undoable = true;
        return apply(edit, curves, keys);
    }

  private:
    static bool readEdit(const MArgDatabase& args, TangentEdit& e, std::string& why) {
        const auto number = [&](const char* flag, std::optional<double>& out) {
            double v;
            if (args.getFlagArgument(flag, 0, v)) out = v;
        };
        const auto flag = [&](const char* name, std::optional<bool>& out) {
            bool v;
            if (args.getFlagArgument(name, 0, v)) out = v;
        };
        number("-ia", e.inAngle);
        number("-oa", e.outAngle);
        number("-iw", e.inWeight);
        number("-ow", e.outWeight);
        flag("-l", e.locked);
        flag("-wl", e.weightsLocked);
        flag("-wt", e.weighted);
        for (const std::optional<double>* w : {&e.inWeight, &e.outWeight})
            if (*w && !(**w > 0)) {
                why = commandError(kName, "a tangent weight must be positive");
                return false;
            }
        return tangentTypeFlag(args, "-itt", kName, e.inType, why) &&
               tangentTypeFlag(args, "-ott", kName, e.outType, why);
    }

    static MStatus queryDefaults(const MArgDatabase& args) {
        const anim::Side side = args.isFlagSet("-ott") ? anim::Side::Out : anim::Side::In;
        if (!args.isFlagSet("-itt") && !args.isFlagSet("-ott"))
            return error(commandError(kName, "query -g with -itt or -ott"));
        setResult(anim::tangentTypeName(defaultTangentType(side)));
        return MS::kSuccess;
    }

    static MStatus setDefaults(const TangentEdit& edit) {
        if (!edit.inType && !edit.outType)
            return error(commandError(kName, "-g sets the default -itt and -ott of new keys"));
        if (edit.inType) setDefaultTangentType(anim::Side::In, *edit.inType);
        if (edit.outType) setDefaultTangentType(anim::Side::Out, *edit.outType);
        return MS::kSuccess;
    }

    // What a query asks of each key: one of the tangent flags, for one side.
    enum class Asked { Type, Angle, Weight, Lock, WeightLock };
    struct Question {
        Asked asked;
        bool in;
    };

    static std::optional<Question> questionOf(const MArgDatabase& args) {
        const std::pair<const char*, Question> flags[] = {
            {"-itt", {Asked::Type, true}},  {"-ott", {Asked::Type, false}},
            {"-ia", {Asked::Angle, true}},  {"-oa", {Asked::Angle, false}},
            {"-iw", {Asked::Weight, true}}, {"-ow", {Asked::Weight, false}},
            {"-l", {Asked::Lock, true}},    {"-wl", {Asked::WeightLock, true}},
        };
        for (const auto& [flag, question] : flags)
            if (args.isFlagSet(flag)) return question;
        return std::nullopt;
    }

    static MStatus query(const MArgDatabase& args, const std::vector<CurveNode*>& curves,
                         const KeySelection& keys) {
        if (args.isFlagSet("-wt")) {
            MIntArray weighted;
            for (CurveNode* c : curves) weighted.append(c->curve().isWeighted() ? 1 : 0);
            setResult(weighted);
            return MS::kSuccess;
        }
        const std::optional<Question> q = questionOf(args);
        if (!q)
            return error(commandError(
                kName, "give -q one of -itt, -ott, -ia, -oa, -iw, -ow, -l, -wl or -wt"));
        MStringArray names;
        MDoubleArray numbers;
        MIntArray flags;
        for (CurveNode* c : curves) {
            MFnAnimCurve fn(c->thisMObject());
            for (std::size_t k : keys.keysOf(*c)) {
                const unsigned int i = static_cast<unsigned int>(k);
                const anim::Key& key = c->curve().keys()[k];
                MAngle angle;
                double weight = 1;
                fn.getTangent(i, angle, weight, q->in);
                switch (q->asked) {
                    case Asked::Type:
                        names.append(anim::tangentTypeName(q->in ? key.inType : key.outType));
                        break;
                    case Asked::Angle:
                        numbers.append(angle.as(MAngle::uiUnit()));
                        break;
                    case Asked::Weight:
                        numbers.append(weight);
                        break;
                    case Asked::Lock:
                        flags.append(key.tangentsLocked);
                        break;
                    case Asked::WeightLock:
                        flags.append(key.weightsLocked);
                        break;
                }
            }
        }
        if (q->asked == Asked::Type)
            setResult(names);
        else if (q->asked == Asked::Angle || q->asked == Asked::Weight)
            setResult(numbers);
        else
            setResult(flags);
        return MS::kSuccess;
    }

    MStatus apply(const TangentEdit& e, const std::vector<CurveNode*>& curves,
                  const KeySelection& keys) {
        CurveEditBatch batch;
        int edited = 0;
        for (CurveNode* c : curves) {
            const std::vector<std::size_t> chosen = keys.keysOf(*c);
            if (chosen.empty() && !e.weighted) continue;
            MFnAnimCurve fn(c->thisMObject());
            MStatus status =
                e.weighted ? fn.setIsWeighted(*e.weighted, &m_record.change) : MStatus();
            for (std::size_t k : chosen)
                if (status) status = applyToKey(fn, static_cast<unsigned int>(k), e);
            if (!status) {
                m_record.undo();
                return error(commandError(kName, "cannot set the tangents of '" + c->name().str() +
                                                     "': an angle must lie within +-90 degrees"));
            }
            ++edited;
        }
        setResult(edited);
        return MS::kSuccess;
    }

    MStatus applyToKey(MFnAnimCurve& fn, unsigned int i, const TangentEdit& e) {
        MAnimCurveChange* change = &m_record.change;
        MStatus s;
        if (e.locked) s = fn.setTangentsLocked(i, *e.locked, change);
        if (s && e.weightsLocked) s = fn.setWeightsLocked(i, *e.weightsLocked, change);
        if (s && e.inType) s = fn.setInTangentType(i, apiType(*e.inType), change);
        if (s && e.outType) s = fn.setOutTangentType(i, apiType(*e.outType), change);
        if (s) s = applyAngle(fn, i, true, e.inAngle, e.inWeight);
        if (s) s = applyAngle(fn, i, false, e.outAngle, e.outWeight);
        return s;
    }

    // Weights only mean something on weighted curves; elsewhere they are left alone.
    MStatus applyAngle(MFnAnimCurve& fn, unsigned int i, bool in,
                       const std::optional<double>& angle, std::optional<double> weight) {
        if (!fn.isWeighted()) weight.reset();
        if (!angle && !weight) return MS::kSuccess;
        MAngle current;
        double currentWeight = 1;
        fn.getTangent(i, current, currentWeight, in);
        const MAngle a = angle ? MAngle(*angle, MAngle::uiUnit()) : current;
        return fn.setTangent(i, a, weight.value_or(currentWeight), in, &m_record.change);
    }

    bool m_undoable = false;
};

}  // namespace

void registerKeyTangentCommand() {
    addBuiltin<KeyTangentCommand>(kName);
}

}  // namespace kthost
