// setInfinity: how curves continue before their first key (-preInfinite) and after their
// last (-postInfinite): constant, linear, cycle, cycleRelative or oscillate. -q with either
// flag names each curve's type. Every name is checked before any curve changes.
#include "anim/commands/AnimCommands.h"
#include "anim/commands/KeyCommandSupport.h"

#include <maya/MStringArray.h>

namespace kthost {

namespace {

constexpr const char* kName = "setInfinity";

constexpr std::pair<const char*, anim::InfinityType> kInfinityNames[] = {
    {"constant", anim::InfinityType::Constant},
    {"linear", anim::InfinityType::Linear},
    {"cycle", anim::InfinityType::Cycle},
    {"cycleRelative", anim::InfinityType::CycleRelative},
    {"oscillate", anim::InfinityType::Oscillate},
};

const char* infinityName(anim::InfinityType type) {
    for (const auto& [name, t] : kInfinityNames)
        if (t == type) return name;
    return "constant";
}

class SetInfinityCommand : public KeyEditingCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.addFlag("-pri", "-preInfinite", MSyntax::kString);
        s.addFlag("-poi", "-postInfinite", MSyntax::kString);
        addTargetSyntax(s);
        return s;
    }
    bool isUndoable() const override { return !m_query; }

    MStatus run(const MArgDatabase& args) override {
        m_query = args.isQuery();
        std::string why;
        std::vector<CurveNode*> curves;
        if (!keyCurves(args, kName, curves, why))
            return why.empty() ? MStatus(MS::kFailure) : error(why);
        if (m_query) return query(args, curves);
        std::optional<anim::InfinityType> pre, post;
        if (!typeFlag(args, "-pri", pre, why) || !typeFlag(args, "-poi", post, why))
            return error(why);
        if (!pre && !post) return error(commandError(kName, "give -preInfinite or -postInfinite"));
        CurveEditBatch batch;
        for (CurveNode* c : curves)
            c->edit(CurveEdit::Settings, &m_record.change, [&](anim::Curve& curve) {
                if (pre) curve.setPreInfinity(*pre);
                if (post) curve.setPostInfinity(*post);
                return anim::CurveStatus();
            });
        return MS::kSuccess;
    }

  private:
    static bool typeFlag(const MArgDatabase& args, const char* flag,
                         std::optional<anim::InfinityType>& out, std::string& why) {
        MString name;
        if (!args.getFlagArgument(flag, 0, name)) return true;
        for (const auto& [n, type] : kInfinityNames)
            if (name == n) out = type;
        if (!out)
            why = commandError(kName, "'" + name.str() +
                                          "' is not an infinity type; use constant, linear, cycle, "
                                          "cycleRelative or oscillate");
        return out.has_value();
    }

    static MStatus query(const MArgDatabase& args, const std::vector<CurveNode*>& curves) {
        const bool pre = args.isFlagSet("-pri");
        if (!pre && !args.isFlagSet("-poi"))
            return error(commandError(kName, "give -q -preInfinite or -q -postInfinite"));
        MStringArray out;
        for (CurveNode* c : curves)
            out.append(infinityName(pre ? c->curve().preInfinity() : c->curve().postInfinity()));
        setResult(out);
        return MS::kSuccess;
    }

    bool m_query = false;
};

}  // namespace

void registerSetInfinityCommand() {
    addBuiltin<SetInfinityCommand>(kName);
}

}  // namespace kthost
