// Base of every function set: holds the object it operates on.
#pragma once

#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

class OPENMAYA_EXPORT MFnBase {
public:
    MFnBase() = default;
    virtual ~MFnBase();
    virtual MFn::Type type() const { return MFn::kBase; }
    bool hasObj(MFn::Type type) const { return m_object.hasFn(type); }
    bool hasObj(const MObject& object) const { return object.hasFn(type()); }
    MObject object(MStatus* status = nullptr) const;
    /// Attaches the function set; fails when the object is not compatible with it.
    virtual MStatus setObject(MObject& object);
    virtual MStatus setObject(const MObject& object);

protected:
    MStatus attach(const MObject& object, MStatus* status);
    MObject m_object;
};
