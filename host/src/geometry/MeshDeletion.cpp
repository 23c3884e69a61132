/*
 * Rebuilds a mesh without the named faces, edges and vertices, and maps old elements to new ones.
 * meshWithout copies the polygons into corner lists, joins faces across deleted edges, decides
 * which vertices go, trims the remaining faces, and only then renumbers vertices and UVs for the
 * result. Until that step vertex and UV indices are the old ones, and a face lost to joining stays
 * as an empty list so that face numbers hold. edgeMap works from the finished result, while the
 * two finders look at the mesh as given.
 */
#include "geometry/MeshDeletion.h"

#include "geometry/ComponentNames.h"
#include "geometry/MeshEdges.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace kthost {

namespace {

// A face-vertex with its UV, kept together so that joining and trimming faces cannot separate
// them; uv is -1 when none is assigned.
struct Corner {
    int vertex, uv;
};
using Polygon = std::vector<Corner>;

std::vector<char> marks(const std::vector<int>& indices, size_t count) {
    std::vector<char> out(count, 0);
    for (int i : indices)
        if (i >= 0 && static_cast<size_t>(i) < count) out[static_cast<size_t>(i)] = 1;
    return out;
}

// New indices for the kept entries, in their old order; -1 for the others.
std::vector<int> compacted(const std::vector<char>& kept) {
    // Kept {1, 0, 1} gives {0, -1, 1}.
    std::vector<int> map(kept.size(), -1);
    int next = 0;
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i]) map[i] = next++;
    return map;
}

std::vector<Polygon> polygonsOf(const MeshTopology& t) {
    std::vector<Polygon> out(static_cast<size_t>(t.polygonCount()));
    for (int f = 0; f < t.polygonCount(); ++f)
        for (int c = t.begin(f); c < t.end(f); ++c)
            out[static_cast<size_t>(f)].push_back({t.connects[c], t.uvIds.empty() ? -1 : t.uvIds[c]});
    return out;
}

// Returns the lowest face of the group, since mergeAcross hangs the higher root under the lower.
// Each step also points a face at its grandparent, which shortens later searches.
int findRoot(std::vector<int>& parent, int f) {
    while (parent[static_cast<size_t>(f)] != f) f = parent[static_cast<size_t>(f)] = parent[static_cast<size_t>(parent[static_cast<size_t>(f)])];
    return f;
}

// The same key for both directions: 7-2 and 2-7 both give 2 in the high half and 7 in the low.
long long edgeKey(int a, int b) {
    return (static_cast<long long>(std::min(a, b)) << 32) | static_cast<unsigned int>(std::max(a, b));
}

// The outline of faces joined into one: their sides, less the deleted edges between them,
// in one loop from the first face's first outer corner. False when the sides make no single
// loop, or two of the faces share an edge that stays.
bool outline(const std::vector<Polygon>& polygons, const std::vector<int>& group,
             const std::unordered_set<long long>& deleted, Polygon& loop) {
    struct Side {
        Corner from;
        int to;
    };
    std::vector<Side> sides;
    // Counts sides by direction. Neighbouring faces wound alike cross a common edge in opposite
    // directions, so a side whose reverse is present lies inside the group.
    std::unordered_map<long long, int> directed;
    auto key = [](int a, int b) { return (static_cast<long long>(a) << 32) | static_cast<unsigned int>(b); };
    for (int f : group) {
        const Polygon& p = polygons[static_cast<size_t>(f)];
        for (size_t k = 0; k < p.size(); ++k) directed[key(p[k].vertex, p[(k + 1) % p.size()].vertex)]++;
    }
    for (int f : group) {
        const Polygon& p = polygons[static_cast<size_t>(f)];
        for (size_t k = 0; k < p.size(); ++k) {
            const int to = p[(k + 1) % p.size()].vertex;
            // Quads 0 1 2 3 and 1 4 5 2 meet at 1-2, so both sides on it are dropped and six
            // remain.
            if (!directed.count(key(to, p[k].vertex))) sides.push_back({p[k], to});
            else if (!deleted.count(edgeKey(to, p[k].vertex))) return false;
        }
    }
    // An outline leaves each vertex once. Two sides leaving one vertex can mean that the faces
    // touch at a point, or are wound against each other along an edge.
    std::unordered_map<int, size_t> leaving;
    for (size_t s = 0; s < sides.size(); ++s)
        if (!leaving.emplace(sides[s].from.vertex, s).second) return false;
    if (sides.size() < 3) return false;
    loop.clear();
    // Follows each side to the one leaving its end: the two quads give 0 1 4 5 2 3. Coming back to
    // side 0 early means that there is a second loop, such as a hole, which the final size
    // comparison catches. Each corner brings the UV of the face whose side leaves it.
    for (size_t s = 0; loop.size() < sides.size();) {
        loop.push_back(sides[s].from);
        auto next = leaving.find(sides[s].to);
        if (next == leaving.end()) return false;
        s = next->second;
        if (s == 0) break;
    }
    return loop.size() == sides.size();
}

// Joins the faces on either side of each named edge; the joined face takes the place of the
// first of them and the others are emptied. The ends of the edges are returned in `ends`.
void mergeAcross(std::vector<Polygon>& polygons, const std::vector<MeshEdge>& edges, const std::vector<int>& doomed,
                 std::vector<int>& ends, std::string& unmerged) {
    std::vector<int> parent(polygons.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::unordered_set<long long> deleted;
    for (int e : doomed) {
        if (e < 0 || static_cast<size_t>(e) >= edges.size()) continue;
        const MeshEdge& edge = edges[static_cast<size_t>(e)];
        if (edge.faces[1] < 0) continue;
        deleted.insert(edgeKey(edge.a, edge.b));
        ends.push_back(edge.a);
        ends.push_back(edge.b);
        const int a = findRoot(parent, edge.faces[0]), b = findRoot(parent, edge.faces[1]);
        parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
    }
    std::vector<std::vector<int>> groups(polygons.size());
    for (size_t f = 0; f < polygons.size(); ++f) groups[static_cast<size_t>(findRoot(parent, static_cast<int>(f)))].push_back(static_cast<int>(f));
    for (size_t root = 0; root < groups.size(); ++root) {
        const std::vector<int>& group = groups[root];
        if (group.size() < 2) continue;
        Polygon loop;
        if (!outline(polygons, group, deleted, loop)) {
            unmerged = "the faces around the edges would not make one polygon";
            continue;
        }
        for (int f : group) polygons[static_cast<size_t>(f)].clear();
        polygons[root] = std::move(loop);
    }
}

// How many vertices each vertex is joined to by edges of the polygons.
std::vector<int> valences(const std::vector<Polygon>& polygons, int vertexCount) {
    // Each corner lists its two neighbours, and faces sharing an edge list the same one twice, so
    // only distinct entries count: inside a grid of quads, eight entries make four. Emptied
    // polygons add nothing.
    std::vector<std::vector<int>> around(static_cast<size_t>(vertexCount));
    for (const Polygon& p : polygons)
        for (size_t k = 0; k < p.size(); ++k) {
            auto& list = around[static_cast<size_t>(p[k].vertex)];
            list.push_back(p[(k + 1) % p.size()].vertex);
            list.push_back(p[(k + p.size() - 1) % p.size()].vertex);
        }
    std::vector<int> out;
    for (auto& list : around) {
        std::sort(list.begin(), list.end());
        out.push_back(static_cast<int>(std::unique(list.begin(), list.end()) - list.begin()));
    }
    return out;
}

}  // namespace

MeshWithout meshWithout(const MeshData& mesh, const MeshComponentsToDelete& doomed) {
    const MeshTopology& t = mesh.topology();
    const int vertexCount = mesh.vertexCount();
    std::vector<Polygon> polygons = polygonsOf(t);
    MeshWithout out;

    std::vector<int> ends;
    if (!doomed.edges.empty()) mergeAcross(polygons, meshEdges(t), doomed.edges, ends, out.unmerged);
    std::vector<char> vertexGoes = marks(doomed.vertices, static_cast<size_t>(vertexCount));
    if (!ends.empty()) {
        // Valences are taken after joining, as it is the loss of edges that leaves an end on two.
        // If the two quads above are the whole mesh, 1 is left with 0 and 4, and 2 with 5 and 3,
        // so both go and the face becomes 0 4 5 3.
        const std::vector<int> valence = valences(polygons, vertexCount);
        for (int v : ends)
            if (valence[static_cast<size_t>(v)] == 2) vertexGoes[static_cast<size_t>(v)] = 1;
    }
    const std::vector<char> faceGoes = marks(doomed.faces, polygons.size());

    // The corners each remaining face keeps, and which vertices and UVs they still use.
    std::vector<int> counts, connects, uvIds;
    out.faceMap.assign(polygons.size(), -1);
    std::vector<char> vertexUsed(static_cast<size_t>(vertexCount), 0), wasUsed = vertexUsed;
    std::vector<char> uvUsed(t.u.size(), 0);
    for (int c : t.connects) wasUsed[static_cast<size_t>(c)] = 1;
    for (size_t f = 0; f < polygons.size(); ++f) {
        if (faceGoes[f]) continue;
        Polygon kept;
        for (const Corner& c : polygons[f])
            if (!vertexGoes[static_cast<size_t>(c.vertex)]) kept.push_back(c);
        // Also skips the lists emptied by joining; their faceMap entry stays -1.
        if (kept.size() < 3) continue;
        out.faceMap[f] = static_cast<int>(counts.size());
        counts.push_back(static_cast<int>(kept.size()));
        for (const Corner& c : kept) {
            vertexUsed[static_cast<size_t>(c.vertex)] = 1;
            if (c.uv >= 0) uvUsed[static_cast<size_t>(c.uv)] = 1;
            connects.push_back(c.vertex);
            uvIds.push_back(c.uv);
        }
    }
    // A vertex no face used before stays unless named.
    for (int v = 0; v < vertexCount; ++v)
        if (!wasUsed[static_cast<size_t>(v)] && !vertexGoes[static_cast<size_t>(v)]) vertexUsed[static_cast<size_t>(v)] = 1;

    out.vertexMap = compacted(vertexUsed);
    std::vector<MPoint> points;
    for (int v = 0; v < vertexCount; ++v)
        if (vertexUsed[static_cast<size_t>(v)]) points.push_back(mesh.points()[static_cast<size_t>(v)]);
    for (int& c : connects) c = out.vertexMap[static_cast<size_t>(c)];

    out.mesh = std::make_shared<MeshData>();
    out.mesh->setMatrix(mesh.matrix());
    // The order matters: assign starts a topology without UVs, setUVs then has no old ids to check
    // against, and assignUVs checks its ids against the set just given. counts is copied here
    // because assignUVs needs it again.
    out.mesh->assign(std::move(points), counts, std::move(connects));
    if (!t.u.empty()) {
        const std::vector<int> uvMap = compacted(uvUsed);
        std::vector<float> u, v;
        for (size_t k = 0; k < uvUsed.size(); ++k)
            if (uvUsed[k]) u.push_back(t.u[k]), v.push_back(t.v[k]);
        out.mesh->setUVs(std::move(u), std::move(v));
        if (!t.uvIds.empty()) {
            for (int& id : uvIds) id = id >= 0 ? uvMap[static_cast<size_t>(id)] : -1;
            out.mesh->assignUVs(counts, uvIds);
        }
    }
    return out;
}

std::vector<int> edgeMap(const MeshData& before, const MeshWithout& after) {
    std::unordered_map<long long, int> kept;
    const std::vector<MeshEdge> now = meshEdges(after.mesh->topology());
    for (size_t e = 0; e < now.size(); ++e) kept.emplace(edgeKey(now[e].a, now[e].b), static_cast<int>(e));
    std::vector<int> map;
    for (const MeshEdge& e : meshEdges(before.topology())) {
        // Old ends are translated to new vertices and the pair looked up among the new edges, so
        // after must have been made from before. An edge created by removing a vertex, such as 0-4
        // above, has no old edge mapped to it.
        const int a = after.vertexMap[static_cast<size_t>(e.a)], b = after.vertexMap[static_cast<size_t>(e.b)];
        const auto found = a < 0 || b < 0 ? kept.end() : kept.find(edgeKey(a, b));
        map.push_back(found == kept.end() ? -1 : found->second);
    }
    return map;
}

// Also passes over loose vertices, with no neighbours, and indices outside the mesh. The valences
// are those of the mesh before any deletion.
int firstUnwingedVertex(const MeshData& mesh, const std::vector<int>& vertices) {
    const std::vector<int> valence = valences(polygonsOf(mesh.topology()), mesh.vertexCount());
    for (int v : vertices)
        if (v >= 0 && v < mesh.vertexCount() && valence[static_cast<size_t>(v)] != 2 && valence[static_cast<size_t>(v)] != 0)
            return v;
    return -1;
}

int firstBorderEdge(const MeshData& mesh, const std::vector<int>& edges) {
    const std::vector<MeshEdge> all = meshEdges(mesh.topology());
    for (int e : edges)
        if (e >= 0 && static_cast<size_t>(e) < all.size() && all[static_cast<size_t>(e)].faces[1] < 0) return e;
    return -1;
}

// For vtx[0:4] the tag is vtx and the range 0:4. Indices are appended only once the whole entry is
// parsed, so a false return leaves out untouched.
bool addComponentEntry(const std::string& entry, const MeshData& mesh, MeshComponentsToDelete& out) {
    const size_t open = entry.find('[');
    if (open == std::string::npos || entry.back() != ']') return false;
    const std::string tag = entry.substr(0, open);
    std::vector<int>* into = tag == "f" ? &out.faces : tag == "e" ? &out.edges : tag == "vtx" ? &out.vertices : nullptr;
    if (!into) return false;
    const std::string range = entry.substr(open + 1, entry.size() - open - 2);
    const int count = meshElementCount(mesh, tag == "f"   ? MFn::kMeshPolygonComponent
                                             : tag == "e" ? MFn::kMeshEdgeComponent
                                                          : MFn::kMeshVertComponent);
    int first = 0, last = count - 1;
    if (range != "*") {
        const size_t colon = range.find(':');
        if (!parseComponentBound(range.substr(0, colon), first)) return false;
        last = first;
        if (colon != std::string::npos && !parseComponentBound(range.substr(colon + 1), last)) return false;
    }
    // The end is cut to the mesh: f[3:99] with six faces adds 3, 4 and 5. A start past the end
    // adds nothing and still succeeds.
    for (int i = first; i <= std::min(last, count - 1); ++i) into->push_back(i);
    return true;
}

}  // namespace kthost
