// Tells whether an MObject still refers to a live object.
#pragma once

#include <maya/MObject.h>

class OPENMAYA_EXPORT MObjectHandle {
public:
    MObjectHandle() = default;
    MObjectHandle(const MObject& object) : m_object(object) {}
    MObject object() const { return m_object; }
    const MObject& objectRef() const { return m_object; }
    /// False once the node it names has been deleted.
    bool isValid() const;
    bool isAlive() const;
    unsigned int hashCode() const;
    bool operator==(const MObject& other) const { return m_object == other; }

private:
    MObject m_object;
};
