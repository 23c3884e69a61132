// mirrorData: a deformer that moves nothing and writes, into mirrorIndex, the partner of
// every point across a coordinate plane of object or world space.
#pragma once

#include <maya/MPxDeformerNode.h>

class mirrorData : public MPxDeformerNode {
  public:
    static void* creator();
    static MStatus initialize();
    MStatus deform(MDataBlock& block, MItGeometry& iter, const MMatrix& localToWorld,
                   unsigned int multiIndex) override;

    static MObject mirrorIndex;  // int[]: element i is the partner of point i
    static MObject threshold;    // distance within which an image finds its partner
    static MObject mirrorAxis;   // X-Axis | Y-Axis | Z-Axis: the coordinate negated
    static MObject mirrorSpace;  // Object | World
};
