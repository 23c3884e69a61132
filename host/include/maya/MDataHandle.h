// A handle to one value in a node's data block, valid during the compute that made it.
#pragma once

#include <maya/MFnData.h>
#include <maya/MFnNumericData.h>
#include <maya/MMatrix.h>
#include <maya/MFloatMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>
#include <maya/MFloatVector.h>

#include <memory>

class MPlug;
class MTime;
class MAngle;
class MDistance;

namespace kthost {
struct Slot;
class Attribute;
class Node;
class EvalContext;
}

typedef double double2[2];
typedef double double3[3];
typedef float float2[2];
typedef float float3[3];
typedef int int2[2];
typedef int int3[3];
typedef short short2[2];
typedef short short3[3];

class OPENMAYA_EXPORT MDataHandle {
public:
    MDataHandle();
    MDataHandle(const MDataHandle& other);
    MDataHandle& operator=(const MDataHandle& other);
    MDataHandle(MDataHandle&& other) noexcept;
    MDataHandle& operator=(MDataHandle&& other) noexcept;
    ~MDataHandle();

    bool isNumeric() const;
    bool isGeneric(bool& isNumeric, bool& isNull) const;
    MFnNumericData::Type numericType() const;
    MFnData::Type type() const;
    MObject attribute();

    bool& asBool() const;
    char& asChar() const;
    unsigned char& asUChar() const;
    short& asShort() const;
    int& asInt() const;
    int& asLong() const { return asInt(); }
    float& asFloat() const;
    double& asDouble() const;
    double2& asDouble2() const;
    double3& asDouble3() const;
    float2& asFloat2() const;
    float3& asFloat3() const;
    int2& asInt2() const;
    int3& asInt3() const;
    short2& asShort2() const;
    short3& asShort3() const;
    MVector& asVector() const;
    MFloatVector& asFloatVector() const;
    MMatrix& asMatrix() const;
    MFloatMatrix& asFloatMatrix() const;
    MString& asString() const;
    MTime asTime() const;
    MAngle asAngle() const;
    MDistance asDistance() const;
    MObject data() const;
    MObject asMesh() const;
    MObject asMeshTransformed() const;
    MObject asNurbsCurve() const;

    void set(bool value);
    void set(char value);
    void set(short value);
    void set(int value);
    void set(float value);
    void set(double value);
    void set(const MMatrix& value);
    void set(const MFloatMatrix& value);
    void set(const MVector& value);
    void set(const MFloatVector& value);
    void set(const MString& value);
    void set(double x, double y);
    void set(double x, double y, double z);
    void set(float x, float y);
    void set(float x, float y, float z);
    void set(int x, int y);
    void set(int x, int y, int z);
    void set(short x, short y);
    void set(short x, short y, short z);
    MStatus set(const MObject& data);
    void set(const MTime& value);
    void set(const MAngle& value);
    void set(const MDistance& value);
    MStatus setMObject(const MObject& data) { return set(data); }
    void setMTime(const MTime& value) { set(value); }
    void setMAngle(const MAngle& value) { set(value); }
    void setMDistance(const MDistance& value) { set(value); }
    void setBool(bool v) { set(v); }
    void setChar(char v) { set(v); }
    void setShort(short v) { set(v); }
    void setInt(int v) { set(v); }
    void setFloat(float v) { set(v); }
    void setDouble(double v) { set(v); }
    void set2Double(double x, double y) { set(x, y); }
    void set3Double(double x, double y, double z) { set(x, y, z); }
    void set3Float(float x, float y, float z) { set(x, y, z); }

    /// Copies the value (typed data is duplicated, not shared).
    MStatus copy(const MDataHandle& source);
    /// Marks this location clean: the next read does not compute it again.
    void setClean();
    /// Handle to a child of a compound.
    MDataHandle child(const MPlug& plug);
    MDataHandle child(const MObject& attribute);

    /// Host side.
    MDataHandle(kthost::Slot* slot, const kthost::Attribute* attribute, kthost::Node* node,
                kthost::EvalContext* context, bool writable);
    kthost::Slot* slot() const { return m_slot; }
    const kthost::Attribute* hostAttribute() const { return m_attribute; }
    kthost::Node* hostNode() const { return m_node; }
    kthost::EvalContext* hostContext() const { return m_context; }
    /// True for output handles, whose data a compute may edit in place.
    bool hostWritable() const { return m_writable; }

private:
    template <typename T>
    T& scalarRef() const;
    template <typename T, int N>
    T (&tupleRef() const)[N];
    void changed() const;

    struct Scratch;
    Scratch& scratch() const;

    kthost::Slot* m_slot = nullptr;
    const kthost::Attribute* m_attribute = nullptr;
    kthost::Node* m_node = nullptr;
    kthost::EvalContext* m_context = nullptr;
    bool m_writable = false;
    // Where a reference of another type than the stored one is asked for, the converted value
    // lives here; writes through such a reference are not stored. Made on first need, as most
    // reads find the stored type and handles are made by the million. A copy starts without.
    mutable std::unique_ptr<Scratch> m_scratch;
};
