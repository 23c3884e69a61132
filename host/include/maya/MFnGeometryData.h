// Function set for geometry data objects: the world matrix a geometry value carries.
#pragma once

#include <maya/MFnData.h>
#include <maya/MMatrix.h>

class OPENMAYA_EXPORT MFnGeometryData : public MFnData {
  public:
    MFnGeometryData() = default;
    MFnGeometryData(const MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFn::Type type() const override { return MFn::kGeometryData; }

    /// The matrix that takes the data's object-space points to world space.
    MStatus setMatrix(const MMatrix& matrix);
    MStatus getMatrix(MMatrix& matrix) const;
    bool matrixIsIdentity(MStatus* status = nullptr) const;
    bool matrixIsNotIdentity(MStatus* status = nullptr) const;
};
