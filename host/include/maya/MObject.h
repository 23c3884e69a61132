// Opaque handle to any internal object: node, attribute, data, component or plug-in.
#pragma once

#include <maya/MFn.h>
#include <maya/MTypes.h>
#include <memory>

namespace kthost {
class Object;
}

class OPENMAYA_EXPORT MObject {
public:
    MObject() = default;
    MObject(const MObject&) = default;
    MObject& operator=(const MObject&) = default;
    ~MObject();

    bool isNull() const { return !m_impl; }
    MFn::Type apiType() const;
    const char* apiTypeStr() const;
    /// True when a function set for `type` can work on this object.
    bool hasFn(MFn::Type type) const;
    bool operator==(const MObject& other) const { return m_impl == other.m_impl; }
    bool operator!=(const MObject& other) const { return m_impl != other.m_impl; }

    static MObject kNullObj;

    /// Host side: wrap and unwrap the internal object.
    explicit MObject(std::shared_ptr<kthost::Object> impl);
    const std::shared_ptr<kthost::Object>& impl() const { return m_impl; }

private:
    std::shared_ptr<kthost::Object> m_impl;
};
