// Taking faces and vertices out of a mesh: what deleting mesh components leaves. Faces go
// with the vertices no remaining face uses; a vertex goes out of the faces around it, and a
// face left with fewer than three corners goes too. UVs no remaining face uses are dropped;
// everything kept stays in its order.
#pragma once

#include "geometry/MeshData.h"

#include <memory>
#include <string>
#include <vector>

namespace kthost {

/// What to take out of a mesh; indices past the mesh's counts are ignored.
struct MeshComponentsToDelete {
    std::vector<int> faces;
    std::vector<int> vertices;
};

struct MeshWithout {
    std::shared_ptr<MeshData> mesh;
    std::vector<int> vertexMap;  // new index of every old vertex, -1 when it went
};

/// The mesh without the components.
MeshWithout meshWithout(const MeshData& mesh, const MeshComponentsToDelete& doomed);

/// The first of `vertices` that is not "winged" (joined to exactly two others by edges),
/// which deleting a vertex needs; -1 when every one is.
int firstUnwingedVertex(const MeshData& mesh, const std::vector<int>& vertices);

/// The components a component-list entry names ("f[3]", "vtx[0:4]", "f[*]"), added to
/// `out`; false for an entry of any other form.
bool addComponentEntry(const std::string& entry, int faceCount, int vertexCount, MeshComponentsToDelete& out);
/// The entry naming elements `first` … `last` of a kind ("f" or "vtx").
std::string componentEntry(const char* tag, int first, int last);

}  // namespace kthost
