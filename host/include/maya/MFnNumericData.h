// Numeric data: the numeric types of attributes, and simple numeric data objects.
#pragma once

#include <maya/MFnData.h>

// Names the numeric types, which numeric attributes also use for their unit type, and creates data
// objects whose values are exchanged as two or three doubles. Inside this class Type hides
// MFnData::Type, so the base list must be qualified.
class OPENMAYA_EXPORT MFnNumericData : public MFnData {
public:
    enum Type {
        kInvalid,
        kBoolean,
        kByte,
        kChar,
        kShort,
        k2Short,
        k3Short,
        kLong,
        // An alias of kLong, both 7, so a switch cannot list the two as separate cases. Numbering
        // goes on from it: k2Long is 8.
        kInt = kLong,
        k2Long,
        k2Int = k2Long,
        k3Long,
        k3Int = k3Long,
        kInt64,
        kFloat,
        k2Float,
        k3Float,
        kDouble,
        k2Double,
        k3Double,
        k4Double,
        kAddr,
        kLast
    };
    MFnNumericData() = default;
    MFnNumericData(const MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFn::Type type() const override { return MFn::kNumericData; }
    MObject create(Type type, MStatus* status = nullptr);
    Type numericType(MStatus* status = nullptr);
    MStatus getData(double& x, double& y, double& z);
    MStatus setData(double x, double y, double z);
    MStatus getData(double& x, double& y);
    MStatus setData(double x, double y);
};
