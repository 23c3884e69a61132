// The selection half of MGlobal: the active selection list lives with the graph.
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include "dg/ActiveSelection.h"
#include "foundation/Object.h"

namespace kthost {

MSelectionList& activeSelection() {
    static MSelectionList list;
    return list;
}

MSelectionList& hiliteSelection() {
    static MSelectionList list;
    return list;
}

std::function<void()>& activeSelectionChanged() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace kthost

using namespace kthost;

namespace {

void changed() {
    if (activeSelectionChanged()) activeSelectionChanged()();
}

}  // namespace

namespace {

MSelectionList liveItems(const MSelectionList& list) {
    MSelectionList live;
    for (const auto& item : list.items())
        if (!item.node.isNull() && item.node.impl()->alive()) live.append(item, false);
    return live;
}

void adjust(MSelectionList& target, const MSelectionList& list, MGlobal::ListAdjustment adjustment) {
    switch (adjustment) {
        case MGlobal::kReplaceList: target = list; break;
        case MGlobal::kXORWithList: target.merge(list, MSelectionList::kXORWithList); break;
        case MGlobal::kAddToList: target.merge(list, MSelectionList::kMergeNormal); break;
        case MGlobal::kRemoveFromList: target.merge(list, MSelectionList::kRemoveFromList); break;
        case MGlobal::kAddToHeadOfList: {
            MSelectionList combined = list;
            combined.merge(target);
            target = combined;
            break;
        }
    }
}

MGlobal::MSelectionMode& mode() {
    static MGlobal::MSelectionMode m = MGlobal::kSelectObjectMode;
    return m;
}

}  // namespace

MStatus MGlobal::getHiliteList(MSelectionList& list) {
    hiliteSelection() = liveItems(hiliteSelection());
    list = hiliteSelection();
    return MS::kSuccess;
}

MStatus MGlobal::setHiliteList(const MSelectionList& list, ListAdjustment adjustment) {
    adjust(hiliteSelection(), list, adjustment);
    return MS::kSuccess;
}

MGlobal::MSelectionMode MGlobal::selectionMode(MStatus* status) {
    if (status) *status = MS::kSuccess;
    return mode();
}

// Into component mode the selected objects become hilited (their components pickable);
// back in object mode the hilited objects are selected again.
MStatus MGlobal::setSelectionMode(MSelectionMode next) {
    if (next < kSelectObjectMode || next > kSelectTemplateMode) return MS::kInvalidParameter;
    if (next == mode()) return MS::kSuccess;
    const MSelectionMode previous = mode();
    mode() = next;
    if (next == kSelectComponentMode) {
        MSelectionList objects, active;
        getActiveSelectionList(active);
        for (const auto& item : active.items())
            if (item.component.isNull() && item.plug.isNull()) objects.append(item, true);
        setHiliteList(objects, kAddToList);
        return setActiveSelectionList(MSelectionList());
    }
    if (previous == kSelectComponentMode) {
        MSelectionList hilited;
        getHiliteList(hilited);
        hiliteSelection().clear();
        return setActiveSelectionList(hilited);
    }
    return MS::kSuccess;
}

MStatus MGlobal::getActiveSelectionList(MSelectionList& list, bool) {
    // Deleted nodes drop out of the selection.
    activeSelection() = liveItems(activeSelection());
    list = activeSelection();
    return MS::kSuccess;
}

MStatus MGlobal::setActiveSelectionList(const MSelectionList& list, ListAdjustment adjustment) {
    adjust(activeSelection(), list, adjustment);
    changed();
    return MS::kSuccess;
}

MStatus MGlobal::selectByName(const MString& name, ListAdjustment adjustment) {
    MSelectionList list;
    MStatus status = list.add(name);
    if (!status) return status;
    return setActiveSelectionList(list, adjustment);
}

MStatus MGlobal::getSelectionListByName(const MString& name, MSelectionList& list) {
    list.clear();
    return list.add(name);
}

MStatus MGlobal::clearSelectionList() { return setActiveSelectionList(MSelectionList()); }
