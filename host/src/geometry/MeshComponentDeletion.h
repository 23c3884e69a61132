// Deleting the named faces, edges and vertices of a mesh shape, as an undoable edit: a shape with
// construction history gets a deleteComponent node just upstream of its inMesh, so that
// upstream edits still flow; a shape without history has its own geometry replaced. Its
// tweaks follow the vertices they belong to, and sets go on naming the same elements.
#pragma once

#include "geometry/ComponentMovers.h"
#include "geometry/GeometryEdit.h"

#include <string>

namespace kthost {

/// False with `why` set, changing nothing, when a component is no face, edge or vertex,
/// names an element the mesh lacks, is a vertex that is not on exactly two edges or an edge
/// on the border, when the faces around the edges would not make one polygon, or when
/// nothing of the mesh would be left.
bool deleteMeshComponents(GeometryEdit& edit, const ShapeComponents& target, std::string& why);

}  // namespace kthost
