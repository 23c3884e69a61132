// The active selection list and the hook run after it changes (selection-changed messages).
#pragma once

#include <maya/MSelectionList.h>

#include <functional>

namespace kthost {

MSelectionList& activeSelection();
std::function<void()>& activeSelectionChanged();

}  // namespace kthost
