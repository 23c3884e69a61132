/*
 * Lets one set of handles move and turn a target transform together with any number of followers.
 * The setters store the modes and capture world matrices at setup; connectToDependNode then
 * registers a conversion for each driven plug and each handle value, so target and followers must
 * be set before it. During a drag, plugToManipConversion places the handles from the target's
 * present placement, and manipToPlugConversion turns handle values back into plug values, one plug
 * per call. Those calls share the reference rotation, the last translate delta and the last world
 * rotation. Press and release both capture the setup state afresh.
 */
#include "manip/ktAnimManipulator.h"

#include "manip/logic/ManipFormulas.h"
#include "plugin/Reporting.h"

#include <maya/MFnDagNode.h>
#include <maya/MFnDirectionManip.h>
#include <maya/MFnFreePointTriadManip.h>
#include <maya/MFnIkJoint.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnRotateManip.h>
#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MQuaternion.h>
#include <maya/MSelectionList.h>
#include <maya/MTransformationMatrix.h>

using namespace kt::manip;

// A marker value rather than a place: while customPivotPoint still equals it, setPivotMode leaves
// the direction handle as it is. The equality test needs both definitions to hold the same
// numbers.
const MPoint ktAnimManipulator::kNoCustomPivot(-111.0, -222.0, -333.0, 1.0);
// Static, so a pivot placed with one manipulator carries over to the next one created.
MPoint ktAnimManipulator::customPivotPoint(-111.0, -222.0, -333.0, 1.0);

namespace {

// Hands the status back, so a caller can report and return it in one statement.
MStatus reported(const MStatus& status, int line) {
    kt::reportApiError("ktAnimManipulator", line, status);
    return status;
}
// A macro is needed so that __LINE__ gives the place of the failure and not a line inside the
// helper.
#define KT_REPORTED(status) reported((status), __LINE__)

Mat4 toMat4(const MMatrix& m) {
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = m(r, c);
    return out;
}

MMatrix toMMatrix(const Mat4& m) {
    MMatrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out(r, c) = m.m[r][c];
    return out;
}

Vec3 toVec3(const MVector& v) { return {v.x, v.y, v.z}; }
Vec3 toVec3(const MPoint& p) { return {p.x, p.y, p.z}; }
MVector toMVector(const Vec3& v) { return {v.x, v.y, v.z}; }
MPoint toMPoint(const Vec3& v) { return {v.x, v.y, v.z}; }

// The casts here and in toMEuler carry the order across by number, so both enumerations must
// number their rotation orders alike.
Euler toEuler(const MEulerRotation& e) { return {e.x, e.y, e.z, static_cast<RotationOrder>(e.order)}; }
MEulerRotation toMEuler(const Euler& e) {
    return {e.x, e.y, e.z, static_cast<MEulerRotation::RotationOrder>(e.order)};
}

// What the formulas read of a DAG object. A path that is no transform keeps its matrices
// and an identity local transformation, and fails.
MStatus placementOf(const MDagPath& path, Placement& out) {
    MStatus status;
    out.inclusive = toMat4(path.inclusiveMatrix(&status));
    if (!status) return status;
    out.exclusive = toMat4(path.exclusiveMatrix(&status));
    if (!status) return status;
    MFnTransform transform(path, &status);
    if (!status) return status;
    const MTransformationMatrix tm = transform.transformation(&status);
    if (!status) return status;
    Transformation& local = out.local;
    local.translate = toVec3(tm.getTranslation(MSpace::kTransform));
    local.rotation = toEuler(tm.eulerRotation());
    local.rotatePivot = toVec3(tm.rotatePivot(MSpace::kTransform));
    local.rotatePivotTranslation = toVec3(tm.rotatePivotTranslation(MSpace::kTransform));
    local.rotateAxis = toMat4(tm.rotationOrientation().asMatrix());
    // Joints keep their extra rotations in the joint orientation and the scale orientation, so
    // these fill the two orient slots. Another transform has just its rotate orientation, and the
    // slot after the rotation becomes identity.
    if (path.hasFn(MFn::kJoint)) {
        MFnIkJoint joint(path, &status);
        MQuaternion orient, scaleOrient;
        // Each read runs only if the previous one worked, so the status tested at the end is that
        // of the first failure.
        if (status) status = joint.getOrientation(orient);
        if (status) status = joint.getScaleOrientation(scaleOrient);
        if (!status) return status;
        out.orientAfter = toMat4(orient.asMatrix());
        out.orientBefore = toMat4(scaleOrient.asMatrix());
    } else {
        out.orientBefore = toMat4(transform.rotateOrientation(MSpace::kTransform, &status).asMatrix());
        out.orientAfter = Mat4::identity();
    }
    return status;
}

// The plug's three children as doubles; (0, 0, 0) with an error for another plug.
MVector readDouble3(const MPlug& plug) {
    if (plug.numChildren() != 3) {
        MGlobal::displayError("Expected 3 children for plug " + plug.name());
        return MVector(0.0, 0.0, 0.0);
    }
    double v[3] = {0.0, 0.0, 0.0};
    for (unsigned int i = 0; i < 3; ++i) plug.child(i).getValue(v[i], MDGContext::fsNormal);
    return MVector(v[0], v[1], v[2]);
}

// The conversion callbacks hand point and rotation values to Maya as a data object holding three
// doubles, which is built here.
MManipData threeDoubles(const MVector& v) {
    MFnNumericData numeric;
    MObject data = numeric.create(MFnNumericData::k3Double);
    numeric.setData(v.x, v.y, v.z);
    return MManipData(data);
}

// The XYZ angles of a matrix's rotation, as the triad's direction takes them.
MVector eulerAngles(const MMatrix& m) {
    const Euler e = Transformation::fromMatrix(toMat4(m)).rotation;
    return MVector(e.x, e.y, e.z);
}

}  // namespace

ktAnimManipulator::ktAnimManipulator() = default;

// The camera callback holds a raw pointer to this object, so it must be gone before the object is.
ktAnimManipulator::~ktAnimManipulator() { removeCameraCallback(); }

void* ktAnimManipulator::creator() { return new ktAnimManipulator; }

MStatus ktAnimManipulator::initialize() { return MPxManipContainer::initialize(); }

void ktAnimManipulator::draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
                             M3dView::DisplayStatus status) {
    MPxManipContainer::draw(view, path, style, status);
}

// The stored paths are how the other methods reach the handles: each attaches a function set to a
// path when it needs one. This must have run before any setter that touches a handle.
MStatus ktAnimManipulator::createChildren() {
    triadManipPath = addFreePointTriadManip("freePointTriadManip", "point");
    rotateManipPath = addRotateManip("RotateManip", "rotation");
    directionManipPath = addDirectionManip("directionManip", "direction");
    return MS::kSuccess;
}

MStatus ktAnimManipulator::doPress() { return doRelease(); }

// Capturing the state again makes the next drag measure from where this one ended. The returned
// status leaves the event to Maya's default handling.
MStatus ktAnimManipulator::doRelease() {
    refresh();
    return MS::kUnknownParameter;
}

// Applies the stored modes again through their setters. The display mode has to come last:
// setPivotMode shows the triad for any mode but 2, and display mode 2 must then hide it again.
MStatus ktAnimManipulator::refresh() {
    setTarget(targetPath);
    setPivotMode(pivotMode, targetPath);
    // A copy is passed because setFollowers assigns its argument to followerPaths itself.
    setFollowers(MDagPathArray(followerPaths));
    setSpaceMode(spaceMode, referencePath, cameraName);
    setRotateMode(rotateMode);
    setDisplayMode(displayMode);
    return MS::kSuccess;
}

// The path is stored even when reading its placement fails; the pivot and frame captured earlier
// then stay in place.
MStatus ktAnimManipulator::setTarget(const MDagPath& path) {
    targetPath = path;
    Placement target;
    const MStatus status = placementOf(path, target);
    if (!status) return KT_REPORTED(status);
    const Vec3 pivot = worldRotatePivot(target);
    // These two stay fixed during a drag. The point anchors the start of the direction handle, and
    // the frame is the base from which turnAboutPivot works.
    pivotAtSetup = toMPoint(pivot);
    pivotFrameAtSetup = toMMatrix(pivotFrame(target, pivot));
    return MS::kSuccess;
}

// Mode 2 swaps the triad for the direction handle, whose end marks a custom pivot. Any other mode
// shows the triad and hides the direction handle.
MStatus ktAnimManipulator::setPivotMode(int mode, const MDagPath& path) {
    pivotMode = mode;
    MFnManip3D triad(triadManipPath), direction(directionManipPath);
    if (mode != 2) {
        triad.setVisible(true);
        direction.setVisible(false);
        return MS::kSuccess;
    }
    triad.setVisible(false);
    direction.setVisible(true);
    MFnDirectionManip directionFn(directionManipPath);
    // The vector's length carries the distance to the custom pivot; normalizing it would pull the
    // end of the handle away from that point.
    directionFn.setNormalizeDirection(false);
    if (customPivotPoint == kNoCustomPivot) return MS::kSuccess;
    Placement target;
    MStatus status = placementOf(path, target);
    if (!status) return KT_REPORTED(status);
    // The direction is the offset from the target's pivot to the custom one: with the target's
    // pivot at (1, 0, 0) and the custom pivot at (4, 0, 0) it is (3, 0, 0).
    status = directionFn.setDirection(customPivotPoint - toMPoint(worldRotatePivot(target)));
    if (!status) return KT_REPORTED(status);
    return MS::kSuccess;
}

// Captures where target and followers stand in the world, the base for followerLocalMatrix. It
// reads targetPath, so the target must be set first, and entry i of the matrices belongs to entry
// i of the paths.
MStatus ktAnimManipulator::setFollowers(const MDagPathArray& paths) {
    followerPaths = paths;
    targetWorldInverseAtSetup = targetPath.inclusiveMatrixInverse();
    followerWorldAtSetup.clear();
    for (unsigned int i = 0; i < followerPaths.length(); ++i)
        followerWorldAtSetup.append(followerPaths[i].inclusiveMatrix());
    return MS::kSuccess;
}

// Turns the triad's axes to the chosen space: 0 uses the target's own world matrix, 1 its
// parent's, 3 a camera's and 4 a reference object's. Any other mode keeps a zero direction, which
// lines the triad up with the world axes.
MStatus ktAnimManipulator::setSpaceMode(int mode, const MDagPath& refPath, const MString& camName) {
    spaceMode = mode;
    // Dropping the old callback first keeps at most one registered, and ends camera tracking when
    // the mode changes to something else.
    removeCameraCallback();
    MVector direction(0.0, 0.0, 0.0);
    MStatus status;
    switch (mode) {
        case 0: direction = eulerAngles(targetPath.inclusiveMatrix()); break;
        case 1: direction = eulerAngles(targetPath.exclusiveMatrix()); break;
        case 3: {
            MSelectionList list;
            status = MGlobal::getSelectionListByName(camName, list);
            if (!status) return KT_REPORTED(status);
            // The name is stored only once the lookup has succeeded, and refresh() passes it back
            // in to find the camera again.
            cameraName = camName;
            status = list.getDagPath(0, cameraPath);
            if (!status) return KT_REPORTED(status);
            direction = eulerAngles(cameraPath.inclusiveMatrix());
            MObject camera = cameraPath.node();
            cameraCallbackId = MNodeMessage::addAttributeChangedCallback(camera, cameraChanged, this, &status);
            if (!status) {
                // Zero marks that nothing is registered, so removeCameraCallback will not try to
                // remove a failed registration. The triad is still turned to the camera's present
                // direction.
                cameraCallbackId = 0;
                KT_REPORTED(status);
            }
            break;
        }
        case 4:
            // Kept so that refresh() can apply this mode again with the same object.
            referencePath = refPath;
            direction = eulerAngles(refPath.inclusiveMatrix());
            break;
        default: break;
    }
    MFnFreePointTriadManip(triadManipPath).setDirection(direction);
    return MS::kSuccess;
}

// Static, as the callback signature requires; the instance arrives through clientData. The message
// is a bit mask, so the test picks out attribute changes that set a value and ignores the rest.
void ktAnimManipulator::cameraChanged(MNodeMessage::AttributeMessage message, MPlug&, MPlug&, void* clientData) {
    if (!(message & MNodeMessage::kAttributeSet)) return;
    auto* self = static_cast<ktAnimManipulator*>(clientData);
    MStatus status;
    MFnTransform camera(self->cameraPath, &status);
    if (!status) return;
    const MEulerRotation local = camera.transformation().eulerRotation();
    MFnFreePointTriadManip(self->triadManipPath).setDirection(local.asVector());
}

void ktAnimManipulator::removeCameraCallback() {
    if (!cameraCallbackId) return;
    MMessage::removeCallback(cameraCallbackId);
    // Clearing the id makes a second call harmless, as when a mode change is followed by
    // destruction.
    cameraCallbackId = 0;
}

// Sets how the rotate handle reads its angles: 0 in object space, 1 in world space, 2 as a gimbal.
// The reference rotation is what manipToPlugConversion compares the handle's value with; modes 0
// and 1 reset it to zero, and mode 2 keeps the present one.
MStatus ktAnimManipulator::setRotateMode(int mode) {
    rotateMode = mode;
    Placement target;
    MStatus status = placementOf(targetPath, target);
    if (!status) KT_REPORTED(status);
    const RotationOrder order = target.local.rotation.order;
    const MEulerRotation initial = toMEuler(eulerOf(worldOrientation(target)));
    // The zero rotation still carries the target's own rotation order, because later conversions
    // read the order along with the angles.
    const MEulerRotation zero(0.0, 0.0, 0.0, static_cast<MEulerRotation::RotationOrder>(order));
    MFnRotateManip rotate(rotateManipPath);
    switch (mode) {
        case 0:
            referenceRotation = zero;
            status = rotate.setInitialRotation(initial);
            if (status) status = rotate.setRotateMode(MFnRotateManip::kObjectSpace);
            break;
        case 1:
            referenceRotation = zero;
            // World mode starts the handle from no rotation, in step with plugToManipConversion,
            // which also gives it zero angles in this mode.
            status = rotate.setInitialRotation(referenceRotation);
            if (status) status = rotate.setRotateMode(MFnRotateManip::kWorldSpace);
            break;
        case 2:
            status = rotate.setInitialRotation(initial);
            if (status) status = rotate.setRotateMode(MFnRotateManip::kGimbal);
            break;
        // An unknown mode leaves the handle as it was, although the number itself is already
        // stored.
        default: return MS::kSuccess;
    }
    if (!status) return KT_REPORTED(status);
    return MS::kSuccess;
}

// Mode 0 shows both handles, 1 the move handle alone and 2 the rotate handle alone. In pivot mode
// 2 the direction handle takes the triad's place, so modes 0 and 1 do not show the triad, and mode
// 1 changes nothing at all.
MStatus ktAnimManipulator::setDisplayMode(int mode) {
    displayMode = mode;
    MFnManip3D triad(triadManipPath), rotate(rotateManipPath);
    switch (mode) {
        case 0:
            if (pivotMode != 2) triad.setVisible(true);
            rotate.setVisible(true);
            break;
        case 1:
            if (pivotMode != 2) {
                rotate.setVisible(false);
                triad.setVisible(true);
            }
            break;
        case 2:
            triad.setVisible(false);
            rotate.setVisible(true);
            break;
        default: break;
    }
    return MS::kSuccess;
}

// The flag takes effect in manipToPlugConversion, where it stops followers from copying the
// target's change and makes them keep their world relation to the target instead.
MStatus ktAnimManipulator::setMultiMode(bool flag) {
    multiMode = flag;
    return MS::kSuccess;
}

MStatus ktAnimManipulator::connectToDependNode(const MObject& node) {
    MStatus status;
    MFnDagNode dagNode(node, &status);
    if (!status) return KT_REPORTED(status);
    translatePlug = dagNode.findPlug("translate", false, &status);
    if (!status) return KT_REPORTED(status);
    rotatePlug = dagNode.findPlug("rotate", false, &status);
    if (!status) return KT_REPORTED(status);
    rotatePivotPlug = dagNode.findPlug("rotatePivot", false, &status);
    if (!status) return KT_REPORTED(status);

    // The rotate pivot is stored in the target's local space, and the full matrix takes it to the
    // world: a pivot at (1, 0, 0) on an unparented target that is only moved by (5, 0, 0) lands at
    // (6, 0, 0).
    const MPoint pivot = MPoint(readDouble3(rotatePivotPlug)) * targetPath.inclusiveMatrix();
    MFnFreePointTriadManip triad(triadManipPath);
    triad.setPoint(pivot);
    MFnTransform targetTransform(targetPath, &status);
    // The value is not used; the call checks that the target's transformation can be read before
    // any conversion is registered.
    if (status) targetTransform.transformation(&status);
    if (!status) return KT_REPORTED(status);
    MFnDirectionManip direction(directionManipPath);
    direction.setDrawStart(false);
    direction.setStartPoint(pivot);

    for (unsigned int i = 0; i < followerPaths.length(); ++i) {
        MFnDagNode follower(followerPaths[i], &status);
        if (!status) return KT_REPORTED(status);
        MPlug translate = follower.findPlug("translate", false, &status);
        if (!status) return KT_REPORTED(status);
        MPlug rotate = follower.findPlug("rotate", false, &status);
        if (!status) return KT_REPORTED(status);
        // Indices are appended in follower order, so entry i here belongs to followerPaths[i]. The
        // loop in manipToPlugConversion depends on this pairing.
        followerTranslateIndices.append(static_cast<int>(addManipToPlugConversion(translate)));
        followerRotateIndices.append(static_cast<int>(addManipToPlugConversion(rotate)));
    }
    translatePlugIndex = addManipToPlugConversion(translatePlug);
    rotatePlugIndex = addManipToPlugConversion(rotatePlug);

    MFnRotateManip rotate(rotateManipPath);
    // Each handle value registered here is supplied by plugToManipConversion, which recognizes it
    // by its index.
    addPlugToManipConversion(triad.pointIndex());
    addPlugToManipConversion(rotate.rotationIndex());
    addPlugToManipConversion(rotate.rotationCenterIndex());
    addPlugToManipConversion(direction.startPointIndex());
    // Maya expects this call after the handles and conversions have been set up and before the
    // base class connects the node.
    finishAddingManips();
    MPxManipContainer::connectToDependNode(node);
    return MS::kSuccess;
}

// Supplies the value of one handle, worked out from the target's present placement so that the
// handles follow it when it changes by other means.
MManipData ktAnimManipulator::plugToManipConversion(unsigned int manipIndex) {
    MFnRotateManip rotate(rotateManipPath);
    MFnDirectionManip direction(directionManipPath);
    // When a different handle value is asked for than last time, the rotate handle's present
    // angles become the reference for the next rotation. Repeated requests for the same value
    // leave the reference alone.
    if (static_cast<int>(manipIndex) != lastManipIndex) {
        getConverterManipValue(rotate.rotationIndex(), referenceRotation);
        lastManipIndex = static_cast<int>(manipIndex);
    }
    Placement target;
    const MStatus placed = placementOf(targetPath, target);
    // A failed read of the rotation has its own message below.
    if (!placed && manipIndex != rotate.rotationIndex()) KT_REPORTED(placed);
    const MVector pivot = toMVector(worldRotatePivot(target));
    MVector value(0.0, 0.0, 0.0);
    if (manipIndex == MFnFreePointTriadManip(triadManipPath).pointIndex() ||
        manipIndex == direction.startPointIndex()) {
        // In pivot mode 2 the start of the direction handle stays at the pivot captured at setup,
        // so it does not slide along while the target swings around the custom pivot. Otherwise it
        // follows the target's pivot, as the triad does.
        value = manipIndex == direction.startPointIndex() && pivotMode == 2 ? MVector(pivotAtSetup) : pivot;
    } else if (manipIndex == rotate.rotationIndex()) {
        if (!placed) {
            MGlobal::displayError("Error retrieving plug value");
            return threeDoubles(value);
        }
        const Euler world = eulerOf(worldOrientation(target));
        // In world mode the value stays zero, which keeps the rings on the world axes however the
        // target is turned.
        if (rotateMode != 1) value = MVector(world.x, world.y, world.z);
    } else if (manipIndex == rotate.rotationCenterIndex()) {
        MPoint end;
        // The rings are centred on what the target turns about: the end of the direction handle in
        // pivot mode 2, the target's own pivot otherwise.
        if (pivotMode == 2)
            value = getConverterManipValue(direction.endPointIndex(), end) ? MVector(end) : value;
        else
            value = pivot;
    } else {
        value = pivot;
    }
    return threeDoubles(value);
}

// Gives the local matrix that carries follower i along with the target's movement since setup. The
// status is that of the first placement that could not be read.
MMatrix ktAnimManipulator::followerLocalMatrix(unsigned int i, bool conjugate, MStatus& status) const {
    Placement target, follower;
    status = placementOf(targetPath, target);
    if (status) status = placementOf(followerPaths[i], follower);
    // Turning in place applies to the object and gimbal modes alone, and only when the caller asks
    // for it; world mode never uses it.
    const bool turnInPlace = conjugate && (rotateMode == 0 || rotateMode == 2);
    return toMMatrix(kt::manip::followerLocalMatrix(toMat4(targetWorldInverseAtSetup), target,
                                                    toMat4(followerWorldAtSetup[i]), follower, turnInPlace));
}

// Maya asks for one plug per call, so the handle values are read and the target's result is worked
// out anew each time. State that has to pass between the calls of a drag is kept in members.
MManipData ktAnimManipulator::manipToPlugConversion(unsigned int plugIndex) {
    MFnFreePointTriadManip triad(triadManipPath);
    MFnRotateManip rotate(rotateManipPath);
    MFnDirectionManip direction(directionManipPath);
    MPoint point;
    getConverterManipValue(triad.pointIndex(), point);
    Placement target;
    MStatus status = placementOf(targetPath, target);
    if (!status) KT_REPORTED(status);
    // The triad gives a world position for the pivot, and this finds the translate value that puts
    // the target's pivot there.
    Vec3 translate = translateForPivotAt(target, toVec3(point));

    MEulerRotation manipRotation;
    getConverterManipValue(rotate.rotationIndex(), manipRotation);
    Euler reference = toEuler(referenceRotation);
    Euler rotation = localRotationFromManip(target, toEuler(manipRotation), rotateMode == 1, reference);
    // The reference is handed on from call to call, so that the next rotation is worked out
    // against the last one.
    referenceRotation = toMEuler(reference);
    // In world mode the new rotation is computed only in the rotate plug's own call. Calls for
    // other plugs reuse the stored result, so they all work with the same turn.
    if (rotateMode == 1) {
        if (plugIndex == rotatePlugIndex) {
            rotation = worldModeRotation(target, rotation, reference);
            lastWorldRotation = toMEuler(rotation);
        } else {
            rotation = toEuler(lastWorldRotation);
        }
    }
    Mat4 turned;
    if (pivotMode == 2) {
        MPoint end;
        getConverterManipValue(direction.endPointIndex(), end);
        // Remembering the end point lets setPivotMode put the handle back there later, in this
        // manipulator or in another one.
        customPivotPoint = end;
        // Turning about a point away from the target's own pivot changes position as well as
        // orientation, so the result replaces the triad's translate and also supplies the matrix
        // the rotation is read from.
        const PivotTurn turn = turnAboutPivot(target, toMat4(pivotFrameAtSetup), toVec3(end), rotation);
        translate = turn.translate;
        turned = turn.parentSpace;
    }

    if (plugIndex == translatePlugIndex) {
        // The plug still holds its old value here, so the difference is this step's movement: from
        // (1, 0, 0) to (3, 0, 0) gives (2, 0, 0). Followers that copy the change use it.
        lastTranslateDelta = toMVector(translate) - readDouble3(translatePlug);
        return threeDoubles(toMVector(translate));
    }
    if (plugIndex == rotatePlugIndex) {
        // The angles are taken from the matrix in the target's own rotation order, since the plug
        // is read in that order.
        const Euler r = pivotMode == 2 ? rotationOf(turned, target.local.rotation.order) : rotation;
        return threeDoubles(MVector(r.x, r.y, r.z));
    }
    // Followers copy the target's change only in pivot mode 0 with multi mode off. In the other
    // cases they move as if fixed to the target, through followerLocalMatrix.
    const bool copyDelta = !multiMode && pivotMode == 0;
    for (unsigned int i = 0; i < followerPaths.length(); ++i) {
        const bool isTranslate = followerTranslateIndices[i] == static_cast<int>(plugIndex);
        const bool isRotate = followerRotateIndices[i] == static_cast<int>(plugIndex);
        if (!isTranslate && !isRotate) continue;
        Placement follower;
        status = placementOf(followerPaths[i], follower);
        if (!status) KT_REPORTED(status);
        const RotationOrder order = follower.local.rotation.order;
        if (isTranslate && copyDelta) {
            // The target's delta is first converted for the follower according to the space mode,
            // then added to the follower's present translate: a result of (2, 0, 0) takes a
            // follower from (10, 0, 0) to (12, 0, 0).
            const Vec3 d = followerTranslateDelta(spaceMode, toVec3(lastTranslateDelta), target, follower);
            return threeDoubles(toMVector(follower.local.translate + d));
        }
        // Turning in place is requested just for a rotate plug whose follower copies the change; a
        // translate plug that gets here needs the full carried matrix.
        const Mat4 local = toMat4(followerLocalMatrix(i, isRotate && copyDelta, status));
        if (!status) KT_REPORTED(status);
        const Euler r = rotationOf(local, order);
        // The translate depends on the angles too, because rotating about the follower's pivot
        // shifts its origin; both plugs therefore start from the same matrix and rotation order.
        if (isTranslate) return threeDoubles(toMVector(translateForLocalMatrix(follower, local, r)));
        return threeDoubles(MVector(r.x, r.y, r.z));
    }
    // Reached when the index belongs to neither the target nor a follower; the caller still gets
    // valid data, three zeros.
    return threeDoubles(MVector(0.0, 0.0, 0.0));
}
