// move, rotate, scale on objects: the values first, then the objects; -x, -y, -z pick the
// axes. Values are in the user-interface units.
#include "dag/commands/TransformEditing.h"

#include "command/ArgConvert.h"
#include "dag/DagTypes.h"
#include "dag/TransformAccess.h"
#include "dg/PlugAccess.h"

#include <maya/MPoint.h>
#include <maya/MStringArray.h>

#include <cmath>

namespace kthost {

using namespace dagcmd;

namespace {

struct Manipulation {
    MVector values;
    bool axes[3] = {true, true, true};
    std::vector<DagTarget> targets;
};

MSyntax manipulationSyntax(bool localSpace) {
    MSyntax s;
    s.addFlag("-r", "-relative");
    s.addFlag("-a", "-absolute");
    s.addFlag("-ws", "-worldSpace");
    s.addFlag("-os", "-objectSpace");
    if (localSpace) s.addFlag("-ls", "-localSpace");
    s.addFlag("-x", "-x");
    s.addFlag("-y", "-y");
    s.addFlag("-z", "-z");
    s.setObjectType(MSyntax::kStringObjects);
    return s;
}

// The leading numbers of the objects are the values; there are three, or one per axis flag.
bool parseManipulation(const MArgDatabase& args, const std::string& command, Manipulation& out,
                       std::string& why) {
    if (args.isFlagSet("-r") && args.isFlagSet("-a")) {
        why = "-relative and -absolute cannot be used together";
        return false;
    }
    MStringArray words;
    args.getObjects(words);
    std::vector<double> numbers;
    unsigned int i = 0;
    for (; i < words.length(); ++i) {
        double d;
        if (!argToDouble({MArgList::Arg::String, 0.0, words[i].str()}, d)) break;
        if (!std::isfinite(d)) {
            why = "'" + words[i].str() + "' is not a usable number";
            return false;
        }
        numbers.push_back(d);
    }
    const char* axisFlags[] = {"-x", "-y", "-z"};
    const bool anyAxis = args.isFlagSet("-x") || args.isFlagSet("-y") || args.isFlagSet("-z");
    unsigned int chosen = 0;
    for (int a = 0; a < 3; ++a) {
        out.axes[a] = !anyAxis || args.isFlagSet(axisFlags[a]);
        chosen += out.axes[a] ? 1 : 0;
    }
    if (numbers.size() != 3 && numbers.size() != chosen) {
        why = "give three values, or one for each of -x, -y, -z (" + command + " got " +
              std::to_string(numbers.size()) + ")";
        return false;
    }
    for (int a = 0, k = 0; a < 3; ++a)
        if (numbers.size() == 3)
            out.values[a] = numbers[a];
        else if (out.axes[a])
            out.values[a] = numbers[k++];
    MSelectionList list;
    if (i == words.length()) MGlobal::getActiveSelectionList(list);
    for (; i < words.length(); ++i)
        if (!list.add(words[i])) {
            why = "No object matches name: " + words[i].str();
            return false;
        }
    return transformTargets(list, out.targets, why);
}

// Only the chosen axes of `wanted` replace those of `now`.
MVector chosen(const MVector& now, const MVector& wanted, const bool axes[3]) {
    return MVector(axes[0] ? wanted.x : now.x, axes[1] ? wanted.y : now.y,
                   axes[2] ? wanted.z : now.z);
}

MVector masked(const MVector& v, const bool axes[3], double otherwise) {
    return MVector(axes[0] ? v.x : otherwise, axes[1] ? v.y : otherwise, axes[2] ? v.z : otherwise);
}

class ManipulationCommand : public DagCommand {
  protected:
    MStatus manipulate(const MArgDatabase& args, const char* command) {
        Manipulation m;
        std::string why;
        if (!parseManipulation(args, command, m, why))
            return error(std::string(command) + ": " + why);
        for (const DagTarget& t : m.targets) {
            TransformValues v = readTransform(*t.node);
            change(v, parentWorld(t), m, args);
            if (!m_edit.setTransform(*t.node, v, why))
                return fail(std::string(command) + ": " + why);
        }
        return MS::kSuccess;
    }

    virtual void change(TransformValues& v, const MMatrix& parent, const Manipulation& m,
                        const MArgDatabase& args) const = 0;
};

// Absolute world moves put the rotate pivot at the point; relative ones move by the vector
// in world space (the default), along the object's axes (-os) or in its parent's (-ls).
class MoveCommand : public ManipulationCommand {
  public:
    static MSyntax newSyntax() { return manipulationSyntax(true); }
    MStatus run(const MArgDatabase& args) override { return manipulate(args, "move"); }

  private:
    void change(TransformValues& v, const MMatrix& parent, const Manipulation& m,
                const MArgDatabase& args) const override {
        const MVector value = distances(m.values);
        const MVector t = v.xform.getTranslation(MSpace::kTransform);
        const bool local = args.isFlagSet("-ls") || args.isFlagSet("-os");
        MVector next;
        if (args.isFlagSet("-r")) {
            const MVector d = masked(value, m.axes, 0.0);
            if (args.isFlagSet("-os"))
                next = t + d * orientation(v).asMatrix();
            else if (args.isFlagSet("-ls"))
                next = t + d;
            else
                next = t + d * linearPart(parent.inverse());
        } else if (local) {
            next = chosen(t, value, m.axes);
        } else {
            const MVector pivot = MVector(v.xform.rotatePivot(MSpace::kPostTransform) * parent);
            next = t + (chosen(pivot, value, m.axes) - pivot) * linearPart(parent.inverse());
        }
        v.xform.setTranslation(next, MSpace::kTransform);
    }
};

// Absolute rotations set the rotate attribute (-ws: the world orientation); relative ones
// turn about the object's own axes (the default) or the world's (-ws).
class RotateCommand : public ManipulationCommand {
  public:
    static MSyntax newSyntax() { return manipulationSyntax(false); }
    MStatus run(const MArgDatabase& args) override { return manipulate(args, "rotate"); }

  private:
    void change(TransformValues& v, const MMatrix& parent, const Manipulation& m,
                const MArgDatabase& args) const override {
        const MVector value = angles(m.values);
        const MEulerRotation current = v.xform.eulerRotation();
        const MQuaternion p = rotationOf(parent);
        if (args.isFlagSet("-r")) {
            const MQuaternion turn = MEulerRotation(masked(value, m.axes, 0.0)).asQuaternion();
            if (args.isFlagSet("-ws"))
                setOrientation(v, orientation(v) * p * turn * p.inverse());
            else
                setOrientation(v, turn * orientation(v));
        } else if (args.isFlagSet("-ws")) {
            const MEulerRotation now = eulerIn(orientation(v) * p, current.order);
            const MEulerRotation wanted(chosen(now.asVector(), value, m.axes), current.order);
            setOrientation(v, wanted.asQuaternion() * p.inverse());
        } else {
            v.xform.rotateTo(
                MEulerRotation(chosen(current.asVector(), value, m.axes), current.order));
        }
    }
};

// Absolute scales set the scale (-ws: the world scale along the object's axes); relative
// ones multiply it.
class ScaleCommand : public ManipulationCommand {
  public:
    static MSyntax newSyntax() { return manipulationSyntax(false); }
    MStatus run(const MArgDatabase& args) override { return manipulate(args, "scale"); }

  private:
    void change(TransformValues& v, const MMatrix& parent, const Manipulation& m,
                const MArgDatabase& args) const override {
        const MVector now = scaleOf(v.xform);
        if (args.isFlagSet("-r")) {
            setScale(v.xform, times(now, masked(m.values, m.axes, 1.0)));
            return;
        }
        MVector wanted = m.values;
        if (args.isFlagSet("-ws"))
            wanted = divided(wanted, axisLengths(orientation(v).asMatrix() * linearPart(parent)));
        setScale(v.xform, chosen(now, wanted, m.axes));
    }
};

}  // namespace

void registerManipulationCommands() {
    addBuiltin<MoveCommand>("move");
    addBuiltin<RotateCommand>("rotate");
    addBuiltin<ScaleCommand>("scale");
}

}  // namespace kthost
