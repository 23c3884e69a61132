// Component names as MEL writes them: "pCube1.vtx[3]", "pCube1.vtx[0:5]", "pCube1.vtx[*]"
// (vertices), "pCube1.e[4]" (edges) and "pCube1.f[2]" (polygons), on a mesh shape or on the transform above it.
// Selection lists resolve such names to the shape's path with a component, and print
// component items back in the same form.
#pragma once

#include "dag/Hierarchy.h"

#include <maya/MSelectionList.h>

#include <string>
#include <vector>

namespace kthost {

/// The path to the mesh shape a path stands for: the shape itself, or the only visible
/// mesh shape below a transform (the first when there are several); false when none.
bool meshShapeChain(const DagChain& chain, DagChain& shapeChain);

/// A bound of a component index range: up to nine digits.
bool parseComponentBound(const std::string& text, int& out);

/// "vtx[0:2]", "vtx[5]": the ranges of a component, each written the way MEL reads it.
std::vector<std::string> componentRanges(MFn::Type type, const std::vector<int>& indices);

/// The names of a component item ("pCube1.vtx[0:2]", one per range); empty for items
/// without a component.
std::vector<std::string> componentItemNames(const MSelectionList::Item& item);

/// "pCube1.vtx[0:2]" as one name per element: "pCube1.vtx[0]", "pCube1.vtx[1]", …; other
/// names as they are.
std::vector<std::string> flattenedComponentName(const std::string& name);

/// Adds what a component name means; false (nothing added) when the text is no component
/// name, names no mesh, or an index is outside the mesh.
bool addComponentByName(MSelectionList& list, const std::string& text);

/// Chains the component rules in front of the DAG layer's selection hooks (idempotent).
void installComponentSelection();

}  // namespace kthost
