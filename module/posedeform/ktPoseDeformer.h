// ktPoseDeformer: adds per-pose corrective displacements, weighted additively, normalised or
// by an angular RBF falloff, rotated into world space by the pose's drivers.
#pragma once

#include <maya/MPxDeformerNode.h>

class ktPoseDeformer : public MPxDeformerNode {
public:
    static void* creator();
    static MStatus initialize();
    MStatus deform(MDataBlock& block, MItGeometry& iter, const MMatrix& localToWorld,
                   unsigned int multiIndex) override;

    // inputSettings
    static MObject inputSettings;
    static MObject avgPoseSepRBF;
    static MObject blendMode;
    static MObject deformSpace;
    static MObject isolate;
    static MObject userScale;
    static MObject userScaleX, userScaleY, userScaleZ;
    // inputData
    static MObject inputData;
    static MObject worldMatrix;
    // pose[]
    static MObject pose;
    static MObject poseName;
    static MObject poseWeight;
    static MObject poseXForm;
    static MObject poseXFormStr;
    static MObject poseXFormIdx;
    static MObject poseXFormWorldMatrix;
    static MObject poseXFormReadAxis;
    static MObject poseXFormNumPts;
    static MObject poseDelta;
    static MObject poseDeltaX, poseDeltaY, poseDeltaZ;
    static MObject poseActive;
};
