/*
 * Holds a polygon mesh as two shared buffers, points and topology, and answers surface and normal
 * queries from structures built out of them on demand. A topology is not altered in place: assign,
 * setUVs and assignUVs build a new one and swap it in after their checks, so copies sharing the
 * old one are unaffected. New points drop the cache; the queries refill it under its mutex, which
 * is not recursive, so the builders they call must not lock it.
 */
#include "geometry/MeshData.h"

#include <cmath>

namespace kthost {

namespace {

bool finite(const MPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

MStatus refuse(std::string* error, const std::string& why) {
    if (error) *error = why;
    return MS::kInvalidParameter;
}

geometry::Vec3 toVec3(const MPoint& p) {
    return {p.x, p.y, p.z};
}

}  // namespace

namespace {

std::shared_ptr<const MeshTopology> emptyTopology() {
    auto empty = std::make_shared<MeshTopology>();
    empty->offsets = {0};
    return empty;
}

}  // namespace

MeshData::MeshData()
    : m_points(std::make_shared<std::vector<MPoint>>()),
      m_topology(emptyTopology()),
      m_cache(std::make_unique<Cache>()) {}

// Geometry and groups are passed on as pointers, so no point or index list is duplicated. The copy
// starts with an empty cache of its own, since later writes to either side would make a shared one
// wrong.
std::shared_ptr<DataObject> MeshData::clone() const {
    auto copy = std::make_shared<MeshData>();
    copy->m_points = m_points;
    copy->m_topology = m_topology;
    copy->m_matrix = m_matrix;
    copy->m_groups = m_groups;
    return copy;
}

MStatus MeshData::assign(std::vector<MPoint> points, std::vector<int> counts,
                         std::vector<int> connects, std::string* error) {
    // Everything is built and checked on the side; the members are replaced only after the last
    // check, so a failure leaves the mesh as it was. The new topology has no UVs, so a caller sets
    // those afterwards.
    auto topology = std::make_shared<MeshTopology>();
    topology->offsets.reserve(counts.size() + 1);
    topology->offsets.push_back(0);
    long long total = 0;
    for (size_t f = 0; f < counts.size(); ++f) {
        if (counts[f] < 3)
            return refuse(error, "polygon " + std::to_string(f) + " has fewer than three vertices");
        // Counts {4, 3} give offsets {0, 4, 7}. The sum is 64-bit and compared with the number of
        // indices before it is narrowed to int.
        total += counts[f];
        if (total > static_cast<long long>(connects.size()))
            return refuse(error, "the polygon counts need more vertex indices than were given");
        topology->offsets.push_back(static_cast<int>(total));
    }
    if (total != static_cast<long long>(connects.size()))
        return refuse(error, "the polygon counts and vertex indices disagree in length");
    for (int index : connects)
        if (index < 0 || index >= static_cast<int>(points.size()))
            return refuse(error, "vertex index " + std::to_string(index) + " is out of range");
    for (const MPoint& p : points)
        if (!finite(p)) return refuse(error, "a vertex position is not a finite number");
    for (MPoint& p : points) p.w = 1.0;
    topology->counts = std::move(counts);
    topology->connects = std::move(connects);
    m_points = std::make_shared<std::vector<MPoint>>(std::move(points));
    m_topology = std::move(topology);
    dropCache();
    return MS::kSuccess;
}

void MeshData::copyGeometryFrom(const MeshData& other) {
    m_points = other.m_points;
    m_topology = other.m_topology;
    dropCache();
}

MStatus MeshData::setUVs(std::vector<float> u, std::vector<float> v) {
    if (u.size() != v.size()) return MS::kInvalidParameter;
    for (int id : m_topology->uvIds)
        if (id >= static_cast<int>(u.size())) return MS::kInvalidParameter;
    auto topology = std::make_shared<MeshTopology>(*m_topology);
    topology->u = std::move(u);
    topology->v = std::move(v);
    m_topology = std::move(topology);
    return MS::kSuccess;
}

// The ids are checked against the UV set in place now, so setUVs must come first; with an empty
// set only -1 passes.
MStatus MeshData::assignUVs(const std::vector<int>& uvCounts, const std::vector<int>& uvIds) {
    const MeshTopology& t = *m_topology;
    if (uvCounts.size() != t.counts.size() || uvIds.size() != t.connects.size())
        return MS::kInvalidParameter;
    for (size_t f = 0; f < uvCounts.size(); ++f)
        if (uvCounts[f] != t.counts[f]) return MS::kInvalidParameter;
    for (int id : uvIds)
        if (id < -1 || id >= static_cast<int>(t.u.size())) return MS::kInvalidParameter;
    auto topology = std::make_shared<MeshTopology>(t);
    topology->uvIds = uvIds;
    m_topology = std::move(topology);
    return MS::kSuccess;
}

const std::vector<int>* MeshData::group(int id) const {
    for (const auto& [groupId, indices] : m_groups)
        if (groupId == id) return indices.get();
    return nullptr;
}

void MeshData::setGroup(int id, std::vector<int> indices) {
    auto shared = std::make_shared<const std::vector<int>>(std::move(indices));
    for (auto& [groupId, existing] : m_groups)
        if (groupId == id) {
            // The pointer is swapped and the old list left alone, because clones may still hold
            // it.
            existing = std::move(shared);
            return;
        }
    m_groups.emplace_back(id, std::move(shared));
}

std::vector<MPoint>& MeshData::editPoints() {
    dropCache();
    if (m_points.use_count() > 1) m_points = std::make_shared<std::vector<MPoint>>(*m_points);
    return *m_points;
}

void MeshData::replacePoints(std::vector<MPoint> points) {
    adoptPoints(std::make_shared<std::vector<MPoint>>(std::move(points)));
}

void MeshData::adoptPoints(std::shared_ptr<std::vector<MPoint>> points) {
    dropCache();
    m_points = std::move(points);
}

void MeshData::pointsChanged() {
    dropCache();
}

void MeshData::dropCache() {
    std::lock_guard<std::mutex> lock(m_cache->mutex);
    m_cache->object.reset();
    m_cache->world.reset();
    m_cache->vertexNormals.clear();
}

std::unique_ptr<MeshSurface> MeshData::buildSurface(const MMatrix* world) const {
    geometry::TriangleMesh mesh;
    mesh.points.reserve(m_points->size());
    for (const MPoint& p : *m_points) mesh.points.push_back(toVec3(world ? p * *world : p));
    std::string error;
    auto triangles =
        geometry::triangulatePolygons(mesh.points, m_topology->counts, m_topology->connects, error);
    if (!triangles) return nullptr;
    mesh.triangles = std::move(*triangles);
    // Counts go in one slot late so that the running sum turns them into starts: a quad cut into
    // two triangles and then a triangle give {0, 2, 1}, then {0, 2, 3}. This must precede the BVH
    // build, which the mesh is moved into.
    std::vector<int> faceTriangles(m_topology->counts.size() + 1, 0);
    for (const geometry::MeshTriangle& t : mesh.triangles) ++faceTriangles[t.face + 1];
    for (size_t f = 1; f < faceTriangles.size(); ++f) faceTriangles[f] += faceTriangles[f - 1];
    auto bvh = geometry::TriangleBvh::build(std::move(mesh), error);
    if (!bvh) return nullptr;
    return std::unique_ptr<MeshSurface>(new MeshSurface{std::move(*bvh), std::move(faceTriangles)});
}

// A failed build stores null and so is tried again on the next call. One world matrix is
// remembered at a time: asking for another replaces that surface and ends the pointer returned for
// the former.
const MeshSurface* MeshData::surface(const MMatrix* world) const {
    std::lock_guard<std::mutex> lock(m_cache->mutex);
    if (!world) {
        if (!m_cache->object) m_cache->object = buildSurface(nullptr);
        return m_cache->object.get();
    }
    if (!m_cache->world || m_cache->worldKey != *world) {
        m_cache->world = buildSurface(world);
        m_cache->worldKey = *world;
    }
    return m_cache->world.get();
}

MVector MeshData::polygonNormal(int polygon, const MMatrix* world) const {
    const MeshTopology& t = *m_topology;
    if (polygon < 0 || polygon >= t.polygonCount()) return MVector();
    MVector n;
    const int b = t.begin(polygon), e = t.end(polygon);
    // Each side adds its share of twice the projected area. For the square (0,0), (1,0), (1,1),
    // (0,1) in the xy plane only the third side counts, (1 - 0) * (1 + 1) = 2, so n is (0, 0, 2)
    // and the result (0, 0, 1).
    for (int i = b; i < e; ++i) {
        MPoint p = (*m_points)[t.connects[i]], q = (*m_points)[t.connects[i + 1 < e ? i + 1 : b]];
        if (world) {
            p = p * *world;
            q = q * *world;
        }
        n.x += (p.y - q.y) * (p.z + q.z);
        n.y += (p.z - q.z) * (p.x + q.x);
        n.z += (p.x - q.x) * (p.y + q.y);
    }
    const double length = n.length();
    return length > 0 ? n / length : MVector();
}

MVector MeshData::vertexNormal(int vertex, const MMatrix* world) const {
    if (vertex < 0 || vertex >= vertexCount()) return MVector();
    MVector normal;
    {
        std::lock_guard<std::mutex> lock(m_cache->mutex);
        std::vector<MVector>& normals = m_cache->vertexNormals;
        // Empty means not built yet; the range check above guarantees at least one point, so a
        // built list is never empty.
        if (normals.empty()) {
            normals.assign(m_points->size(), MVector());
            const MeshTopology& t = *m_topology;
            for (int f = 0; f < t.polygonCount(); ++f) {
                const MVector n = polygonNormal(f);
                for (int i = t.begin(f); i < t.end(f); ++i) normals[t.connects[i]] += n;
            }
            // Vertices without faces, or whose normals cancel out, stay zero.
            for (MVector& n : normals)
                if (n.length() > 0) n.normalize();
        }
        normal = normals[vertex];
    }
    return world ? normal.transformAsNormal(*world) : normal;
}

}  // namespace kthost
