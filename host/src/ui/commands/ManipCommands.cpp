// hostManip: the manipulator containers that exist, and a drag of one of their base
// manipulators as the package's mouse events make it (press, value changes, release).
//   hostManip -list
//   hostManip -container C -press | -release
//   hostManip -container C -triadPoint X Y Z | -rotation RX RY RZ | -directionEnd X Y Z
//   hostManip -q -container C -triadPoint | -rotation | -directionEnd
#include "ui/commands/UiCommands.h"

#include "ui/manip/ManipState.h"

#include <maya/MDoubleArray.h>
#include <maya/MPxManipContainer.h>
#include <maya/MStringArray.h>

namespace kthost {

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

struct ValueFlag {
    const char* shortName;
    const char* longName;
    MFn::Type manip;
    ManipValue value;
    const char* what;
};

const ValueFlag kValueFlags[] = {
    {"-tp", "-triadPoint", MFn::kFreePointTriadManip, ManipValue::TriadPoint, "free-point triad"},
    {"-r", "-rotation", MFn::kRotateManip, ManipValue::Rotation, "rotate"},
    {"-de", "-directionEnd", MFn::kDirectionManip, ManipValue::EndPoint, "direction"},
};

class HostManipCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-l", "-list");
        s.addFlag("-c", "-container", MSyntax::kString);
        s.addFlag("-p", "-press");
        s.addFlag("-rl", "-release");
        for (const ValueFlag& f : kValueFlags)
            s.addFlag(f.shortName, f.longName, MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
        s.enableQuery();
        s.makeFlagQueryWithFullArgs("-c", false);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        if (args.isFlagSet("-l")) {
            MStringArray names;
            for (const LiveContainer& c : liveContainers()) names.append(MString(c.name.c_str()));
            setResult(names);
            return MS::kSuccess;
        }
        if (!args.isFlagSet("-c")) return error("hostManip: give -list or -container");
        const std::string name = args.flagArgumentString("-c", 0).str();
        LiveContainer* live = findContainer(name);
        if (!live) return error("hostManip: Object '" + name + "' not found.");
        MPxManipContainer& container = *live->container;
        int given = 0;
        const ValueFlag* chosen = nullptr;
        for (const ValueFlag& f : kValueFlags)
            if (args.isFlagSet(f.shortName)) chosen = &f, ++given;
        const bool press = args.isFlagSet("-p"), release = args.isFlagSet("-rl");
        given += press + release;
        if (given != 1)
            return error("hostManip: give one of -press, -release, -triadPoint, -rotation and -directionEnd");
        if (args.isQuery() && (press || release))
            return error("hostManip: -q asks for -triadPoint, -rotation or -directionEnd");
        if (press) {
            if (container.doPress() == MS::kUnknownParameter) beginDrag(container);
            return MS::kSuccess;
        }
        if (release) {
            if (container.doRelease() == MS::kUnknownParameter) endDrag(container);
            return MS::kSuccess;
        }
        const ValueRef* ref = valueOf(container, *chosen);
        if (!ref) return error("hostManip: " + name + " has no " + chosen->what + " manipulator.");
        const double scale = chosen->value == ManipValue::Rotation ? kRadiansPerDegree : 1.0;
        if (args.isQuery()) {
            double v[3];
            readManipValue(*ref, v);
            MDoubleArray result;
            for (double x : v) result.append(x / scale);
            setResult(result);
            return MS::kSuccess;
        }
        if (!container.hostState().connected) return error("hostManip: " + name + " is not connected to a node.");
        double v[3];
        for (unsigned int i = 0; i < 3; ++i) v[i] = args.flagArgumentDouble(chosen->shortName, i) * scale;
        writeManipValue(*ref, v);
        runConversions(container);
        return MS::kSuccess;
    }

  private:
    // The first child of the flag's kind and its value.
    static const ValueRef* valueOf(MPxManipContainer& container, const ValueFlag& flag) {
        for (const ValueRef& ref : container.hostState().values)
            if (ref.manip->apiType() == flag.manip && ref.value == flag.value) return &ref;
        return nullptr;
    }
};

}  // namespace

void registerManipCommands() { addBuiltin<HostManipCommand>("hostManip"); }

}  // namespace kthost
