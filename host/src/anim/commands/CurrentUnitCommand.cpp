// currentUnit: the user-interface units of distances (-linear), angles (-angle) and time
// (-time), as short names or, queried with -fullName, full ones. A new time unit keeps keys,
// the current time and the ranges on their frame numbers unless -updateAnimation is false.
// Undoable, since it may move keys.
#include "anim/commands/AnimCommands.h"

#include "anim/CurveNode.h"
#include "anim/Timeline.h"
#include "anim/logic/CurveBuild.h"
#include "command/builtins/Builtins.h"
#include "dg/NamedEvents.h"

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MTime.h>

#include <optional>

namespace kthost {

namespace {

constexpr const char* kName = "currentUnit";

template <typename Unit>
struct UnitName {
    Unit unit;
    std::string shortName, fullName;
};

const std::vector<UnitName<MDistance::Unit>>& linearUnits() {
    static const std::vector<UnitName<MDistance::Unit>> units = {
        {MDistance::kMillimeters, "mm", "millimeter"},
        {MDistance::kCentimeters, "cm", "centimeter"},
        {MDistance::kMeters, "m", "meter"},
        {MDistance::kKilometers, "km", "kilometer"},
        {MDistance::kInches, "in", "inch"},
        {MDistance::kFeet, "ft", "foot"},
        {MDistance::kYards, "yd", "yard"},
        {MDistance::kMiles, "mi", "mile"},
    };
    return units;
}

const std::vector<UnitName<MAngle::Unit>>& angleUnits() {
    static const std::vector<UnitName<MAngle::Unit>> units = {
        {MAngle::kDegrees, "deg", "degree"},
        {MAngle::kRadians, "rad", "radian"},
        {MAngle::kAngMinutes, "min", "minute"},
        {MAngle::kAngSeconds, "sec", "second"},
    };
    return units;
}

const std::vector<UnitName<MTime::Unit>>& timeUnits() {
    static const std::vector<UnitName<MTime::Unit>> units = [] {
        std::vector<UnitName<MTime::Unit>> list = {
            {MTime::kHours, "hour", "hour"},       {MTime::kMinutes, "min", "min"},
            {MTime::kSeconds, "sec", "sec"},       {MTime::kMilliseconds, "millisec", "millisec"},
            {MTime::kGames, "game", "game"},       {MTime::kFilm, "film", "film"},
            {MTime::kPALFrame, "pal", "pal"},      {MTime::kNTSCFrame, "ntsc", "ntsc"},
            {MTime::kShowScan, "show", "show"},    {MTime::kPALField, "palf", "palf"},
            {MTime::kNTSCField, "ntscf", "ntscf"},
        };
        for (int u = MTime::k2FPS; u <= MTime::k6000FPS; ++u) {
            const auto unit = static_cast<MTime::Unit>(u);
            const std::string name =
                std::to_string(static_cast<int>(MTime(1.0, MTime::kSeconds).as(unit) + 0.5)) +
                "fps";
            list.push_back({unit, name, name});
        }
        return list;
    }();
    return units;
}

template <typename Unit>
std::optional<Unit> unitNamed(const std::vector<UnitName<Unit>>& units, const std::string& name) {
    for (const auto& u : units)
        if (name == u.shortName || name == u.fullName) return u.unit;
    return std::nullopt;
}

template <typename Unit>
std::string nameOf(const std::vector<UnitName<Unit>>& units, Unit unit, bool full) {
    for (const auto& u : units)
        if (u.unit == unit) return full ? u.fullName : u.shortName;
    return "";
}

template <typename Unit>
std::string namesOf(const std::vector<UnitName<Unit>>& units) {
    std::string out;
    for (const auto& u : units) out += (out.empty() ? "" : ", ") + u.shortName;
    return out;
}

struct Units {
    MDistance::Unit linear;
    MAngle::Unit angle;
    MTime::Unit time;

    static Units current() { return {MDistance::uiUnit(), MAngle::uiUnit(), MTime::uiUnit()}; }
};

class CurrentUnitCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.addFlag("-l", "-linear", MSyntax::kString);
        s.addFlag("-a", "-angle", MSyntax::kString);
        s.addFlag("-t", "-time", MSyntax::kString);
        s.addFlag("-f", "-fullName");
        s.addFlag("-ua", "-updateAnimation", MSyntax::kBoolean);
        return s;
    }
    bool isUndoable() const override { return m_changed; }

    MStatus run(const MArgDatabase& args) override {
        if (args.isQuery()) return query(args);
        m_before = Units::current();
        m_after = m_before;
        std::string why;
        if (!parse(args, "-l", linearUnits(), m_after.linear, why) ||
            !parse(args, "-a", angleUnits(), m_after.angle, why) ||
            !parse(args, "-t", timeUnits(), m_after.time, why))
            return error(why);
        if (!args.isFlagSet("-l") && !args.isFlagSet("-a") && !args.isFlagSet("-t"))
            return error(commandError("give -linear, -angle or -time, or -q to query"));
        bool updateAnimation = true;
        args.getFlagArgument("-ua", 0, updateAnimation);
        Timeline& timeline = Timeline::instance();
        m_clockBefore = {timeline.current(), timeline.ranges()};
        CurveEditBatch batch;
        setUnits(m_after);
        if (m_after.time != m_before.time && updateAnimation) keepFrames();
        m_clockAfter = {timeline.current(), timeline.ranges()};
        m_changed = true;
        return MS::kSuccess;
    }
    MStatus undoIt() override {
        CurveEditBatch batch;
        m_change.undoIt();
        setUnits(m_before);
        m_clockBefore.restore();
        return MS::kSuccess;
    }
    MStatus redoIt() override {
        CurveEditBatch batch;
        setUnits(m_after);
        m_change.redoIt();
        m_clockAfter.restore();
        return MS::kSuccess;
    }

  private:
    static std::string commandError(const std::string& text) {
        return std::string(kName) + ": " + text;
    }

    template <typename Unit>
    static bool parse(const MArgDatabase& args, const char* flag,
                      const std::vector<UnitName<Unit>>& units, Unit& out, std::string& why) {
        MString name;
        if (!args.getFlagArgument(flag, 0, name)) return true;
        const std::optional<Unit> unit = unitNamed(units, name.str());
        if (!unit) {
            why = commandError("'" + name.str() + "' is not a unit for " + flag + "; use one of " +
                               namesOf(units));
            return false;
        }
        out = *unit;
        return true;
    }

    static MStatus query(const MArgDatabase& args) {
        const bool full = args.isFlagSet("-f");
        if (args.isFlagSet("-a"))
            setResult(MString(nameOf(angleUnits(), MAngle::uiUnit(), full)));
        else if (args.isFlagSet("-t"))
            setResult(MString(nameOf(timeUnits(), MTime::uiUnit(), full)));
        else
            setResult(MString(nameOf(linearUnits(), MDistance::uiUnit(), full)));
        return MS::kSuccess;
    }

    // Sets the units that differ from the current ones, each with its event.
    static void setUnits(const Units& to) {
        if (MDistance::uiUnit() != to.linear) {
            MDistance::setUIUnit(to.linear);
            fireEvent("linearUnitChanged");
        }
        if (MAngle::uiUnit() != to.angle) {
            MAngle::setUIUnit(to.angle);
            fireEvent("angularUnitChanged");
        }
        if (MTime::uiUnit() != to.time) {
            MTime::setUIUnit(to.time);
            fireEvent("timeUnitChanged");
        }
    }

    // After a new time unit: every time-input curve's keys, the ranges and the current time
    // go back to the frame numbers they had in the old unit.
    void keepFrames() {
        const double factor = MTime(1.0, m_after.time).as(MTime::kSeconds) /
                              MTime(1.0, m_before.time).as(MTime::kSeconds);
        // A key on a whole frame lands exactly on that frame of the new unit, as the time
        // of a frame does; the bare product can miss it by a unit in the last place.
        const auto onTicks = [](double seconds) { return MTime(seconds, MTime::kSeconds).as(MTime::kSeconds); };
        for (const NodePtr& n : Graph::instance().nodes()) {
            CurveNode* c = curveNodeOf(*n);
            if (!c || !c->kind().timeInput || c->curve().numKeys() == 0) continue;
            c->edit(CurveEdit::Keys, &m_change, [&](anim::Curve& curve) {
                curve = anim::withInputsScaled(curve, factor, onTicks);
                return anim::CurveStatus();
            });
        }
        const auto sameFrame = [&](const MTime& t) {
            return MTime(t.as(m_before.time), m_after.time);
        };
        TimeRanges ranges = m_clockBefore.ranges;
        for (MTime* t : {&ranges.min, &ranges.max, &ranges.animationStart, &ranges.animationEnd})
            *t = sameFrame(*t);
        Timeline::instance().setRanges(ranges);
        Timeline::instance().setCurrent(sameFrame(m_clockBefore.current));
    }

    struct Clock {
        MTime current;
        TimeRanges ranges;
        void restore() const {
            Timeline::instance().setRanges(ranges);
            Timeline::instance().setCurrent(current);
        }
    };

    Units m_before{}, m_after{};
    bool m_changed = false;
    Clock m_clockBefore, m_clockAfter;
    MAnimCurveChange m_change;
};

}  // namespace

void registerCurrentUnitCommand() {
    addBuiltin<CurrentUnitCommand>(kName);
}

}  // namespace kthost
