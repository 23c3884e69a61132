#include <maya/MAttributeIndex.h>

MStatus MAttributeIndex::getLower(int& value) const {
    if (!m_hasLower) return MS::kFailure;
    value = m_lower;
    return MS::kSuccess;
}
MStatus MAttributeIndex::getUpper(int& value) const {
    if (!m_hasUpper) return MS::kFailure;
    value = m_upper;
    return MS::kSuccess;
}
MStatus MAttributeIndex::getValue(int& value) const {
    if (!m_hasLower || hasRange()) return MS::kFailure;
    value = m_lower;
    return MS::kSuccess;
}
MStatus MAttributeIndex::setLower(int value) {
    m_lower = value;
    m_hasLower = true;
    return MS::kSuccess;
}
MStatus MAttributeIndex::setUpper(int value) {
    m_upper = value;
    m_hasUpper = true;
    return MS::kSuccess;
}
MStatus MAttributeIndex::setValue(int value) {
    setLower(value);
    return setUpper(value);
}
bool MAttributeIndex::operator==(const MAttributeIndex& other) const {
    return m_lower == other.m_lower && m_upper == other.m_upper && m_hasLower == other.m_hasLower &&
           m_hasUpper == other.m_hasUpper;
}
