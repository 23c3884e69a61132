// Message attributes: carry connections, no data.
#pragma once

#include <maya/MFnAttribute.h>

// Creates a message attribute or attaches to one; with no value to hold, it declares no default or
// range calls, unlike the numeric set.
class OPENMAYA_EXPORT MFnMessageAttribute : public MFnAttribute {
public:
    MFnMessageAttribute() = default;
    MFnMessageAttribute(const MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFn::Type type() const override { return MFn::kMessageAttribute; }
    MObject create(const MString& fullName, const MString& briefName, MStatus* status = nullptr);
};
