#include <maya/MItMeshPolygon.h>

#include "foundation/Status.h"
#include "geometry/Component.h"
#include "geometry/MeshAccess.h"
#include "geometry/accel/TriangleTests.h"

using namespace kthost;

namespace {

std::vector<int> componentPolygons(const MObject& component, bool& all) {
    IndexedComponent* c = componentOf(component);
    all = !c || c->apiType() != MFn::kMeshPolygonComponent;
    return all ? std::vector<int>() : c->elements();
}

bool knownUvSet(const MString* uvSet) {
    return !uvSet || uvSet->isEmpty() || *uvSet == "map1";
}

}  // namespace

MItMeshPolygon::MItMeshPolygon(const MObject& polyObject, MStatus* status) {
    setStatus(status, reset(polyObject));
}

MItMeshPolygon::MItMeshPolygon(const MDagPath& polyObject, MObject& component, MStatus* status) {
    setStatus(status, reset(polyObject, component));
}

MItMeshPolygon::~MItMeshPolygon() = default;

bool MItMeshPolygon::valid() const {
    return m_target && m_target->mesh;
}

MStatus MItMeshPolygon::reset(const MObject& polyObject) {
    m_target = std::make_shared<MeshTarget>(meshTarget(polyObject));
    m_polygons.clear();
    m_all = true;
    if (!valid()) return MS::kInvalidParameter;
    return reset();
}

MStatus MItMeshPolygon::reset(const MDagPath& polyObject, MObject& component) {
    m_target = std::make_shared<MeshTarget>(meshTarget(polyObject));
    m_polygons = componentPolygons(component, m_all);
    if (!valid()) return MS::kInvalidParameter;
    return reset();
}

MStatus MItMeshPolygon::reset() {
    if (!valid()) return MS::kInvalidParameter;
    m_position = 0;
    m_index = m_all ? 0 : (m_polygons.empty() ? 0 : m_polygons.front());
    return MS::kSuccess;
}

unsigned int MItMeshPolygon::count(MStatus* status) {
    setStatus(status, valid() ? MS::kSuccess : MS::kInvalidParameter);
    if (!valid()) return 0;
    return static_cast<unsigned>(m_all ? m_target->mesh->polygonCount() : m_polygons.size());
}

bool MItMeshPolygon::isDone(MStatus* status) {
    setStatus(status, valid() ? MS::kSuccess : MS::kInvalidParameter);
    return !valid() || m_position >= count();
}

MStatus MItMeshPolygon::next() {
    if (!valid()) return MS::kInvalidParameter;
    if (m_position < count()) ++m_position;
    if (m_position < count())
        m_index = m_all ? static_cast<int>(m_position) : m_polygons[m_position];
    return MS::kSuccess;
}

unsigned int MItMeshPolygon::index(MStatus* status) {
    setStatus(status, valid() ? MS::kSuccess : MS::kInvalidParameter);
    return static_cast<unsigned>(m_index);
}

MStatus MItMeshPolygon::setIndex(int index, int& prevIndex) {
    if (!valid() || index < 0 || index >= m_target->mesh->polygonCount())
        return MS::kInvalidParameter;
    prevIndex = m_index;
    m_index = index;
    return MS::kSuccess;
}

unsigned int MItMeshPolygon::polygonVertexCount(MStatus* status) {
    const bool ok = valid() && m_index < m_target->mesh->polygonCount();
    setStatus(status, ok ? MS::kSuccess : MS::kInvalidParameter);
    return ok ? static_cast<unsigned>(m_target->mesh->topology().counts[m_index]) : 0;
}

int MItMeshPolygon::vertexIndex(int index, MStatus* status) {
    if (index < 0 || static_cast<unsigned>(index) >= polygonVertexCount()) {
        setStatus(status, MS::kInvalidParameter);
        return -1;
    }
    setStatus(status, MS::kSuccess);
    const MeshTopology& t = m_target->mesh->topology();
    return t.connects[t.begin(m_index) + index];
}

MStatus MItMeshPolygon::getVertices(MIntArray& vertices) {
    const unsigned n = polygonVertexCount();
    if (!valid() || n == 0) return MS::kInvalidParameter;
    const MeshTopology& t = m_target->mesh->topology();
    vertices.items().assign(t.connects.begin() + t.begin(m_index),
                            t.connects.begin() + t.end(m_index));
    return MS::kSuccess;
}

MPoint MItMeshPolygon::point(int index, MSpace::Space space, MStatus* status) {
    MStatus s;
    const int vertex = vertexIndex(index, &s);
    bool ok = false;
    const MMatrix* world = s ? m_target->matrixFor(space, ok) : nullptr;
    if (!s || !ok) {
        setStatus(status, MS::kInvalidParameter);
        return MPoint();
    }
    setStatus(status, MS::kSuccess);
    const MPoint& p = m_target->mesh->points()[vertex];
    return world ? p * *world : p;
}

MStatus MItMeshPolygon::getPoints(MPointArray& pointArray, MSpace::Space space) {
    pointArray.clear();
    const unsigned n = polygonVertexCount();
    for (unsigned i = 0; i < n; ++i) {
        MStatus s;
        pointArray.append(point(static_cast<int>(i), space, &s));
        if (!s) return s;
    }
    return n ? MS::kSuccess : MS::kInvalidParameter;
}

MPoint MItMeshPolygon::center(MSpace::Space space, MStatus* status) {
    MPointArray points;
    MStatus s = getPoints(points, space);
    setStatus(status, s);
    MPoint sum(0, 0, 0);
    for (const MPoint& p : points) sum += MVector(p.x, p.y, p.z);
    return points.length() ? sum / points.length() : sum;
}

MStatus MItMeshPolygon::getNormal(MVector& normal, MSpace::Space space) const {
    bool ok = false;
    const MMatrix* world = valid() ? m_target->matrixFor(space, ok) : nullptr;
    if (!ok || m_index >= m_target->mesh->polygonCount()) return MS::kInvalidParameter;
    normal = m_target->mesh->polygonNormal(m_index, world);
    return MS::kSuccess;
}

MObject MItMeshPolygon::currentItem(MStatus* status) {
    setStatus(status, valid() ? MS::kSuccess : MS::kInvalidParameter);
    return valid() ? makeComponent(MFn::kMeshPolygonComponent, {m_index}) : MObject();
}

bool MItMeshPolygon::hasUVs(MStatus* status) const {
    setStatus(status, valid() ? MS::kSuccess : MS::kInvalidParameter);
    if (!valid() || m_index >= m_target->mesh->polygonCount()) return false;
    const MeshTopology& t = m_target->mesh->topology();
    if (t.uvIds.empty()) return false;
    for (int i = t.begin(m_index); i < t.end(m_index); ++i)
        if (t.uvIds[i] < 0) return false;
    return true;
}

MStatus MItMeshPolygon::getUV(int vertex, float2& uvPoint, const MString* uvSet) const {
    if (!knownUvSet(uvSet) || !hasUVs()) return MS::kFailure;
    const MeshTopology& t = m_target->mesh->topology();
    if (vertex < 0 || vertex >= t.counts[m_index]) return MS::kInvalidParameter;
    const int id = t.uvIds[t.begin(m_index) + vertex];
    uvPoint[0] = t.u[id];
    uvPoint[1] = t.v[id];
    return MS::kSuccess;
}

MStatus MItMeshPolygon::getUVAtPoint(MPoint& pt, float2& uvPoint, MSpace::Space space,
                                     const MString* uvSet) {
    if (!knownUvSet(uvSet) || !hasUVs()) return MS::kFailure;
    bool ok = false;
    const MMatrix* world = m_target->matrixFor(space, ok);
    const MeshSurface* surface = ok ? m_target->mesh->surface(world) : nullptr;
    if (!surface) return MS::kInvalidParameter;
    const geometry::TriangleMesh& mesh = surface->bvh.mesh();
    const geometry::Vec3 query{pt.x, pt.y, pt.z};
    int best = -1;
    geometry::detail::TriangleClosest closest{};
    for (int t = surface->faceTriangles[m_index]; t < surface->faceTriangles[m_index + 1]; ++t) {
        const int* v = mesh.triangles[t].vertex;
        const auto c = geometry::detail::closestOnTriangle(query, mesh.points[v[0]],
                                                           mesh.points[v[1]], mesh.points[v[2]]);
        if (best < 0 || c.distanceSquared < closest.distanceSquared) {
            best = t;
            closest = c;
        }
    }
    if (best < 0) return MS::kFailure;
    // The triangle's corners are vertices of the polygon; their UVs are the polygon's.
    const MeshTopology& topology = m_target->mesh->topology();
    auto uvOf = [&](int vertex) {
        for (int i = topology.begin(m_index); i < topology.end(m_index); ++i)
            if (topology.connects[i] == vertex) return topology.uvIds[i];
        return topology.uvIds[topology.begin(m_index)];
    };
    const int* v = mesh.triangles[best].vertex;
    const double w[3] = {1.0 - closest.bary1 - closest.bary2, closest.bary1, closest.bary2};
    double u = 0.0, vv = 0.0;
    for (int k = 0; k < 3; ++k) {
        const int id = uvOf(v[k]);
        u += w[k] * topology.u[id];
        vv += w[k] * topology.v[id];
    }
    uvPoint[0] = static_cast<float>(u);
    uvPoint[1] = static_cast<float>(vv);
    return MS::kSuccess;
}
