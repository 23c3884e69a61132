// The geometry layer: meshes and their primitives, components and the geometry iterators,
// the deformer bases and their insertion, sets, and the MEL commands that work on them.
#pragma once

namespace kthost {

/// Registers the layer's node types, commands and selection hooks; needs the DAG layer.
void registerGeometryLayer();

}  // namespace kthost
