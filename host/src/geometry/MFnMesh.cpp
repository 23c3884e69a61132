#include <maya/MFnMesh.h>

#include "dag/DagEdit.h"
#include "dag/Hierarchy.h"
#include "dg/PlugAccess.h"
#include "foundation/Status.h"
#include "geometry/MeshAccess.h"
#include "geometry/MeshShape.h"

#include <maya/MFnDagNode.h>

using namespace kthost;

namespace {

bool isMeshData(const MObject& object) {
    return objectAs<MeshData>(object) != nullptr;
}

bool knownUvSet(const MString* uvSet) {
    return !uvSet || uvSet->isEmpty() || *uvSet == "map1";
}

// What the set works on: its mesh data, or the shape on its path (else the object's first).
MeshTarget targetOf(const MObject& object, const MDagPath& path) {
    if (isMeshData(object)) return meshTarget(object);
    return path.isValid() ? meshTarget(path) : meshTarget(object);
}

std::vector<int> toVector(const MIntArray& a) {
    return a.items();
}

}  // namespace

MFnMesh::MFnMesh(MObject& object, MStatus* status) {
    setStatus(status, setObject(object));
}
MFnMesh::MFnMesh(const MObject& object, MStatus* status) {
    setStatus(status, setObject(object));
}
MFnMesh::MFnMesh(const MDagPath& path, MStatus* status) {
    setStatus(status, setObject(path));
}

MStatus MFnMesh::setObject(MObject& object) {
    return setObject(static_cast<const MObject&>(object));
}

MStatus MFnMesh::setObject(const MObject& object) {
    m_path = MDagPath();
    if (isMeshData(object)) {
        m_object = object;
        return MS::kSuccess;
    }
    if (!object.hasFn(MFn::kMesh)) {
        m_object = MObject();
        return MS::kInvalidParameter;
    }
    return MFnDagNode::setObject(object);
}

MStatus MFnMesh::setObject(const MDagPath& path) {
    MDagPath shape(path);
    if (!shape.isValid() || !shape.extendToShape() || !shape.hasFn(MFn::kMesh)) {
        m_object = MObject();
        m_path = MDagPath();
        return MS::kInvalidParameter;
    }
    return MFnDagNode::setObject(shape);
}

// ---------------------------------------------------------------------------------------
// Creation

namespace {

// Checks and stores a mesh in new data; null with the status set when the lists are bad.
std::shared_ptr<MeshData> buildMesh(int numVertices, int numPolygons, std::vector<MPoint> points,
                                    const MIntArray& counts, const MIntArray& connects,
                                    MStatus& status) {
    status = MS::kInvalidParameter;
    if (numVertices < 0 || numPolygons < 0 || static_cast<unsigned>(numVertices) > points.size() ||
        static_cast<unsigned>(numPolygons) != counts.length())
        return nullptr;
    points.resize(static_cast<size_t>(numVertices));
    auto mesh = std::make_shared<MeshData>();
    status = mesh->assign(std::move(points), toVector(counts), toVector(connects));
    return status ? mesh : nullptr;
}

}  // namespace

namespace {

// Puts a new mesh where create() is asked to: into owner data, or into a new shape.
MObject placeMesh(const std::shared_ptr<MeshData>& mesh, const MObject& parentOrOwner, MFnMesh& fn,
                  MStatus* status) {
    if (auto owner = sharedAs<MeshData>(parentOrOwner)) {
        owner->copyGeometryFrom(*mesh);
        fn.setObject(parentOrOwner);
        setStatus(status, MS::kSuccess);
        return parentOrOwner;
    }
    // Under the given transform, or under a new one named as the package names meshes.
    Node* parent = nodeOf(parentOrOwner);
    if (!parentOrOwner.isNull() && (!parent || !isTransformNode(*parent))) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    const NodeType* transformType = NodeTypeRegistry::instance().find("transform");
    const NodeType* meshType = NodeTypeRegistry::instance().find(kMeshTypeName);
    std::string error;
    NodePtr transform =
        parent ? nullptr : createDagNode(*transformType, "polySurface#", nullptr, error);
    if (!parent && !transform) {
        setStatus(status, MS::kFailure);
        return MObject();
    }
    Node& owner = parent ? *parent : *transform;
    NodePtr shape = createDagNode(*meshType, shapeNameFor(owner.name()), &owner, error);
    if (!shape) {
        setStatus(status, MS::kFailure);
        return MObject();
    }
    setShapeGeometry(*shape, mesh);
    fn.setObject(shape->asMObject());
    setStatus(status, MS::kSuccess);
    return transform ? transform->asMObject() : shape->asMObject();
}

}  // namespace

MObject MFnMesh::create(int numVertices, int numPolygons, const MPointArray& vertexArray,
                        const MIntArray& polygonCounts, const MIntArray& polygonConnects,
                        MObject parentOrOwner, MStatus* status) {
    MStatus s;
    auto mesh =
        buildMesh(numVertices, numPolygons, vertexArray.items(), polygonCounts, polygonConnects, s);
    if (!mesh) {
        setStatus(status, s);
        return MObject();
    }
    return placeMesh(mesh, parentOrOwner, *this, status);
}

MObject MFnMesh::create(int numVertices, int numPolygons, const MFloatPointArray& vertexArray,
                        const MIntArray& polygonCounts, const MIntArray& polygonConnects,
                        MObject parentOrOwner, MStatus* status) {
    MPointArray points;
    for (const MFloatPoint& p : vertexArray) points.append(MPoint(p.x, p.y, p.z));
    return create(numVertices, numPolygons, points, polygonCounts, polygonConnects, parentOrOwner,
                  status);
}

MObject MFnMesh::create(int numVertices, int numPolygons, const MPointArray& vertexArray,
                        const MIntArray& polygonCounts, const MIntArray& polygonConnects,
                        const MFloatArray& uArray, const MFloatArray& vArray, MObject parentOrOwner,
                        MStatus* status) {
    MStatus s;
    auto mesh =
        buildMesh(numVertices, numPolygons, vertexArray.items(), polygonCounts, polygonConnects, s);
    if (mesh) s = mesh->setUVs(uArray.items(), vArray.items());
    if (!mesh || !s) {
        setStatus(status, s ? MStatus(MS::kInvalidParameter) : s);
        return MObject();
    }
    return placeMesh(mesh, parentOrOwner, *this, status);
}

MObject MFnMesh::copy(const MObject& source, MObject parentOrOwner, MStatus* status) {
    MeshTarget from = meshTarget(source);
    if (!from) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    auto mesh = std::static_pointer_cast<MeshData>(from.mesh->clone());
    mesh->setMatrix(MMatrix());
    return placeMesh(mesh, parentOrOwner, *this, status);
}

// ---------------------------------------------------------------------------------------
// Counts, points and polygons

int MFnMesh::numVertices(MStatus* status) const {
    MeshTarget target = targetOf(m_object, m_path);
    setStatus(status, target ? MS::kSuccess : MS::kInvalidParameter);
    return target ? target.mesh->vertexCount() : 0;
}

int MFnMesh::numPolygons(MStatus* status) const {
    MeshTarget target = targetOf(m_object, m_path);
    setStatus(status, target ? MS::kSuccess : MS::kInvalidParameter);
    return target ? target.mesh->polygonCount() : 0;
}

int MFnMesh::numFaceVertices(MStatus* status) const {
    MeshTarget target = targetOf(m_object, m_path);
    setStatus(status, target ? MS::kSuccess : MS::kInvalidParameter);
    return target ? static_cast<int>(target.mesh->topology().connects.size()) : 0;
}

int MFnMesh::numUVs(MStatus* status) const {
    MeshTarget target = targetOf(m_object, m_path);
    setStatus(status, target ? MS::kSuccess : MS::kInvalidParameter);
    return target ? static_cast<int>(target.mesh->topology().u.size()) : 0;
}

int MFnMesh::numUVs(const MString& uvSet, MStatus* status) const {
    if (!knownUvSet(&uvSet)) {
        setStatus(status, MS::kInvalidParameter);
        return 0;
    }
    return numUVs(status);
}

MStatus MFnMesh::getPoints(MPointArray& vertexArray, MSpace::Space space) const {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    bool ok;
    const MMatrix* world = target.matrixFor(space, ok);
    if (!ok) return MS::kInvalidParameter;
    vertexArray.items() = target.mesh->points();
    if (world)
        for (MPoint& p : vertexArray) p = p * *world;
    return MS::kSuccess;
}

MStatus MFnMesh::getPoints(MFloatPointArray& vertexArray, MSpace::Space space) const {
    MPointArray points;
    MStatus status = getPoints(points, space);
    if (!status) return status;
    vertexArray.clear();
    for (const MPoint& p : points)
        vertexArray.append(
            MFloatPoint(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
    return MS::kSuccess;
}

MStatus MFnMesh::setPoints(MPointArray& vertexArray, MSpace::Space space) {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    bool ok;
    const MMatrix* world = target.matrixFor(space, ok);
    if (!ok || vertexArray.length() != static_cast<unsigned>(target.mesh->vertexCount()))
        return MS::kInvalidParameter;
    std::vector<MPoint> points = vertexArray.items();
    const MMatrix inverse = world ? world->inverse() : MMatrix();
    for (MPoint& p : points) {
        if (world) p = p * inverse;
        p.w = 1.0;
    }
    return writePoints(target, std::move(points));
}

MStatus MFnMesh::setPoints(MFloatPointArray& vertexArray, MSpace::Space space) {
    MPointArray points;
    for (const MFloatPoint& p : vertexArray) points.append(MPoint(p.x, p.y, p.z));
    return setPoints(points, space);
}

MStatus MFnMesh::getPoint(int vertexId, MPoint& pos, MSpace::Space space) const {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    bool ok;
    const MMatrix* world = target.matrixFor(space, ok);
    if (!ok || vertexId < 0 || vertexId >= target.mesh->vertexCount()) return MS::kInvalidParameter;
    pos = target.mesh->points()[static_cast<size_t>(vertexId)];
    if (world) pos = pos * *world;
    return MS::kSuccess;
}

MStatus MFnMesh::setPoint(int vertexId, const MPoint& pos, MSpace::Space space) {
    // A shape's own points move one at a time, without evaluating the shape first.
    MDagPath shapePath = m_path;
    if (!isMeshData(m_object) && vertexId >= 0 &&
        (shapePath.isValid() || MDagPath::getAPathTo(m_object, shapePath)) && shapePath.extendToShape())
        if (Node* shape = nodeOf(shapePath.node())) {
            const MMatrix world = space == MSpace::kWorld ? shapePath.inclusiveMatrix() : MMatrix();
            MPoint p = space == MSpace::kWorld ? pos * world.inverse() : pos;
            p.w = 1.0;
            if (setOwnPoint(*shape, static_cast<unsigned int>(vertexId), p)) return MS::kSuccess;
        }
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    bool ok;
    const MMatrix* world = target.matrixFor(space, ok);
    if (!ok || vertexId < 0 || vertexId >= target.mesh->vertexCount()) return MS::kInvalidParameter;
    std::vector<MPoint> points = target.mesh->points();
    MPoint p = world ? pos * world->inverse() : pos;
    p.w = 1.0;
    points[static_cast<size_t>(vertexId)] = p;
    return writePoints(target, std::move(points));
}

MStatus MFnMesh::getPolygonVertices(int polygonId, MIntArray& vertexList) const {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    const MeshTopology& t = target.mesh->topology();
    if (polygonId < 0 || polygonId >= t.polygonCount()) return MS::kInvalidParameter;
    vertexList.items().assign(t.connects.begin() + t.begin(polygonId),
                              t.connects.begin() + t.end(polygonId));
    return MS::kSuccess;
}

int MFnMesh::polygonVertexCount(int polygonId, MStatus* status) const {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target || polygonId < 0 || polygonId >= target.mesh->polygonCount()) {
        setStatus(status, MS::kInvalidParameter);
        return 0;
    }
    setStatus(status, MS::kSuccess);
    return target.mesh->topology().counts[static_cast<size_t>(polygonId)];
}

MStatus MFnMesh::getVertices(MIntArray& vertexCount, MIntArray& vertexList) const {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    vertexCount.items() = target.mesh->topology().counts;
    vertexList.items() = target.mesh->topology().connects;
    return MS::kSuccess;
}

// ---------------------------------------------------------------------------------------
// Normals and UVs

MStatus MFnMesh::getVertexNormal(int vertexId, MVector& normal, MSpace::Space space) const {
    return getVertexNormal(vertexId, false, normal, space);
}

MStatus MFnMesh::getVertexNormal(int vertexId, bool, MVector& normal, MSpace::Space space) const {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    bool ok;
    const MMatrix* world = target.matrixFor(space, ok);
    if (!ok || vertexId < 0 || vertexId >= target.mesh->vertexCount()) return MS::kInvalidParameter;
    normal = target.mesh->vertexNormal(vertexId, world);
    return MS::kSuccess;
}

MStatus MFnMesh::getPolygonNormal(int polygonId, MVector& normal, MSpace::Space space) const {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    bool ok;
    const MMatrix* world = target.matrixFor(space, ok);
    if (!ok || polygonId < 0 || polygonId >= target.mesh->polygonCount())
        return MS::kInvalidParameter;
    normal = target.mesh->polygonNormal(polygonId, world);
    return MS::kSuccess;
}

MStatus MFnMesh::getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet) const {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    if (!knownUvSet(uvSet)) return MS::kInvalidParameter;
    uArray.items() = target.mesh->topology().u;
    vArray.items() = target.mesh->topology().v;
    return MS::kSuccess;
}

namespace {

// UV edits change the topology, which a shape keeps in its own geometry.
MStatus editUvs(MeshTarget& target, const std::function<MStatus(MeshData&)>& edit) {
    if (!target.shape) return edit(*target.mesh);
    auto copy = std::static_pointer_cast<MeshData>(target.mesh->clone());
    MStatus status = edit(*copy);
    if (status) status = setShapeGeometry(*target.shape, copy);
    return status;
}

}  // namespace

MStatus MFnMesh::setUVs(const MFloatArray& uArray, const MFloatArray& vArray,
                        const MString* uvSet) {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    if (!knownUvSet(uvSet)) return MS::kInvalidParameter;
    return editUvs(target, [&](MeshData& m) { return m.setUVs(uArray.items(), vArray.items()); });
}

MStatus MFnMesh::assignUVs(const MIntArray& uvCounts, const MIntArray& uvIds,
                           const MString* uvSet) {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    if (!knownUvSet(uvSet)) return MS::kInvalidParameter;
    return editUvs(target,
                   [&](MeshData& m) { return m.assignUVs(uvCounts.items(), uvIds.items()); });
}

MStatus MFnMesh::getAssignedUVs(MIntArray& uvCounts, MIntArray& uvIds, const MString* uvSet) const {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    if (!knownUvSet(uvSet)) return MS::kInvalidParameter;
    const MeshTopology& t = target.mesh->topology();
    uvCounts.clear();
    uvIds.clear();
    if (t.uvIds.empty()) {
        uvCounts.items().assign(t.counts.size(), 0);
        return MS::kSuccess;
    }
    for (int f = 0; f < t.polygonCount(); ++f) {
        int assigned = 0;
        for (int i = t.begin(f); i < t.end(f); ++i)
            if (t.uvIds[i] >= 0) ++assigned;
        // A polygon counts as mapped only when all its face-vertices are.
        if (assigned == t.counts[f])
            uvIds.items().insert(uvIds.items().end(), t.uvIds.begin() + t.begin(f),
                                 t.uvIds.begin() + t.end(f));
        uvCounts.append(assigned == t.counts[f] ? assigned : 0);
    }
    return MS::kSuccess;
}

MStatus MFnMesh::getPolygonUVid(int polygonId, int vertexIndex, int& uvId,
                                const MString* uvSet) const {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    if (!knownUvSet(uvSet)) return MS::kInvalidParameter;
    const MeshTopology& t = target.mesh->topology();
    if (polygonId < 0 || polygonId >= t.polygonCount() || vertexIndex < 0 ||
        vertexIndex >= t.counts[polygonId] || t.uvIds.empty())
        return MS::kInvalidParameter;
    uvId = t.uvIds[t.begin(polygonId) + vertexIndex];
    return uvId >= 0 ? MS::kSuccess : MS::kFailure;
}

MStatus MFnMesh::getPolygonUV(int polygonId, int vertexIndex, float& u, float& v,
                              const MString* uvSet) const {
    int id = -1;
    MStatus status = getPolygonUVid(polygonId, vertexIndex, id, uvSet);
    if (!status) return status;
    const MeshTopology& t = targetOf(m_object, m_path).mesh->topology();
    u = t.u[id];
    v = t.v[id];
    return MS::kSuccess;
}

MString MFnMesh::currentUVSetName(MStatus* status, int) const {
    setStatus(status, targetOf(m_object, m_path) ? MS::kSuccess : MS::kInvalidParameter);
    return MString("map1");
}

MStatus MFnMesh::getUVSetNames(MStringArray& setNames) const {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    setNames.clear();
    setNames.append(MString("map1"));
    return MS::kSuccess;
}

// ---------------------------------------------------------------------------------------
// Queries

bool MFnMesh::intersect(const MPoint& raySource, const MVector& rayDirection, MPointArray& points,
                        double, MSpace::Space space, MIntArray* polygonIds, MStatus* status) const {
    points.clear();
    if (polygonIds) polygonIds->clear();
    MeshTarget target = targetOf(m_object, m_path);
    bool ok = false;
    const MMatrix* world = target ? target.matrixFor(space, ok) : nullptr;
    const MeshSurface* surface = ok ? target.mesh->surface(world) : nullptr;
    if (!surface) {
        setStatus(status, MS::kInvalidParameter);
        return false;
    }
    setStatus(status, MS::kSuccess);
    const geometry::Ray ray{{raySource.x, raySource.y, raySource.z},
                            {rayDirection.x, rayDirection.y, rayDirection.z}};
    for (const geometry::RayHit& hit : surface->bvh.intersect(ray)) {
        points.append(MPoint(hit.point.x, hit.point.y, hit.point.z));
        if (polygonIds) polygonIds->append(hit.face);
    }
    return points.length() > 0;
}

namespace {

// Whether a hit may answer closestIntersection given the caller's id lists.
struct HitFilter {
    const MIntArray* faceIds = nullptr;
    const MIntArray* triIds = nullptr;

    bool any() const { return faceIds || triIds; }
    bool allows(const geometry::RayHit& hit) const {
        if (faceIds && triIds) {
            for (unsigned i = 0; i < faceIds->length(); ++i)
                if ((*faceIds)[i] == hit.face && (*triIds)[i] == hit.faceTriangle) return true;
            return false;
        }
        const MIntArray& ids = faceIds ? *faceIds : *triIds;
        const int id = faceIds ? hit.face : hit.triangle;
        for (unsigned i = 0; i < ids.length(); ++i)
            if (ids[i] == id) return true;
        return false;
    }
};

// The first hit along the ray that the filter allows; without one, the hierarchy's
// early-exit query.
std::optional<geometry::RayHit> firstHit(const geometry::TriangleBvh& bvh, const geometry::Ray& ray,
                                         const geometry::RayOptions& options,
                                         const HitFilter& filter) {
    if (!filter.any()) return bvh.closestHit(ray, options);
    for (const geometry::RayHit& hit : bvh.intersect(ray, options))
        if (filter.allows(hit)) return hit;
    return std::nullopt;
}

}  // namespace

bool MFnMesh::closestIntersection(const MFloatPoint& raySource, const MFloatVector& rayDirection,
                                  const MIntArray* faceIds, const MIntArray* triIds, bool,
                                  MSpace::Space space, float maxParam, bool testBothDirections,
                                  MMeshIsectAccelParams*, MFloatPoint& hitPoint, float* hitRayParam,
                                  int* hitFace, int* hitTriangle, float* hitBary1, float* hitBary2,
                                  float, MStatus* status) {
    MeshTarget target = targetOf(m_object, m_path);
    bool ok = false;
    const MMatrix* world = target ? target.matrixFor(space, ok) : nullptr;
    const MeshSurface* surface = ok ? target.mesh->surface(world) : nullptr;
    if (!surface || (faceIds && triIds && faceIds->length() != triIds->length())) {
        setStatus(status, MS::kInvalidParameter);
        return false;
    }
    setStatus(status, MS::kSuccess);
    const HitFilter filter{faceIds, triIds};
    const geometry::Vec3 source{raySource.x, raySource.y, raySource.z};
    const geometry::Vec3 direction{rayDirection.x, rayDirection.y, rayDirection.z};
    const geometry::RayOptions options{maxParam, false};
    std::optional<geometry::RayHit> hit =
        firstHit(surface->bvh, {source, direction}, options, filter);
    if (testBothDirections) {
        // Behind the source is ahead of the reversed ray, at the negated parameter.
        std::optional<geometry::RayHit> behind = firstHit(
            surface->bvh, {source, {-direction.x, -direction.y, -direction.z}}, options, filter);
        if (behind && (!hit || behind->rayParam < hit->rayParam)) {
            behind->rayParam = -behind->rayParam;
            hit = behind;
        }
    }
    if (!hit) return false;
    hitPoint = MFloatPoint(static_cast<float>(hit->point.x), static_cast<float>(hit->point.y),
                           static_cast<float>(hit->point.z));
    if (hitRayParam) *hitRayParam = static_cast<float>(hit->rayParam);
    if (hitFace) *hitFace = hit->face;
    if (hitTriangle) *hitTriangle = hit->faceTriangle;
    if (hitBary1) *hitBary1 = static_cast<float>(hit->bary1);
    if (hitBary2) *hitBary2 = static_cast<float>(hit->bary2);
    return true;
}

MStatus MFnMesh::getClosestPointAndNormal(const MPoint& toThisPoint, MPoint& theClosestPoint,
                                          MVector& theNormal, MSpace::Space space,
                                          int* closestPolygon) const {
    MeshTarget target = targetOf(m_object, m_path);
    if (!target) return MS::kInvalidParameter;
    bool ok;
    const MMatrix* world = target.matrixFor(space, ok);
    const MeshSurface* surface = ok ? target.mesh->surface(world) : nullptr;
    if (!surface) return MS::kInvalidParameter;
    auto closest = surface->bvh.closestPoint({toThisPoint.x, toThisPoint.y, toThisPoint.z});
    if (!closest) return MS::kFailure;
    theClosestPoint = MPoint(closest->point.x, closest->point.y, closest->point.z);
    theNormal = target.mesh->polygonNormal(closest->face, world);
    if (closestPolygon) *closestPolygon = closest->face;
    return MS::kSuccess;
}

MStatus MFnMesh::getClosestPoint(const MPoint& toThisPoint, MPoint& theClosestPoint,
                                 MSpace::Space space, int* closestPolygon) const {
    MVector normal;
    return getClosestPointAndNormal(toThisPoint, theClosestPoint, normal, space, closestPolygon);
}

MStatus MFnMesh::updateSurface() {
    return targetOf(m_object, m_path) ? MS::kSuccess : MS::kInvalidParameter;
}
