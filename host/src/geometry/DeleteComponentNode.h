// The "deleteComponent" node: the step of a mesh's construction history that deleting
// components adds. Its outputGeometry is inputGeometry without the faces, edges and vertices
// its deleteComponents list names ("f[0:3]", "e[2]", "vtx[7]"), so edits upstream still
// flow through.
#pragma once

#include <maya/MObject.h>

namespace kthost {

inline constexpr const char* kDeleteComponentTypeName = "deleteComponent";

struct DeleteComponentAttributes {
    static MObject inputGeometry, outputGeometry, deleteComponents;
};

/// Registers the "deleteComponent" type (idempotent).
void registerDeleteComponentType();

}  // namespace kthost
