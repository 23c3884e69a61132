// xform: every component of a transformation, read or changed in object or world space.
// Values are in the user-interface units (distances in the linear unit, angles in the angle
// unit).
#include "dag/commands/TransformEditing.h"

#include "command/ArgConvert.h"
#include "dag/ShapeBounds.h"
#include "dag/TransformAccess.h"

#include <maya/MDoubleArray.h>
#include <maya/MPoint.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace kthost {

using namespace dagcmd;

namespace {

const char* const kOrderNames[] = {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"};

bool orderNamed(const std::string& name, MEulerRotation::RotationOrder& order) {
    for (int i = 0; i < 6; ++i)
        if (name == kOrderNames[i]) {
            order = static_cast<MEulerRotation::RotationOrder>(i);
            return true;
        }
    return false;
}

// xform reads its own arguments: -matrix takes sixteen numbers, more than a flag of a
// syntax object can.

struct XformFlag {
    const char* shortName;
    const char* longName;
    int count;  // numbers it takes when editing; -1 for one string
};

const XformFlag kXformFlags[] = {
    {"q", "query", 0},
    {"e", "edit", 0},
    {"t", "translation", 3},
    {"ro", "rotation", 3},
    {"s", "scale", 3},
    {"sh", "shear", 3},
    {"rp", "rotatePivot", 3},
    {"sp", "scalePivot", 3},
    {"piv", "pivots", 3},
    {"ra", "rotateAxis", 3},
    {"roo", "rotateOrder", -1},
    {"m", "matrix", 16},
    {"ws", "worldSpace", 0},
    {"os", "objectSpace", 0},
    {"r", "relative", 0},
    {"a", "absolute", 0},
    {"wd", "worldSpaceDistance", 0},
    {"bb", "boundingBox", 0},
    {"bbi", "boundingBoxInvisible", 0},
};

const char* const kXformValueFlags[] = {"translation", "rotation",   "scale",      "shear",
                                        "rotatePivot", "scalePivot", "pivots",     "rotateAxis",
                                        "rotateOrder", "matrix",     "boundingBox",
                                        "boundingBoxInvisible"};

struct XformArgs {
    std::map<std::string, std::vector<double>> numbers;  // by long name
    std::map<std::string, bool> switches;
    std::string rotateOrder;
    std::vector<std::string> objects;
    std::vector<std::string> valueFlags;  // in the order given

    bool has(const std::string& flag) const { return switches.count(flag) > 0; }
};

const XformFlag* xformFlag(const std::string& word) {
    const std::string name = word.substr(1);
    for (const XformFlag& f : kXformFlags)
        if (name == f.shortName || name == f.longName) return &f;
    return nullptr;
}

bool parseXform(const MArgList& argList, XformArgs& out, std::string& why) {
    const auto& args = argList.args();
    const bool query = std::any_of(args.begin(), args.end(), [](const MArgList::Arg& a) {
        return a.kind == MArgList::Arg::String && (a.text == "-q" || a.text == "-query");
    });
    for (size_t i = 0; i < args.size(); ++i) {
        if (!isFlagWord(args[i])) {
            out.objects.push_back(argToString(args[i]));
            continue;
        }
        const XformFlag* flag = xformFlag(args[i].text);
        if (!flag) {
            why = "Invalid flag '" + args[i].text + "'";
            return false;
        }
        const std::string name = flag->longName;
        if (out.has(name)) {
            why = "Flag '-" + name + "' can only be used once";
            return false;
        }
        out.switches[name] = true;
        if (std::find(std::begin(kXformValueFlags), std::end(kXformValueFlags), name) !=
            std::end(kXformValueFlags))
            out.valueFlags.push_back(name);
        if (query || flag->count == 0) continue;
        if (flag->count < 0) {
            if (i + 1 >= args.size()) {
                why = "Flag '-" + name + "' must be passed a string";
                return false;
            }
            out.rotateOrder = argToString(args[++i]);
            continue;
        }
        std::vector<double>& values = out.numbers[name];
        for (int k = 0; k < flag->count; ++k) {
            double d;
            if (i + 1 >= args.size() || !argToDouble(args[i + 1], d) || !std::isfinite(d)) {
                why = "Flag '-" + name + "' must be passed " + std::to_string(flag->count) +
                      " numbers";
                return false;
            }
            values.push_back(d);
            ++i;
        }
    }
    return true;
}

MVector numbers3(const XformArgs& a, const std::string& flag) {
    const std::vector<double>& v = a.numbers.at(flag);
    return MVector(v[0], v[1], v[2]);
}

void appendDistances(MDoubleArray& out, const MVector& v) {
    for (int i = 0; i < 3; ++i) out.append(distanceOut(v[i]));
}
void appendAngles(MDoubleArray& out, const MVector& v) {
    for (int i = 0; i < 3; ++i) out.append(angleOut(v[i]));
}

class XformCommand : public DagCommand {
  public:
    static MSyntax newSyntax() { return MSyntax(); }
    bool isUndoable() const override { return !m_args.has("query"); }

    MStatus doIt(const MArgList& argList) override {
        std::string why;
        if (!parseXform(argList, m_args, why)) return error("xform: " + why);
        if (m_args.has("query") && m_args.has("edit"))
            return error("xform: -query and -edit cannot be used together");
        if (m_args.has("worldSpace") && m_args.has("objectSpace"))
            return error("xform: -worldSpace and -objectSpace cannot be used together");
        if (m_args.has("relative") && m_args.has("absolute"))
            return error("xform: -relative and -absolute cannot be used together");
        MSelectionList list;
        if (m_args.objects.empty()) MGlobal::getActiveSelectionList(list);
        for (const std::string& name : m_args.objects)
            if (!list.add(MString(name))) return error("xform: No object matches name: " + name);
        std::vector<DagTarget> targets;
        if (!transformTargets(list, targets, why)) return error("xform: " + why);
        return m_args.has("query") ? query(targets) : edit(targets);
    }

  private:
    bool world() const { return m_args.has("worldSpace"); }
    bool relative() const { return m_args.has("relative"); }
    bool worldDistance() const { return m_args.has("worldSpaceDistance") && !world(); }

    // ---- query

    MStatus query(const std::vector<DagTarget>& targets) {
        if (m_args.valueFlags.size() != 1)
            return error("xform: query one value at a time (-translation, -rotation, …)");
        const std::string flag = m_args.valueFlags.front();
        if (flag == "rotateOrder") {
            MStringArray orders;
            for (const DagTarget& t : targets)
                orders.append(kOrderNames[readTransform(*t.node).xform.eulerRotation().order]);
            if (orders.length() == 1)
                setResult(orders[0]);
            else
                setResult(orders);
            return MS::kSuccess;
        }
        MDoubleArray out;
        for (const DagTarget& t : targets) queryOne(t, flag, out);
        setResult(out);
        return MS::kSuccess;
    }

    void queryOne(const DagTarget& t, const std::string& flag, MDoubleArray& out) const {
        const TransformValues v = readTransform(*t.node);
        const MMatrix parent = parentWorld(t);
        const MTransformationMatrix& x = v.xform;
        if (flag == "translation") {
            MVector value = x.getTranslation(MSpace::kTransform);
            if (world())
                value = MVector(MPoint(value) * parent);
            else if (worldDistance())
                value = times(value, axisLengths(parent));
            appendDistances(out, value);
        } else if (flag == "rotation") {
            const MEulerRotation e =
                world() ? eulerIn(orientation(v) * rotationOf(parent), x.eulerRotation().order)
                        : x.eulerRotation();
            appendAngles(out, e.asVector());
        } else if (flag == "scale") {
            appendScale(out, world() ? scaleOf(MTransformationMatrix(localMatrix(v) * parent))
                                     : scaleOf(x));
        } else if (flag == "shear") {
            appendScale(out, shearOf(x));
        } else if (flag == "rotatePivot" || flag == "pivots") {
            appendDistances(out, pivot(v, parent, true));
            if (flag == "pivots") appendDistances(out, pivot(v, parent, false));
        } else if (flag == "scalePivot") {
            appendDistances(out, pivot(v, parent, false));
        } else if (flag == "rotateAxis") {
            appendAngles(out, eulerIn(x.rotationOrientation(), MEulerRotation::kXYZ).asVector());
        } else if (flag == "boundingBox" || flag == "boundingBoxInvisible") {
            // The box of what lies below (hidden objects only with -bbi), in the object's
            // space or carried to the world.
            MBoundingBox box = objectBox(*t.node, flag == "boundingBoxInvisible");
            if (world()) box.transformUsing(localMatrix(v) * parent);
            for (const MPoint& p : {box.min(), box.max()}) appendDistances(out, MVector(p));
        } else if (flag == "matrix") {
            const MMatrix m = world() ? localMatrix(v) * parent : localMatrix(v);
            for (int i = 0; i < 16; ++i) out.append(m[i / 4][i % 4]);
        }
    }

    static void appendScale(MDoubleArray& out, const MVector& v) {
        for (int i = 0; i < 3; ++i) out.append(v[i]);
    }

    MVector pivot(const TransformValues& v, const MMatrix& parent, bool rotate) const {
        const MTransformationMatrix& x = v.xform;
        if (world())
            return MVector((rotate ? x.rotatePivot(MSpace::kPostTransform)
                                   : x.scalePivot(MSpace::kPostTransform)) *
                           parent);
        const MVector local =
            rotate ? x.rotatePivot(MSpace::kTransform) : x.scalePivot(MSpace::kTransform);
        return worldDistance() ? times(local, pivotScale(v, parent)) : local;
    }

    static MVector pivotScale(const TransformValues& v, const MMatrix& parent) {
        return axisLengths(orientation(v).asMatrix() * linearPart(parent));
    }

    // ---- edit

    MStatus edit(const std::vector<DagTarget>& targets) {
        for (const char* flag : {"boundingBox", "boundingBoxInvisible"})
            if (m_args.has(flag)) return error(std::string("xform: -") + flag + " can only be queried");
        if (m_args.has("matrix") && relative()) return error("xform: -matrix cannot be relative");
        MEulerRotation::RotationOrder order = MEulerRotation::kXYZ;
        if (m_args.has("rotateOrder") && !orderNamed(m_args.rotateOrder, order))
            return error("xform: '" + m_args.rotateOrder +
                         "' is not a rotate order (xyz, yzx, zxy, xzy, yxz, zyx)");
        std::string why;
        for (const DagTarget& t : targets) {
            TransformValues v = readTransform(*t.node);
            apply(v, parentWorld(t), order);
            if (!m_edit.setTransform(*t.node, v, why)) return fail("xform: " + why);
        }
        return MS::kSuccess;
    }

    void apply(TransformValues& v, const MMatrix& parent,
               MEulerRotation::RotationOrder order) const {
        MTransformationMatrix& x = v.xform;
        if (m_args.has("rotateOrder")) {
            const MEulerRotation e = x.eulerRotation();
            x.rotateTo(MEulerRotation(e.x, e.y, e.z, order));
        }
        if (m_args.numbers.count("scale")) {
            MVector s = numbers3(m_args, "scale");
            if (world()) s = divided(s, axisLengths(parent));
            setScale(x, relative() ? times(scaleOf(x), s) : s);
        }
        if (m_args.numbers.count("shear")) {
            const MVector sh = numbers3(m_args, "shear");
            setShear(x, relative() ? shearOf(x) + sh : sh);
        }
        if (m_args.numbers.count("rotateAxis")) {
            const MQuaternion q =
                MEulerRotation(angles(numbers3(m_args, "rotateAxis"))).asQuaternion();
            x.setRotationOrientation(relative() ? q * x.rotationOrientation() : q);
        }
        if (m_args.numbers.count("rotation")) applyRotation(v, parent);
        for (const char* flag : {"rotatePivot", "scalePivot", "pivots"})
            if (m_args.numbers.count(flag)) applyPivot(v, parent, flag);
        if (m_args.numbers.count("translation")) applyTranslation(v, parent);
        if (m_args.numbers.count("matrix")) {
            MMatrix m;
            for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = m_args.numbers.at("matrix")[i];
            matchMatrix(v, world() ? m * parent.inverse() : m);
        }
    }

    void applyRotation(TransformValues& v, const MMatrix& parent) const {
        const MEulerRotation current = v.xform.eulerRotation();
        const MEulerRotation given(angles(numbers3(m_args, "rotation")), current.order);
        if (!world()) {
            v.xform.rotateTo(
                relative() ? MEulerRotation(current.asVector() + given.asVector(), current.order)
                           : given);
            return;
        }
        const MQuaternion p = rotationOf(parent);
        if (relative())
            setOrientation(v, orientation(v) * p * given.asQuaternion() * p.inverse());
        else
            setOrientation(v, given.asQuaternion() * p.inverse());
    }

    void applyPivot(TransformValues& v, const MMatrix& parent, const std::string& flag) const {
        MVector value = distances(numbers3(m_args, flag));
        for (bool rotate : {true, false}) {
            if ((flag == "rotatePivot" && !rotate) || (flag == "scalePivot" && rotate)) continue;
            MTransformationMatrix& x = v.xform;
            if (world()) {
                const MVector now = pivot(v, parent, rotate);
                const MPoint target = MPoint(relative() ? now + value : value) * parent.inverse();
                if (rotate)
                    x.setRotatePivot(target, MSpace::kPostTransform, true);
                else
                    x.setScalePivot(target, MSpace::kPostTransform, true);
                continue;
            }
            MVector local = worldDistance() ? divided(value, pivotScale(v, parent)) : value;
            if (relative())
                local += rotate ? MVector(x.rotatePivot(MSpace::kTransform))
                                : MVector(x.scalePivot(MSpace::kTransform));
            if (rotate)
                x.setRotatePivot(MPoint(local), MSpace::kTransform, true);
            else
                x.setScalePivot(MPoint(local), MSpace::kTransform, true);
        }
    }

    void applyTranslation(TransformValues& v, const MMatrix& parent) const {
        const MVector value = distances(numbers3(m_args, "translation"));
        const MVector t = v.xform.getTranslation(MSpace::kTransform);
        MVector next;
        if (world())
            next = relative() ? t + value * linearPart(parent.inverse())
                              : MVector(MPoint(value) * parent.inverse());
        else
            next = (relative() ? t : MVector()) +
                   (worldDistance() ? divided(value, axisLengths(parent)) : value);
        v.xform.setTranslation(next, MSpace::kTransform);
    }

    XformArgs m_args;
};

}  // namespace

void registerXformCommand() {
    addBuiltin<XformCommand>("xform");
}

}  // namespace kthost
