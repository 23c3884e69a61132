// camera -e / -q and viewFit: what a panel's camera looks like, with undo.
#include "ui/commands/UiCommands.h"

#include "ui/CameraView.h"

#include <maya/MBoundingBox.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MFnMesh.h>
#include <maya/MItDag.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MVector.h>

#include <algorithm>
#include <cmath>

namespace kthost {

void PlugEdits::set(const MPlug& plug, double value) {
    m_edits.push_back({plug, plug.asDouble(), value});
    MPlug(plug).setValue(value);
}

void PlugEdits::undo() const {
    for (auto e = m_edits.rbegin(); e != m_edits.rend(); ++e) MPlug(e->plug).setValue(e->before);
}

void PlugEdits::redo() const {
    for (const Edit& e : m_edits) MPlug(e.plug).setValue(e.after);
}

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

using UndoablePlugCommand = PlugEditsCommand<BuiltinCommand>;

MPlug plugOf(const MObject& node, const char* name) {
    return MFnDependencyNode(node).findPlug(name);
}

struct CameraFlag {
    const char* shortName;
    const char* longName;
    const char* attribute;
};

// Flags that set one attribute of the camera shape, in internal units (centimetres).
const CameraFlag kShapeFlags[] = {
    {"-fl", "-focalLength", "focalLength"},
    {"-ow", "-orthographicWidth", "orthographicWidth"},
    {"-ncp", "-nearClipPlane", "nearClipPlane"},
    {"-fcp", "-farClipPlane", "farClipPlane"},
    {"-hfa", "-horizontalFilmAperture", "horizontalFilmAperture"},
    {"-vfa", "-verticalFilmAperture", "verticalFilmAperture"},
    {"-coi", "-centerOfInterest", "centerOfInterest"},
};

class CameraCommand : public UndoablePlugCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.enableEdit();
        for (const CameraFlag& f : kShapeFlags) s.addFlag(f.shortName, f.longName, MSyntax::kDouble);
        s.addFlag("-o", "-orthographic", MSyntax::kBoolean);
        s.addFlag("-p", "-position", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
        s.addFlag("-rot", "-rotation", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        if (!args.isQuery() && !args.isEdit())
            return error("camera: creating cameras is not available here; use -e or -q on a camera");
        MStringArray objects;
        args.getObjects(objects);
        if (objects.length() == 0) return error("camera: name the camera");
        MDagPath shape;
        if (!findCamera(objects[0].str(), shape))
            return error("camera: '" + objects[0].str() + "' is not a camera.");
        MDagPath transform(shape);
        transform.pop();
        return args.isQuery() ? query(args, shape, transform) : edit(args, shape, transform);
    }

  private:
    MStatus query(const MArgDatabase& args, const MDagPath& shape, const MDagPath& transform) {
        for (const CameraFlag& f : kShapeFlags)
            if (args.isFlagSet(f.shortName)) {
                setResult(plugOf(shape.node(), f.attribute).asDouble());
                return MS::kSuccess;
            }
        if (args.isFlagSet("-o")) {
            setResult(plugOf(shape.node(), "orthographic").asBool());
            return MS::kSuccess;
        }
        const bool position = args.isFlagSet("-p");
        if (position || args.isFlagSet("-rot")) {
            const char* names[2][3] = {{"translateX", "translateY", "translateZ"},
                                       {"rotateX", "rotateY", "rotateZ"}};
            MDoubleArray values;
            for (const char* n : names[position ? 0 : 1])
                values.append(plugOf(transform.node(), n).asDouble() * (position ? 1.0 : kDegreesPerRadian));
            setResult(values);
            return MS::kSuccess;
        }
        return error("camera: name what to query");
    }

    MStatus edit(const MArgDatabase& args, const MDagPath& shape, const MDagPath& transform) {
        for (const CameraFlag& f : kShapeFlags)
            if (args.isFlagSet(f.shortName)) {
                const double value = args.flagArgumentDouble(f.shortName, 0);
                if (value <= 0 && std::string(f.attribute) != "centerOfInterest")
                    return fail(std::string("camera: ") + f.longName + " must be above 0");
                m_edits.set(plugOf(shape.node(), f.attribute), value);
            }
        if (args.isFlagSet("-o"))
            m_edits.set(plugOf(shape.node(), "orthographic"), args.flagArgumentBool("-o", 0) ? 1 : 0);
        const char* position[] = {"translateX", "translateY", "translateZ"};
        const char* rotation[] = {"rotateX", "rotateY", "rotateZ"};
        for (int i = 0; i < 3; ++i) {
            if (args.isFlagSet("-p"))
                m_edits.set(plugOf(transform.node(), position[i]), args.flagArgumentDouble("-p", i));
            if (args.isFlagSet("-rot"))
                m_edits.set(plugOf(transform.node(), rotation[i]),
                            args.flagArgumentDouble("-rot", i) / kDegreesPerRadian);
        }
        const double n = plugOf(shape.node(), "nearClipPlane").asDouble();
        const double f = plugOf(shape.node(), "farClipPlane").asDouble();
        if (n >= f) return fail("camera: the near clip plane must lie before the far clip plane");
        return MS::kSuccess;
    }

    MStatus fail(const std::string& text) {
        m_edits.undo();
        m_edits = PlugEdits();
        return error(text);
    }
};

// The world box of what viewFit frames: the selected shapes (and those below selected
// transforms), or every visible bounded shape.
MBoundingBox frameBox(bool all, int& count) {
    MSelectionList selection;
    if (!all) MGlobal::getActiveSelectionList(selection);
    MBoundingBox box;
    auto add = [&](const MDagPath& path) {
        if (!path.node().hasFn(MFn::kShape) || path.hasFn(MFn::kCamera) || !path.isVisible()) return;
        MBoundingBox local;
        if (path.hasFn(MFn::kMesh)) {
            MPointArray points;
            MFnMesh(path).getPoints(points);
            for (unsigned int i = 0; i < points.length(); ++i) local.expand(points[i]);
            if (points.length() == 0) return;
        } else {
            local = MFnDagNode(path).boundingBox();
            if (local.width() + local.height() + local.depth() == 0) return;  // unbounded
        }
        local.transformUsing(path.inclusiveMatrix());
        box.expand(local);
        ++count;
    };
    if (selection.length() == 0) {
        for (MItDag it(MItDag::kDepthFirst, MFn::kShape); !it.isDone(); it.next()) {
            MDagPath p;
            if (it.getPath(p)) add(p);
        }
        return box;
    }
    for (unsigned int i = 0; i < selection.length(); ++i) {
        MDagPath root;
        if (!selection.getDagPath(i, root)) continue;
        MItDag it;
        it.reset(root, MItDag::kDepthFirst, MFn::kShape);
        for (; !it.isDone(); it.next()) {
            MDagPath p;
            if (it.getPath(p)) add(p);
        }
    }
    return box;
}

// viewFit [-all] [PANEL]: moves the panel's camera along its view direction so that the
// selection (or everything, when nothing is selected or with -all) fills the view.
class ViewFitCommand : public UndoablePlugCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-all", "-allObjects");
        s.addFlag("-f", "-fitFactor", MSyntax::kDouble);
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        MStringArray objects;
        args.getObjects(objects);
        Panel* panel = commandPanel("viewFit", objects.length() ? objects[0] : MString());
        if (!panel) return MS::kFailure;
        double factor = 1.0;
        if (args.isFlagSet("-f")) factor = args.flagArgumentDouble("-f", 0);
        if (!(factor > 0)) return error("viewFit: -fitFactor must be above 0");
        CameraView cv;
        std::string why;
        if (!cameraView(*panel, cv, why)) return error("viewFit: " + why);
        int count = 0;
        const MBoundingBox box = frameBox(args.isFlagSet("-all"), count);
        if (count == 0) return MS::kSuccess;  // nothing to frame
        const MPoint centre = box.center();
        const double radius = std::max(0.5 * (box.max() - box.min()).length() / factor, 1e-3);
        const MMatrix world = cv.camera.inclusiveMatrix();
        const MVector forward = (MVector(0, 0, -1) * world).normal();
        const MObject shape = cv.camera.node();
        MDagPath transform(cv.camera);
        transform.pop();
        double distance;
        if (cv.orthographic) {
            const double aspect = static_cast<double>(cv.width) / std::max(1, cv.height);
            m_edits.set(plugOf(shape, "orthographicWidth"), 2 * radius * std::max(1.0, aspect));
            distance = std::max(plugOf(shape, "centerOfInterest").asDouble(), 2 * radius);
        } else {
            // The smaller half-angle of the view decides.
            const double halfX = std::atan(1.0 / cv.projection.matrix[0][0]);
            const double halfY = std::atan(1.0 / cv.projection.matrix[1][1]);
            distance = radius / std::sin(std::min(halfX, halfY));
        }
        const MPoint eye = centre - forward * distance;
        const MPoint local = eye * transform.exclusiveMatrixInverse();
        m_edits.set(plugOf(transform.node(), "translateX"), local.x);
        m_edits.set(plugOf(transform.node(), "translateY"), local.y);
        m_edits.set(plugOf(transform.node(), "translateZ"), local.z);
        m_edits.set(plugOf(shape, "centerOfInterest"), distance);
        return MS::kSuccess;
    }
};

}  // namespace

void registerCameraCommands() {
    addBuiltin<CameraCommand>("camera");
    addBuiltin<ViewFitCommand>("viewFit");
}

}  // namespace kthost
