// Function set for deformers: their set, the geometries they read and write and the index
// of each in their input and output arrays.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MObjectArray.h>

class OPENMAYA_EXPORT MFnGeometryFilter : public MFnDependencyNode {
  public:
    MFnGeometryFilter() = default;
    MFnGeometryFilter(MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFnGeometryFilter(const MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFn::Type type() const override { return MFn::kGeometryFilt; }

    /// The set whose members are the deformed points; kFailure when there is none.
    MObject deformerSet(MStatus* status = nullptr) const;
    /// The shapes that feed each input (the intermediate originals), in index order.
    MStatus getInputGeometry(MObjectArray& objects) const;
    /// The shapes each output finally reaches, in index order.
    MStatus getOutputGeometry(MObjectArray& objects) const;
    /// The path of the shape output `index` reaches.
    MStatus getPathAtIndex(unsigned int index, MDagPath& path) const;
    MObject inputShapeAtIndex(unsigned int index, MStatus* status = nullptr) const;
    MObject outputShapeAtIndex(unsigned int index, MStatus* status = nullptr) const;
    /// The index of the output that reaches `shape`; kFailure when none does.
    unsigned int indexForOutputShape(const MObject& shape, MStatus* status = nullptr) const;
    /// The logical index of the output at physical position `connectionIndex`.
    unsigned int indexForOutputConnection(unsigned int connectionIndex,
                                          MStatus* status = nullptr) const;
    unsigned int numOutputConnections(MStatus* status = nullptr) const;
    unsigned int groupIdAtIndex(unsigned int index, MStatus* status = nullptr) const;
    float envelope(MStatus* status = nullptr) const;
    MStatus setEnvelope(float envelope);
};
