// KinetrailShapeTransform: refresh and bake. The bake builds a temporary geometry that keys
// every channel at every key time, moves its points by the trail's world matrix and writes
// the moves back into the curves (trail/logic/TrailEditing).
#include "trail/KinetrailShapeTransform.h"

#include "trail/KinetrailShape.h"
#include "trail/TrailHostSources.h"
#include "trail/logic/TrailEditing.h"

#include <maya/MArgDatabase.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>

using namespace kt::trail;

namespace {

void bake(KinetrailShape& shape, const MPlug& worldMatrixPlug) {
    CurveSources sources(shape.curves());
    // The user interface names the attribute without an index: bake the first instance.
    const MPlug instance = worldMatrixPlug.isArray() ? worldMatrixPlug.elementByLogicalIndex(0)
                                                     : worldMatrixPlug;
    const Matrix4 world = matrixNow(instance);

    const BuildOptions nodeOptions = shape.buildOptions();
    BuildOptions options;
    options.step = frameOf(MTime(1.0, MTime::kFilm));  // one film frame, in UI frames
    options.useTimeline = false;
    options.addKeys = true;
    options.tangentScale = 1.0;
    options.triadScale = 5.0;
    options.worldSpace = nodeOptions.worldSpace;
    options.adaptive = nodeOptions.adaptive;
    options.drawOver = nodeOptions.drawOver;
    options.speedDisplay = nodeOptions.speedDisplay;

    MotionGeom temporary;
    TrailInputs inputs = shape.buildInputs(sources);
    bool keySetChanged = true;
    temporary.build(inputs, options, keySetChanged);

    const MPlug parentInverse(shape.thisMObject(), KinetrailShape::inputPIMatrix);
    bakeTransform(temporary, world, [&](double frame) { return matrixAt(parentInverse, frame); },
                  sources.editableTranslate());

    const MObject parent = MFnDagNode(shape.thisMObject()).parent(0);
    if (parent.isNull()) return;
    MGlobal::executeCommand("makeIdentity -a false -t 1 -r 1 -s 1 " + MFnDagNode(parent).partialPathName(),
                            true, true);
}

}  // namespace

void* KinetrailShapeTransform::creator() { return new KinetrailShapeTransform; }

MSyntax KinetrailShapeTransform::newSyntax() {
    MSyntax syntax;
    syntax.addArg(MSyntax::kString);
    return syntax;
}

KinetrailShapeTransform::~KinetrailShapeTransform() = default;

bool KinetrailShapeTransform::isUndoable() const { return true; }

MStatus KinetrailShapeTransform::doIt(const MArgList& args) {
    MStatus status;
    MArgDatabase database(syntax(), args, &status);
    if (status != MS::kSuccess) return MS::kFailure;
    MString name;
    if (database.getCommandArgument(0, name) != MS::kSuccess) return MS::kFailure;

    MSelectionList list;
    if (list.add(name) != MS::kSuccess || list.length() == 0) return MS::kFailure;
    MPlug plug;
    if (list.getPlug(0, plug) != MS::kSuccess || plug.isNull()) return MS::kFailure;

    // Only a trail's own plugs do anything; any other plug is accepted and left alone.
    auto* shape = dynamic_cast<KinetrailShape*>(MFnDependencyNode(plug.node()).userNode());
    if (!shape) return MS::kSuccess;
    if (plug.attribute() == KinetrailShape::showNumbersAttr)
        shape->forceRefresh();
    else if (plug.attribute() == MPxSurfaceShape::worldMatrix)
        bake(*shape, plug);
    return MS::kSuccess;
}
