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

MStatus MGlobal::getActiveSelectionList(MSelectionList& list, bool) {
    // Deleted nodes drop out of the selection.
    MSelectionList live;
    for (const auto& item : activeSelection().items())
        if (!item.node.isNull() && item.node.impl()->alive()) live.append(item, false);
    activeSelection() = live;
    list = live;
    return MS::kSuccess;
}

MStatus MGlobal::setActiveSelectionList(const MSelectionList& list, ListAdjustment adjustment) {
    MSelectionList& active = activeSelection();
    switch (adjustment) {
        case kReplaceList: active = list; break;
        case kXORWithList: active.merge(list, MSelectionList::kXORWithList); break;
        case kAddToList: active.merge(list, MSelectionList::kMergeNormal); break;
        case kRemoveFromList: active.merge(list, MSelectionList::kRemoveFromList); break;
        case kAddToHeadOfList: {
            MSelectionList combined = list;
            combined.merge(active);
            active = combined;
            break;
        }
    }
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
