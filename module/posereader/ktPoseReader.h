// ktPoseReader: a locator that measures how close a live transform is to a stored pose and
// publishes it as one shaped weight, outWeight.
#pragma once

#include "posereader/logic/PoseReaderWeight.h"

#include <maya/MPxLocatorNode.h>

class ktPoseReader : public MPxLocatorNode {
public:
    static void* creator();
    static MStatus initialize();
    MStatus compute(const MPlug& plug, MDataBlock& data) override;
    bool isBounded() const override;
    void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
              M3dView::DisplayStatus status) override;

    // poseData
    static MObject poseData;
    static MObject worldMatrixLiveIn;
    static MObject worldMatrixPoseIn;
    static MObject msgAnimCurve;
    static MObject animCurveOutput;
    static MObject readAxis;
    static MObject interpMode;
    static MObject allowRotate;
    static MObject minAngle;
    static MObject maxAngle;
    static MObject allowTwist;
    static MObject minTwist;
    static MObject maxTwist;
    static MObject allowTranslate;
    static MObject minTranslate;
    static MObject maxTranslate;
    // drawData
    static MObject drawData;
    static MObject drawDetail;
    static MObject drawCone;
    static MObject drawText;
    static MObject drawReverse;
    static MObject drawHighlight;

    static MObject outWeight;

private:
    kt::posereader::CurveLookup curveLookup(MDataBlock& data, bool& usable);
};
