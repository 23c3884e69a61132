// ktMultiTrigger: combines any number of weights into one outWeight (lowest, average or
// multiply), with an on/off envelope and the node state.
#pragma once

#include <maya/MPxNode.h>

class ktMultiTrigger : public MPxNode {
public:
    static void* creator();
    static MStatus initialize();
    MStatus compute(const MPlug& plug, MDataBlock& data) override;

    static MObject input;        // compound: envelope, triggerMode, inputValues
    static MObject envelope;
    static MObject triggerMode;
    static MObject inputValues;  // double array
    static MObject outWeight;
};
