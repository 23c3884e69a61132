#include <maya/MSelectionMask.h>

namespace {
bool valid(MSelectionMask::SelectionType type) {
    return type >= MSelectionMask::kSelectHandles && type <= MSelectionMask::kSelectAnimAny;
}
}  // namespace

MStatus MSelectionMask::setMask(SelectionType type) {
    if (!valid(type)) return MS::kInvalidParameter;
    m_types.reset();
    m_types.set(type);
    return MS::kSuccess;
}
MStatus MSelectionMask::setMask(const MSelectionMask& mask) {
    m_types = mask.m_types;
    return MS::kSuccess;
}
MStatus MSelectionMask::addMask(SelectionType type) {
    if (!valid(type)) return MS::kInvalidParameter;
    m_types.set(type);
    return MS::kSuccess;
}
bool MSelectionMask::intersects(SelectionType type, MStatus* status) const {
    if (status) *status = valid(type) ? MS::kSuccess : MS::kInvalidParameter;
    return valid(type) && m_types.test(type);
}
bool MSelectionMask::intersects(const MSelectionMask& mask, MStatus* status) const {
    if (status) *status = MS::kSuccess;
    return (m_types & mask.m_types).any();
}
MSelectionMask MSelectionMask::operator|(SelectionType type) const {
    MSelectionMask out(*this);
    out.addMask(type);
    return out;
}
MSelectionMask MSelectionMask::operator|(const MSelectionMask& mask) const {
    MSelectionMask out(*this);
    out.m_types |= mask.m_types;
    return out;
}
