// What xform, move, rotate, scale and makeIdentity share: the transforms a command names,
// the frame each hangs in, and component-wise helpers in internal units.
#pragma once

#include "dag/TransformValues.h"
#include "dag/commands/DagCommands.h"

#include <maya/MMatrix.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

namespace kthost::dagcmd {

/// The transforms of a selection list, each once; false with `why` for anything else and
/// for an empty list.
bool transformTargets(const MSelectionList& list, std::vector<DagTarget>& out, std::string& why);
/// The parent's world matrix on the path a target was named by.
MMatrix parentWorld(const DagTarget& target);
/// Component-wise quotient (a zero divisor leaves the component as it is) and product.
MVector divided(const MVector& v, const MVector& by);
MVector times(const MVector& v, const MVector& by);
MVector scaleOf(const MTransformationMatrix& x);
MVector shearOf(const MTransformationMatrix& x);
void setScale(MTransformationMatrix& x, const MVector& scale);
void setShear(MTransformationMatrix& x, const MVector& shear);
/// The rotation q as angles in `order`.
MEulerRotation eulerIn(const MQuaternion& q, MEulerRotation::RotationOrder order);
/// User-interface distances and angles as internal units (cm, radians).
MVector distances(const MVector& ui);
MVector angles(const MVector& ui);

}  // namespace kthost::dagcmd
