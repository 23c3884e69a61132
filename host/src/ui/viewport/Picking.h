// Picking through GL_SELECT as the package's select tool does: meshes and locators by their
// drawing, in one pass with a name per object; the vertices, edges and faces of hilited
// meshes that selectType allows, a pass per kind; surface shapes through their UI class's
// select (components on hilited shapes). A click keeps the closest hit, a marquee every
// one. Main thread only.
#pragma once

#include <maya/MSelectionList.h>

#include <string>

namespace kthost {

struct Panel;
struct PickRegion;

/// What the region of the panel picks; false with `error` when the panel cannot draw.
bool pickInPanel(Panel& panel, const PickRegion& region, bool single, MSelectionList& picked,
                 std::string& error);

/// Puts a pick into the active selection as the select tool does: replace (nothing picked
/// clears), shift toggles, ctrl deselects, ctrl and shift add. A change of the selection goes
/// on the undo queue.
void applyPick(const MSelectionList& picked, bool shift, bool ctrl);

}  // namespace kthost
