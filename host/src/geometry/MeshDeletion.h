// Taking faces, edges and vertices out of a mesh: what deleting mesh components leaves.
// Faces go with the vertices no remaining face uses. An edge between two faces goes by
// merging them into one, and an end of it left on only two edges goes too. A vertex goes out
// of the faces around it, and a face left with fewer than three corners goes. UVs no
// remaining face uses are dropped; everything kept stays in its order.
#pragma once

#include "geometry/MeshData.h"

#include <memory>
#include <string>
#include <vector>

namespace kthost {

/// What to take out of a mesh; indices past the mesh's counts are ignored.
struct MeshComponentsToDelete {
    std::vector<int> faces;
    std::vector<int> edges;
    std::vector<int> vertices;
};

struct MeshWithout {
    std::shared_ptr<MeshData> mesh;
    std::vector<int> vertexMap;  // new index of every old vertex, -1 when it went
    std::vector<int> faceMap;    // the same for faces; faces joined into one take the first's place
    /// Set when faces joined by deleted edges do not make one polygon (they would enclose
    /// a hole or touch at a single point); those faces are then left as they were.
    std::string unmerged;
};

/// The mesh without the components.
MeshWithout meshWithout(const MeshData& mesh, const MeshComponentsToDelete& doomed);

/// The new index of every edge of `before` in `after.mesh`, -1 for an edge that went (its
/// ends went, or the faces on either side became one).
std::vector<int> edgeMap(const MeshData& before, const MeshWithout& after);

/// The first of `vertices` that is not "winged" (joined to exactly two others by edges),
/// which deleting a vertex needs; -1 when every one is.
int firstUnwingedVertex(const MeshData& mesh, const std::vector<int>& vertices);
/// The first of `edges` on the border (with one face only), which cannot be deleted; -1
/// when there is none.
int firstBorderEdge(const MeshData& mesh, const std::vector<int>& edges);

/// The components a component-list entry names ("f[3]", "e[2]", "vtx[0:4]", "f[*]"),
/// added to `out`; false for an entry of any other form.
bool addComponentEntry(const std::string& entry, const MeshData& mesh, MeshComponentsToDelete& out);

}  // namespace kthost
