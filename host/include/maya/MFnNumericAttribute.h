// Numeric attributes: scalars, numeric tuples and numeric compounds (points, colours).
#pragma once

#include <maya/MFnAttribute.h>
#include <maya/MFnNumericData.h>

// Creates numeric attributes or attaches to existing ones, then reads and edits their limits and
// default. Hard and soft limits each have a has, get and set call. The setters are overloaded by
// component count, and the default calls also by value type, so the types of the arguments decide
// which overload runs.
class OPENMAYA_EXPORT MFnNumericAttribute : public MFnAttribute {
public:
    MFnNumericAttribute() = default;
    MFnNumericAttribute(const MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFn::Type type() const override { return MFn::kNumericAttribute; }

    // The default is passed as a double whatever the unitType, so an integer default beyond 2^53
    // may not be represented exactly.
    MObject create(const MString& fullName, const MString& briefName,
                   MFnNumericData::Type unitType, double defaultValue = 0.0,
                   MStatus* status = nullptr);
    /// A compound of two or three numeric children.
    MObject create(const MString& fullName, const MString& briefName, const MObject& child1,
                   const MObject& child2, const MObject& child3 = MObject::kNullObj,
                   MStatus* status = nullptr);
    MObject createColor(const MString& fullName, const MString& briefName,
                        MStatus* status = nullptr);
    MObject createPoint(const MString& fullName, const MString& briefName,
                        MStatus* status = nullptr);
    // Pass nullptr before a status: an object pointer converts to void*, so createAddr(full,
    // brief, &status) would take the address of status as the default value.
    MObject createAddr(const MString& fullName, const MString& briefName, void* defaultValue = nullptr,
                       MStatus* status = nullptr);

    MFnNumericData::Type unitType(MStatus* status = nullptr) const;
    MObject child(unsigned int index, MStatus* status = nullptr) const;

    bool hasMin(MStatus* status = nullptr) const;
    bool hasMax(MStatus* status = nullptr) const;
    bool hasSoftMin(MStatus* status = nullptr) const;
    bool hasSoftMax(MStatus* status = nullptr) const;
    MStatus getMin(double& value) const;
    MStatus getMax(double& value) const;
    MStatus getSoftMin(double& value) const;
    MStatus getSoftMax(double& value) const;
    MStatus setMin(double value);
    MStatus setMax(double value);
    MStatus setSoftMin(double value);
    MStatus setSoftMax(double value);
    MStatus setMin(double x, double y);
    MStatus setMax(double x, double y);
    MStatus setMin(double x, double y, double z);
    MStatus setMax(double x, double y, double z);

    /// The default of a scalar attribute; fails for a numeric compound.
    MStatus getDefault(bool& value);
    // The getters bind non-const references, so the variable must have exactly the listed type; an
    // unsigned int, for example, does not compile.
    MStatus getDefault(char& value);
    MStatus getDefault(short& value);
    MStatus getDefault(int& value);
    MStatus getDefault(float& value);
    MStatus getDefault(double& value);
    MStatus getDefault(double& x, double& y);
    MStatus getDefault(double& x, double& y, double& z);
    MStatus getDefault(float& x, float& y, float& z);
    // An unsigned or 64-bit integer argument converts equally well to several of these scalar
    // overloads and is ambiguous; cast it to the type meant.
    MStatus setDefault(bool value);
    MStatus setDefault(char value);
    MStatus setDefault(short value);
    MStatus setDefault(int value);
    MStatus setDefault(float value);
    MStatus setDefault(double value);
    MStatus setDefault(double x, double y);
    MStatus setDefault(double x, double y, double z);
    // Keep the three arguments of one type: (0, 0, 0) picks the int form and (0.0, 0.0, 0.0) the
    // double form, but (0.0f, 0.0, 0) is ambiguous.
    MStatus setDefault(float x, float y, float z);
    MStatus setDefault(int x, int y, int z);
};
