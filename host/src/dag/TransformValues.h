// The local transformation of a transform or joint as its attributes hold it, and the
// matrices it composes to. Plain values with no graph: the DAG layer reads them from nodes,
// computes with them and writes them back.
//
//   transform  [Sp]⁻¹ [S] [Sh] [Sp] [St] [Rp]⁻¹ [Ra] [R] [Rp] [Rt] [T]   (MTransformationMatrix)
//   joint      [S] [Ra] [R] [Jo] [Is]⁻¹ [T]
//
// For a joint, Ra is the scale orientation, Jo the joint orient (XYZ) and Is the parent's
// scale it compensates while segmentScaleCompensate is on; pivots and shear take no part.
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

namespace kthost {

struct TransformValues {
    MTransformationMatrix xform;  // translate, rotate and its order, scale, shear, pivots, axis
    bool isJoint = false;
    MEulerRotation jointOrient;  // XYZ
    MVector inverseScale{1.0, 1.0, 1.0};
    bool segmentScaleCompensate = true;
};

/// The local matrix the values compose to.
MMatrix localMatrix(const TransformValues& values);

/// The rotation the node applies in its parent's frame: Ra R for a transform, Ra R Jo for
/// a joint (translations, scale and shear left out).
MQuaternion orientation(const TransformValues& values);

/// Changes the rotate attribute alone so that orientation() becomes `q`; the angles stay in
/// the current order, nearest the current ones.
void setOrientation(TransformValues& values, const MQuaternion& q);

/// Changes translate, rotate, scale and shear (for a joint: translate, scale and joint
/// orient) so that localMatrix() becomes `target`, keeping pivots, rotate axis, rotate
/// order and the parent-scale compensation. Shear is lost on joints, the projective column
/// everywhere.
void matchMatrix(TransformValues& values, const MMatrix& target);

/// The rotation of m's upper 3×3 with each row scaled to unit length.
MQuaternion rotationOf(const MMatrix& m);

/// Lengths of m's first three rows: the scale each local axis has in m's target space.
MVector axisLengths(const MMatrix& m);

/// The matrices of a scale and of a translation alone.
MMatrix scalingMatrix(const MVector& s);
MMatrix translationMatrix(const MVector& t);
/// m's upper 3×3, without translation or projection.
MMatrix linearPart(const MMatrix& m);

}  // namespace kthost
