// ktPoseDeformer: adds per-pose corrective displacements, weighted additively, normalised or
// by an angular RBF falloff, rotated into world space by the pose's drivers.
#pragma once

#include "posedeform/logic/PoseWeighting.h"

#include <maya/MPointArray.h>
#include <maya/MPxDeformerNode.h>

#include <vector>

class ktPoseDeformer : public MPxDeformerNode {
public:
    static void* creator();
    static MStatus initialize();
    MStatus deform(MDataBlock& block, MItGeometry& iter, const MMatrix& localToWorld,
                   unsigned int multiIndex) override;
    /// Notes when the pose deltas, or the layout of the pose arrays, may have changed.
    MStatus setDependentsDirty(const MPlug& plug, MPlugArray& plugArray) override;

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

private:
    /// The poses as last read for the normal context. Deltas are many and change only when
    /// edited, so they are read again only after one of them, or the layout of the pose arrays,
    /// was dirtied; the few per-pose values are read on every deform.
    std::vector<kt::posedeform::PoseTarget> m_poses;
    bool m_deltasStale = true;
    /// Single delta elements dirtied since then (logical pose, share and point indices), as
    /// a sculpting stroke or a recording edits them: only these are read again.
    struct EditedDelta {
        unsigned int pose, share, point;
    };
    std::vector<EditedDelta> m_editedDeltas;
    // The points the last deform read and those it wrote, kept apart: the read ones share the
    // geometry's storage, and the written ones' is reused by the next deform.
    MPointArray m_points;
    MPointArray m_deformed;
    kt::posedeform::PointBatch m_batch;

    const std::vector<kt::posedeform::PoseTarget>& currentPoses(MDataBlock& block);
};
