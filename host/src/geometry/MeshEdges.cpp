/*
 * Derives the edge list from the polygons, numbering each edge when a walk over the polygons first
 * meets it, so edge indices depend on polygon and corner order and can change with the topology.
 */
#include "geometry/MeshEdges.h"

#include <algorithm>
#include <unordered_map>

namespace kthost {

std::vector<MeshEdge> meshEdges(const MeshTopology& t) {
    std::vector<MeshEdge> out;
    std::unordered_map<long long, int> index;
    for (int f = 0; f < t.polygonCount(); ++f)
        for (int i = t.begin(f); i < t.end(f); ++i) {
            const int a = t.connects[i], b = t.connects[i + 1 < t.end(f) ? i + 1 : t.begin(f)];
            const long long key = (static_cast<long long>(std::min(a, b)) << 32) | static_cast<unsigned int>(std::max(a, b));
            auto [it, added] = index.emplace(key, static_cast<int>(out.size()));
            if (added) out.push_back({a, b});
            MeshEdge& e = out[static_cast<size_t>(it->second)];
            // Holds the first two different faces on the edge: one passing it twice counts once, a
            // third is not recorded, and a border edge keeps faces[1] negative.
            if (e.faces[0] < 0) e.faces[0] = f;
            else if (e.faces[1] < 0 && e.faces[0] != f) e.faces[1] = f;
        }
    return out;
}

int meshElementCount(const MeshData& mesh, MFn::Type type) {
    switch (type) {
        case MFn::kMeshVertComponent: return mesh.vertexCount();
        case MFn::kMeshEdgeComponent: return static_cast<int>(meshEdges(mesh.topology()).size());
        case MFn::kMeshPolygonComponent: return mesh.polygonCount();
        default: return 0;
    }
}

}  // namespace kthost
