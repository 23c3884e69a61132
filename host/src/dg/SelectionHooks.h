// Where the DAG and geometry layers extend selection lists: DAG paths, components and the
// names they print as. Unset hooks mean the graph has no DAG yet.
#pragma once

#include <maya/MSelectionList.h>

#include <functional>
#include <string>
#include <vector>

namespace kthost {

class Node;

struct SelectionHooks {
    /// Adds what a name means to a higher layer; false leaves it to the graph.
    std::function<bool(MSelectionList&, const std::string&)> addByName;
    std::function<MStatus(MSelectionList&, const MDagPath&, const MObject&, bool)> addDagPath;
    std::function<MStatus(const MSelectionList::Item&, MDagPath&, MObject&)> getDagPath;
    std::function<std::string(const MSelectionList::Item&)> itemName;
    /// The item's name with full DAG paths (ls -l); unset: itemName.
    std::function<std::string(const MSelectionList::Item&)> itemFullName;
    /// The members a set node stands for when it is selected (select without -ne); false
    /// for a node that is no set.
    std::function<bool(const MObject& node, MSelectionList& members)> setMembers;
    /// Two components of one kind combined as a merge of selection lists does: the union, the
    /// elements in one but not both, or the first less the second; null when no element is
    /// left. False when they are not of one kind (or unset: no components).
    std::function<bool(const MObject&, const MObject&, MSelectionList::MergeStrategy, MObject&)> combineComponents;
    /// How many elements a component object holds (getAttr -size); unset: no components.
    std::function<int(const MObject&)> componentSize;
    /// The shapes directly below a transform, for "transform.attr" naming a plug only its
    /// shape has; unset or empty: none.
    std::function<std::vector<Node*>(Node&)> shapesBelow;
};

SelectionHooks& selectionHooks();

/// '*' and '?' wildcard match of a whole name.
bool wildcardMatch(const std::string& pattern, const std::string& text);

}  // namespace kthost
