// The active selection list, the hilite list, the selection mode and the hook run after the
// active list changes (selection-changed messages).
#pragma once

#include <maya/MSelectionList.h>

#include <functional>

namespace kthost {

MSelectionList& activeSelection();
/// The hilite list (live nodes only when read through MGlobal).
MSelectionList& hiliteSelection();
std::function<void()>& activeSelectionChanged();

}  // namespace kthost
