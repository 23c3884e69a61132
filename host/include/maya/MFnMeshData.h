// Function set that creates mesh data objects, the values of mesh attributes; MFnMesh then
// builds or edits the mesh inside them.
#pragma once

#include <maya/MFnGeometryData.h>

class OPENMAYA_EXPORT MFnMeshData : public MFnGeometryData {
  public:
    MFnMeshData() = default;
    MFnMeshData(const MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFn::Type type() const override { return MFn::kMeshData; }

    /// A new, empty mesh data object, attached to.
    MObject create(MStatus* status = nullptr);
};
