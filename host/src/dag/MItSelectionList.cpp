#include <maya/MItSelectionList.h>

#include "foundation/Status.h"

using namespace kthost;

MItSelectionList::MItSelectionList(const MSelectionList& list, MFn::Type filter, MStatus* status)
    : m_list(list), m_filter(filter) {
    skipFiltered();
    setStatus(status, MS::kSuccess);
}

// Items whose node has no function set of the filter are passed over.
void MItSelectionList::skipFiltered() {
    if (m_filter == MFn::kInvalid) return;
    while (m_index < m_list.length()) {
        MObject node;
        if (m_list.getDependNode(m_index, node) && node.hasFn(m_filter)) return;
        ++m_index;
    }
}

bool MItSelectionList::isDone(MStatus* status) const {
    setStatus(status, MS::kSuccess);
    return m_index >= m_list.length();
}
MStatus MItSelectionList::next() {
    if (m_index >= m_list.length()) return MS::kFailure;
    ++m_index;
    skipFiltered();
    return MS::kSuccess;
}
MStatus MItSelectionList::reset() {
    m_index = 0;
    skipFiltered();
    return MS::kSuccess;
}
MStatus MItSelectionList::getDependNode(MObject& node) const {
    if (m_index >= m_list.length()) return MS::kFailure;
    return m_list.getDependNode(m_index, node);
}
MStatus MItSelectionList::getDagPath(MDagPath& path, MObject& component) const {
    if (m_index >= m_list.length()) return MS::kFailure;
    return m_list.getDagPath(m_index, path, component);
}
MStatus MItSelectionList::getDagPath(MDagPath& path) const {
    MObject component;
    return getDagPath(path, component);
}
MStatus MItSelectionList::getPlug(MPlug& plug) const {
    if (m_index >= m_list.length()) return MS::kFailure;
    return m_list.getPlug(m_index, plug);
}
MStatus MItSelectionList::getStrings(MStringArray& strings) const {
    if (m_index >= m_list.length()) return MS::kFailure;
    return m_list.getSelectionStrings(m_index, strings);
}
MItSelectionList::selItemType MItSelectionList::itemType(MStatus* status) const {
    if (m_index >= m_list.length()) {
        setStatus(status, MS::kFailure);
        return kUnknownItem;
    }
    setStatus(status, MS::kSuccess);
    const MSelectionList::Item& item = m_list.items()[m_index];
    if (!item.plug.isNull()) return kPlugSelectionItem;
    return item.node.hasFn(MFn::kDagNode) ? kDagSelectionItem : kDNselectionItem;
}
bool MItSelectionList::hasComponents(MStatus* status) const {
    setStatus(status, m_index < m_list.length() ? MS::kSuccess : MS::kFailure);
    return m_index < m_list.length() && !m_list.items()[m_index].component.isNull();
}
MStatus MItSelectionList::setFilter(MFn::Type filter) {
    m_filter = filter;
    return reset();
}
