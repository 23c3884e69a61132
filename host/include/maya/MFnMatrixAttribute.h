// Matrix attributes (double or float 4x4).
#pragma once

#include <maya/MFnAttribute.h>

// Creates matrix attributes or attaches to existing ones, and sets or reads their default. The
// default can be set from either matrix class but is read back only as an MMatrix.
class MMatrix;
class MFloatMatrix;

class OPENMAYA_EXPORT MFnMatrixAttribute : public MFnAttribute {
public:
    enum Type { kFloat, kDouble };
    MFnMatrixAttribute() = default;
    MFnMatrixAttribute(const MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFn::Type type() const override { return MFn::kMatrixAttribute; }

    // Doubles are the default; pass kFloat explicitly for single precision.
    MObject create(const MString& fullName, const MString& briefName, Type type = kDouble,
                   MStatus* status = nullptr);
    MStatus setDefault(const MMatrix& matrix);
    MStatus setDefault(const MFloatMatrix& matrix);
    MStatus getDefault(MMatrix& matrix);
};
