// The boxes of DAG objects: a shape's own geometry, measured by the layer that owns its type
// (the geometry layer measures meshes), and the box of everything below a transform.
#pragma once

#include "dag/Hierarchy.h"

#include <maya/MBoundingBox.h>
#include <maya/MMatrix.h>

#include <functional>

namespace kthost {

/// Fills `box` with the exact box of a shape's points, each taken through `toSpace`;
/// false when the shape is not of the function's types.
using ShapeBoundsFunction = std::function<bool(Node& shape, const MMatrix& toSpace, MBoundingBox& box)>;
void addShapeBounds(ShapeBoundsFunction measure);

/// A shape's own box (locators, plug-in locators, measured shapes), or a transform's
/// children's boxes in the transform's space. Intermediate objects take no part, and
/// hidden ones (visibility off) only when `includeHidden`.
MBoundingBox objectBox(Node& node, bool includeHidden = true);

/// The exact world box of the geometry at and below a path: every measured shape's
/// points through its world matrix, other shapes' boxes through theirs.
MBoundingBox exactWorldBox(const DagChain& path);

}  // namespace kthost
