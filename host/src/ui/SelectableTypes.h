// Which kinds of objects and components interactive picks may select (selectType): every
// kind but mesh edges and faces at the start; picking, the select tool and MSelectInfo consult it. GL-free.
#pragma once

#include <maya/MSelectionMask.h>

#include <string>
#include <vector>

namespace kthost {

class Node;

/// The selection types picks may select now.
MSelectionMask selectableTypes();
bool isSelectable(MSelectionMask::SelectionType type);
void setSelectable(MSelectionMask::SelectionType type, bool on);
/// The start state again (a new session's).
void resetSelectableTypes();

/// The selection types one selectType flag stands for (short or long name, without the
/// dash); empty for a flag it does not know.
std::vector<MSelectionMask::SelectionType> selectTypeFlag(const std::string& flag);
/// Every flag selectType takes, as {short, long} names.
const std::vector<std::pair<const char*, const char*>>& selectTypeFlags();

/// The selection type a drawn shape is picked as (meshes, locators, cameras, joints);
/// kSelectObjectsMask for the others.
MSelectionMask::SelectionType objectSelectionType(const Node& shape);

}  // namespace kthost
