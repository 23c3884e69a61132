// The edges of a mesh, numbered as they first appear going round the polygons in order,
// each with the polygons on either side.
#pragma once

#include "geometry/MeshData.h"

#include <maya/MFn.h>

#include <vector>

namespace kthost {

struct MeshEdge {
    int a, b;              // its vertices, as first met
    int faces[2] = {-1, -1};  // the polygons on it (-1: none); more than two count as two
};

std::vector<MeshEdge> meshEdges(const MeshTopology& topology);

/// How many vertices, edges or faces (by component type) the mesh has; 0 for other types.
int meshElementCount(const MeshData& mesh, MFn::Type type);

}  // namespace kthost
