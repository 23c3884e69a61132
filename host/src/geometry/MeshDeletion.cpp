#include "geometry/MeshDeletion.h"

#include <algorithm>
#include <cctype>

namespace kthost {

namespace {

std::vector<char> marks(const std::vector<int>& indices, int count) {
    std::vector<char> out(static_cast<size_t>(count), 0);
    for (int i : indices)
        if (i >= 0 && i < count) out[static_cast<size_t>(i)] = 1;
    return out;
}

// New indices for the kept entries, in their old order; -1 for the others.
std::vector<int> compacted(const std::vector<char>& kept) {
    std::vector<int> map(kept.size(), -1);
    int next = 0;
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i]) map[i] = next++;
    return map;
}

bool parseNumber(const std::string& text, int& out) {
    if (text.empty() || text.size() > 9) return false;
    out = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

}  // namespace

MeshWithout meshWithout(const MeshData& mesh, const MeshComponentsToDelete& doomed) {
    const MeshTopology& t = mesh.topology();
    const int vertexCount = mesh.vertexCount();
    const std::vector<char> faceGoes = marks(doomed.faces, t.polygonCount());
    const std::vector<char> vertexGoes = marks(doomed.vertices, vertexCount);
    const bool hasUVs = !t.uvIds.empty();

    // The corners each remaining face keeps, and which vertices and UVs they still use.
    std::vector<int> counts, corners;
    std::vector<char> vertexUsed(static_cast<size_t>(vertexCount), 0), wasUsed = vertexUsed;
    std::vector<char> uvUsed(t.u.size(), 0);
    for (int f = 0; f < t.polygonCount(); ++f) {
        for (int c = t.begin(f); c < t.end(f); ++c) wasUsed[static_cast<size_t>(t.connects[c])] = 1;
        if (faceGoes[static_cast<size_t>(f)]) continue;
        const size_t start = corners.size();
        for (int c = t.begin(f); c < t.end(f); ++c)
            if (!vertexGoes[static_cast<size_t>(t.connects[c])]) corners.push_back(c);
        if (corners.size() - start < 3) {
            corners.resize(start);
            continue;
        }
        counts.push_back(static_cast<int>(corners.size() - start));
        for (size_t k = start; k < corners.size(); ++k) {
            vertexUsed[static_cast<size_t>(t.connects[corners[k]])] = 1;
            if (hasUVs && t.uvIds[corners[k]] >= 0) uvUsed[static_cast<size_t>(t.uvIds[corners[k]])] = 1;
        }
    }
    // A vertex no face used before stays unless named.
    for (int v = 0; v < vertexCount; ++v)
        if (!wasUsed[static_cast<size_t>(v)] && !vertexGoes[static_cast<size_t>(v)]) vertexUsed[static_cast<size_t>(v)] = 1;

    MeshWithout out;
    out.vertexMap = compacted(vertexUsed);
    std::vector<MPoint> points;
    for (int v = 0; v < vertexCount; ++v)
        if (vertexUsed[static_cast<size_t>(v)]) points.push_back(mesh.points()[static_cast<size_t>(v)]);
    std::vector<int> connects;
    connects.reserve(corners.size());
    for (int c : corners) connects.push_back(out.vertexMap[static_cast<size_t>(t.connects[c])]);

    out.mesh = std::make_shared<MeshData>();
    out.mesh->setMatrix(mesh.matrix());
    out.mesh->assign(std::move(points), counts, std::move(connects));
    if (!t.u.empty()) {
        const std::vector<int> uvMap = compacted(uvUsed);
        std::vector<float> u, v;
        for (size_t k = 0; k < uvUsed.size(); ++k)
            if (uvUsed[k]) u.push_back(t.u[k]), v.push_back(t.v[k]);
        out.mesh->setUVs(std::move(u), std::move(v));
        if (hasUVs) {
            std::vector<int> ids;
            ids.reserve(corners.size());
            for (int c : corners) ids.push_back(t.uvIds[c] >= 0 ? uvMap[static_cast<size_t>(t.uvIds[c])] : -1);
            out.mesh->assignUVs(counts, ids);
        }
    }
    return out;
}

int firstUnwingedVertex(const MeshData& mesh, const std::vector<int>& vertices) {
    const MeshTopology& t = mesh.topology();
    std::vector<std::vector<int>> neighbours(vertices.size());
    std::vector<int> slotOf(static_cast<size_t>(mesh.vertexCount()), -1);
    for (size_t k = 0; k < vertices.size(); ++k)
        if (vertices[k] >= 0 && vertices[k] < mesh.vertexCount()) slotOf[static_cast<size_t>(vertices[k])] = static_cast<int>(k);
    for (int f = 0; f < t.polygonCount(); ++f) {
        const int n = t.end(f) - t.begin(f);
        for (int c = 0; c < n; ++c) {
            const int slot = slotOf[static_cast<size_t>(t.connects[t.begin(f) + c])];
            if (slot < 0) continue;
            for (int step : {n - 1, 1}) neighbours[static_cast<size_t>(slot)].push_back(t.connects[t.begin(f) + (c + step) % n]);
        }
    }
    for (size_t k = 0; k < vertices.size(); ++k) {
        std::vector<int>& around = neighbours[k];
        std::sort(around.begin(), around.end());
        const auto distinct = std::unique(around.begin(), around.end()) - around.begin();
        if (distinct != 2 && distinct != 0) return vertices[k];
    }
    return -1;
}

bool addComponentEntry(const std::string& entry, int faceCount, int vertexCount, MeshComponentsToDelete& out) {
    const size_t open = entry.find('[');
    if (open == std::string::npos || entry.back() != ']') return false;
    const std::string tag = entry.substr(0, open);
    if (tag != "f" && tag != "vtx") return false;
    const std::string range = entry.substr(open + 1, entry.size() - open - 2);
    const int count = tag == "f" ? faceCount : vertexCount;
    int first = 0, last = count - 1;
    if (range != "*") {
        const size_t colon = range.find(':');
        if (!parseNumber(range.substr(0, colon), first)) return false;
        last = first;
        if (colon != std::string::npos && !parseNumber(range.substr(colon + 1), last)) return false;
    }
    std::vector<int>& into = tag == "f" ? out.faces : out.vertices;
    for (int i = first; i <= std::min(last, count - 1); ++i) into.push_back(i);
    return true;
}

std::string componentEntry(const char* tag, int first, int last) {
    std::string out = std::string(tag) + "[" + std::to_string(first);
    if (last != first) out += ":" + std::to_string(last);
    return out + "]";
}

}  // namespace kthost
