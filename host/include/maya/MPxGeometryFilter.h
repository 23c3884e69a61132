// Base class of plug-in deformers. For each requested outputGeometry[i] the base compute
// copies input[i].inputGeometry to the output and calls deform with an iterator over the
// points the deformer's set names (all points without a set) and the geometry's
// local-to-world matrix; a node state of HasNoEffect passes the geometry through untouched.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MPxNode.h>

class MItGeometry;
class MDGModifier;

class OPENMAYA_EXPORT MPxGeometryFilter : public MPxNode {
  public:
    MPxGeometryFilter();
    ~MPxGeometryFilter() override;
    Type type() const override;
    MStatus compute(const MPlug& plug, MDataBlock& dataBlock) override;

    /// Moves the points of one geometry; `multiIndex` is its index in the input array. The
    /// default leaves them where they are.
    virtual MStatus deform(MDataBlock& block, MItGeometry& iter, const MMatrix& mat,
                           unsigned int multiIndex);
    virtual MObject& accessoryAttribute() const;
    virtual MStatus accessoryNodeSetup(MDGModifier& cmd);

    static MObject input;       // input[i]: compound of inputGeom and groupId
    static MObject inputGeom;   // input[i].inputGeometry
    static MObject groupId;     // input[i].groupId: the component group the set names
    static MObject outputGeom;  // outputGeometry[i]
    static MObject envelope;    // float, 1 by default
};
