// Walks a selection list item by item, optionally only the items whose node has a given
// function set (MFn type).
#pragma once

#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MStringArray.h>

class OPENMAYA_EXPORT MItSelectionList {
  public:
    enum selItemType { kUnknownItem = -1, kDagSelectionItem, kAnimSelectionItem, kDNselectionItem, kPlugSelectionItem };

    MItSelectionList(const MSelectionList& list, MFn::Type filter = MFn::kInvalid,
                     MStatus* status = nullptr);
    bool isDone(MStatus* status = nullptr) const;
    MStatus next();
    MStatus reset();
    MStatus getDependNode(MObject& node) const;
    MStatus getDagPath(MDagPath& path, MObject& component) const;
    MStatus getDagPath(MDagPath& path) const;
    MStatus getPlug(MPlug& plug) const;
    MStatus getStrings(MStringArray& strings) const;
    selItemType itemType(MStatus* status = nullptr) const;
    bool hasComponents(MStatus* status = nullptr) const;
    MStatus setFilter(MFn::Type filter);

  private:
    void skipFiltered();
    MSelectionList m_list;
    MFn::Type m_filter;
    unsigned int m_index = 0;
};
