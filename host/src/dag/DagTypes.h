// The built-in DAG node types and their attributes, with the package's names:
//
//   dagNode (abstract)  visibility, template, intermediateObject and the matrix outputs
//     transform         translate … rotateAxis, inheritsTransform
//       joint           jointOrient, segmentScaleCompensate, inverseScale, radius
//     shape (abstract)
//       locator         localPosition, localScale (the base of plug-in locators)
//       camera          focal length, film aperture, clipping planes, orthographic view
//   world (abstract)    the root; never created in the graph
//
// Every DAG node's matrix and box outputs are computed by the dagNode type for all its
// derived types, plug-in ones included: matrix and inverseMatrix from the local transformation,
// worldMatrix[i], worldInverseMatrix[i], parentMatrix[i] and parentInverseMatrix[i] for
// instance i from the parent's world matrix, read through the graph in the same context.
#pragma once

#include <maya/MObject.h>

namespace kthost {

struct DagAttributes {
    static MObject visibility, templated, intermediateObject;
    static MObject matrix, inverseMatrix, worldMatrix, worldInverseMatrix, parentMatrix,
        parentInverseMatrix;
    // The object-space box (MFnDagNode::boundingBox), recomputed at every read:
    // boundingBox (bb) = boundingBoxMin (bbmn), boundingBoxMax (bbmx), boundingBoxSize
    // (bbsi), each with X/Y/Z children (bbnx …, bbxx …, bbsx …); center (c) with
    // boundingBoxCenterX/Y/Z (bcx …).
    static MObject boundingBox, boundingBoxMin, boundingBoxMax, boundingBoxSize, center;
};

struct TransformAttributes {
    static MObject translate, translateX, translateY, translateZ;
    static MObject rotate, rotateX, rotateY, rotateZ;
    static MObject rotateOrder;
    static MObject scale, scaleX, scaleY, scaleZ;
    static MObject shear, shearXY, shearXZ, shearYZ;
    static MObject rotatePivot, rotatePivotX, rotatePivotY, rotatePivotZ;
    static MObject rotatePivotTranslate, rotatePivotTranslateX, rotatePivotTranslateY,
        rotatePivotTranslateZ;
    static MObject scalePivot, scalePivotX, scalePivotY, scalePivotZ;
    static MObject scalePivotTranslate, scalePivotTranslateX, scalePivotTranslateY,
        scalePivotTranslateZ;
    static MObject rotateAxis, rotateAxisX, rotateAxisY, rotateAxisZ;
    static MObject inheritsTransform;
};

struct JointAttributes {
    static MObject jointOrient, jointOrientX, jointOrientY, jointOrientZ;
    static MObject segmentScaleCompensate;
    static MObject inverseScale, inverseScaleX, inverseScaleY, inverseScaleZ;
    static MObject radius;
};

struct LocatorAttributes {
    static MObject localPosition, localPositionX, localPositionY, localPositionZ;
    static MObject localScale, localScaleX, localScaleY, localScaleZ;
};

/// Registers the types above (idempotent) and makes "locator" the base of plug-in
/// locators.
void registerDagTypes();

}  // namespace kthost
