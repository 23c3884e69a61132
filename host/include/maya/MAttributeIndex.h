// One index of an attribute spec: a single value or a range ("[3]", "[0:4]", "[*]").
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

class OPENMAYA_EXPORT MAttributeIndex {
  public:
    enum MIndexType { kInteger, kFloat };

    MAttributeIndex() = default;
    explicit MAttributeIndex(int value) { setValue(value); }

    MIndexType type() const { return kInteger; }
    bool hasRange() const { return m_hasLower && m_hasUpper && m_lower != m_upper; }
    bool hasValidRange() const { return !hasRange() || m_lower <= m_upper; }
    bool hasLowerBound() const { return m_hasLower; }
    bool hasUpperBound() const { return m_hasUpper; }
    bool isBounded() const { return m_hasLower && m_hasUpper; }
    MStatus getLower(int& value) const;
    MStatus getUpper(int& value) const;
    MStatus getValue(int& value) const;
    MStatus setLower(int value);
    MStatus setUpper(int value);
    MStatus setValue(int value);
    bool operator==(const MAttributeIndex& other) const;

  private:
    int m_lower = 0, m_upper = 0;
    bool m_hasLower = false, m_hasUpper = false;
};
