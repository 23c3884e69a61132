// The arithmetic of the point, orient, parent and aim constraints, over plain values: where
// each target puts the constrained object, the weighted blend of several targets, the
// rotation that aims one axis at a point, and the hand-over into the constrained object's
// parent space. No graph here; the constraint nodes gather their inputs and call these.
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include <vector>

namespace kthost::rig {

/// What a constraint reads of one target (internal units: cm, radians).
struct TargetInput {
    MVector translate, rotate, scale{1.0, 1.0, 1.0};
    MVector rotatePivot, rotateTranslate;
    MEulerRotation::RotationOrder rotateOrder = MEulerRotation::kXYZ;
    MVector jointOrient;
    bool scaleCompensate = false;
    MVector inverseScale{1.0, 1.0, 1.0};
    MMatrix parentMatrix;
    double weight = 1.0;
    MVector offsetTranslate, offsetRotate;  // parent constraint: in the target's frame
};

/// A place in world space: a pivot position and an orientation.
struct Frame {
    MPoint position;
    MQuaternion rotation;
};

/// The target's local matrix, [S] [Rp]⁻¹ [R] [Jo] [Rp] [Rt] [T], with its parent's scale
/// divided out while it compensates it.
MMatrix targetLocal(const TargetInput& t);
/// The target's rotate pivot in world space.
MPoint targetPivot(const TargetInput& t);
/// The target's orientation in world space, R Jo and the parent's rotation.
MQuaternion targetRotation(const TargetInput& t);
/// Where a parent constraint puts the constrained pivot for this target: the target's
/// pivot and orientation carried by the target offsets, which live in the target's frame.
Frame parentFrame(const TargetInput& t);
/// The target offsets that make parentFrame(t) equal `current` (maintain offset).
void parentOffsets(TargetInput& t, const Frame& current);

/// The weighted average of points; false when the weights sum to zero.
bool blendPoints(const std::vector<MPoint>& points, const std::vector<double>& weights,
                 MPoint& out);
/// The weighted blend of rotations along the shorter arcs; false when
/// the weights sum to zero.
bool blendRotations(const std::vector<MQuaternion>& rotations,
                    const std::vector<double>& weights, MQuaternion& out);

/// The rotation that turns `aim` towards `direction` and, unless `useUp` is false, turns
/// `up` as near `worldUp` as the aim allows. Degenerate directions give the identity.
MQuaternion aimRotation(const MVector& aim, const MVector& up, const MVector& direction,
                        const MVector& worldUp, bool useUp);

/// The rotate attribute, in `order`, that gives a world orientation under a parent whose
/// inverse world matrix is `parentInverse`, with the joint orient taken out.
MVector localRotate(const MQuaternion& world, const MMatrix& parentInverse,
                    const MVector& jointOrient, MEulerRotation::RotationOrder order);
/// The translate attribute that puts the rotate pivot of the constrained object at the
/// world point `pivot`.
MVector localTranslate(const MPoint& pivot, const MMatrix& parentInverse,
                       const MVector& rotatePivot, const MVector& rotateTranslate);

}  // namespace kthost::rig
