// Matrix data objects, as matrix plugs hand them out.
#pragma once

#include <maya/MFnData.h>
#include <maya/MMatrix.h>

class OPENMAYA_EXPORT MFnMatrixData : public MFnData {
public:
    MFnMatrixData() = default;
    MFnMatrixData(const MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFn::Type type() const override { return MFn::kMatrixData; }

    MObject create(const MMatrix& matrix, MStatus* status = nullptr);
    /// The matrix held; the identity when the function set has no data.
    const MMatrix& matrix(MStatus* status = nullptr) const;
    MStatus set(const MMatrix& matrix);
};
