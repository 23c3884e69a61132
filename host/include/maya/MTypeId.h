// Type identifiers of node types and data types.
#pragma once

#include <maya/MTypes.h>

class OPENMAYA_EXPORT MTypeId {
public:
    MTypeId() = default;
    explicit MTypeId(unsigned int id) : m_id(id) {}
    /// Prefix in the upper 24 bits, id in the lower 8, as the package combines them.
    MTypeId(unsigned int prefix, unsigned int id) : m_id((prefix << 8) | (id & 0xFF)) {}
    unsigned int id() const { return m_id; }
    bool operator==(const MTypeId& other) const { return m_id == other.m_id; }
    bool operator!=(const MTypeId& other) const { return m_id != other.m_id; }

private:
    unsigned int m_id = 0;
};
