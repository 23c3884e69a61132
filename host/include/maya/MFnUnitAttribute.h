// Unit attributes: distances, angles and times, stored in internal units.
#pragma once

#include <maya/MFnAttribute.h>

class MTime;
class MAngle;
class MDistance;

class OPENMAYA_EXPORT MFnUnitAttribute : public MFnAttribute {
public:
    enum Type { kInvalid, kAngle, kDistance, kTime, kLast };
    MFnUnitAttribute() = default;
    MFnUnitAttribute(const MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFn::Type type() const override { return MFn::kUnitAttribute; }

    MObject create(const MString& fullName, const MString& briefName, Type unitType,
                   double defaultValue = 0.0, MStatus* status = nullptr);
    MObject create(const MString& fullName, const MString& briefName, const MTime& defaultValue,
                   MStatus* status = nullptr);
    MObject create(const MString& fullName, const MString& briefName, const MAngle& defaultValue,
                   MStatus* status = nullptr);
    MObject create(const MString& fullName, const MString& briefName,
                   const MDistance& defaultValue, MStatus* status = nullptr);
    Type unitType(MStatus* status = nullptr) const;

    bool hasMin(MStatus* status = nullptr) const;
    bool hasMax(MStatus* status = nullptr) const;
    MStatus getMin(double& value) const;
    MStatus getMax(double& value) const;
    MStatus setMin(double value);
    MStatus setMax(double value);
    MStatus setSoftMin(double value);
    MStatus setSoftMax(double value);
    MStatus setMin(const MAngle& value);
    MStatus setMax(const MAngle& value);
    MStatus setMin(const MDistance& value);
    MStatus setMax(const MDistance& value);
    MStatus setMin(const MTime& value);
    MStatus setMax(const MTime& value);
    MStatus getDefault(double& value) const;
    MStatus setDefault(double value);
    MStatus setDefault(const MAngle& value);
    MStatus setDefault(const MDistance& value);
    MStatus setDefault(const MTime& value);
};
