// Function set for polygon meshes: a mesh shape (on a DAG path, for world space) or mesh
// data. Creates meshes, reads and writes points, polygons, UVs and normals, and answers ray
// and closest-point queries from a hierarchy built once per change of the points.
#pragma once

#include <maya/MFloatArray.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFloatVector.h>
#include <maya/MFnDagNode.h>
#include <maya/MIntArray.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MVector.h>

#define kMFnMeshTolerance 1.0e-3
#define kMFnMeshPointTolerance 1.0e-10
#define kMFnMeshInstanceUnspecified -1

/// Settings for the intersection queries' acceleration. The host answers every query from
/// the hierarchy it keeps per mesh, so the settings carry nothing.
class OPENMAYA_EXPORT MMeshIsectAccelParams {};

class OPENMAYA_EXPORT MFnMesh : public MFnDagNode {
  public:
    MFnMesh() = default;
    MFnMesh(MObject& object, MStatus* status = nullptr);
    MFnMesh(const MObject& object, MStatus* status = nullptr);
    MFnMesh(const MDagPath& path, MStatus* status = nullptr);
    MFn::Type type() const override { return MFn::kMesh; }
    /// Accepts mesh shapes and mesh data; kInvalidParameter otherwise.
    MStatus setObject(MObject& object) override;
    MStatus setObject(const MObject& object) override;
    MStatus setObject(const MDagPath& path);

    /// Builds a mesh. With mesh data as `parentOrOwner` the data receives it and is
    /// returned; otherwise a new mesh shape is made under the given transform (or under a
    /// new one, which is returned) and the set is attached to it. The lists are checked
    /// first: polygons of fewer than three vertices, lengths that disagree or indices out
    /// of range fail with kInvalidParameter and create nothing.
    MObject create(int numVertices, int numPolygons, const MPointArray& vertexArray,
                   const MIntArray& polygonCounts, const MIntArray& polygonConnects,
                   MObject parentOrOwner = MObject::kNullObj, MStatus* status = nullptr);
    MObject create(int numVertices, int numPolygons, const MFloatPointArray& vertexArray,
                   const MIntArray& polygonCounts, const MIntArray& polygonConnects,
                   MObject parentOrOwner = MObject::kNullObj, MStatus* status = nullptr);
    /// As above with a UV set (not yet assigned to face-vertices; see assignUVs).
    MObject create(int numVertices, int numPolygons, const MPointArray& vertexArray,
                   const MIntArray& polygonCounts, const MIntArray& polygonConnects,
                   const MFloatArray& uArray, const MFloatArray& vArray,
                   MObject parentOrOwner = MObject::kNullObj, MStatus* status = nullptr);
    /// A copy of another mesh's geometry, placed as create() places it.
    MObject copy(const MObject& source, MObject parentOrOwner = MObject::kNullObj,
                 MStatus* status = nullptr);

    /// Counts of the mesh as it is now (a shape's evaluated output); 0 with
    /// kInvalidParameter when the set has no mesh.
    int numVertices(MStatus* status = nullptr) const;
    int numPolygons(MStatus* status = nullptr) const;
    int numFaceVertices(MStatus* status = nullptr) const;
    int numUVs(MStatus* status = nullptr) const;
    int numUVs(const MString& uvSet, MStatus* status = nullptr) const;

    /// Every point, in object space or through the world matrix (a path's, or the one mesh
    /// data carries); world space without either fails with kInvalidParameter.
    MStatus getPoints(MPointArray& vertexArray, MSpace::Space space = MSpace::kObject) const;
    MStatus getPoints(MFloatPointArray& vertexArray, MSpace::Space space = MSpace::kObject) const;
    /// Replaces every point; the count must match the mesh's.
    MStatus setPoints(MPointArray& vertexArray, MSpace::Space space = MSpace::kObject);
    MStatus setPoints(MFloatPointArray& vertexArray, MSpace::Space space = MSpace::kObject);
    /// One point; an id outside the mesh fails with kInvalidParameter.
    MStatus getPoint(int vertexId, MPoint& pos, MSpace::Space space = MSpace::kObject) const;
    MStatus setPoint(int vertexId, const MPoint& pos, MSpace::Space space = MSpace::kObject);

    /// The vertices of one polygon, in order; an id outside the mesh fails.
    MStatus getPolygonVertices(int polygonId, MIntArray& vertexList) const;
    int polygonVertexCount(int polygonId, MStatus* status = nullptr) const;
    /// Vertex count of every polygon and their vertices, polygon after polygon.
    MStatus getVertices(MIntArray& vertexCount, MIntArray& vertexList) const;

    /// Average of the adjacent polygons' normals, normalised.
    MStatus getVertexNormal(int vertexId, MVector& normal,
                            MSpace::Space space = MSpace::kObject) const;
    MStatus getVertexNormal(int vertexId, bool angleWeighted, MVector& normal,
                            MSpace::Space space = MSpace::kObject) const;
    /// Newell's normal of the polygon, normalised (zero for a polygon without area).
    MStatus getPolygonNormal(int polygonId, MVector& normal,
                             MSpace::Space space = MSpace::kObject) const;

    /// UVs live in the one set "map1"; naming another set fails with kInvalidParameter.
    MStatus getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet = nullptr) const;
    MStatus setUVs(const MFloatArray& uArray, const MFloatArray& vArray,
                   const MString* uvSet = nullptr);
    MStatus assignUVs(const MIntArray& uvCounts, const MIntArray& uvIds,
                      const MString* uvSet = nullptr);
    MStatus getAssignedUVs(MIntArray& uvCounts, MIntArray& uvIds,
                           const MString* uvSet = nullptr) const;
    MStatus getPolygonUV(int polygonId, int vertexIndex, float& u, float& v,
                         const MString* uvSet = nullptr) const;
    MStatus getPolygonUVid(int polygonId, int vertexIndex, int& uvId,
                           const MString* uvSet = nullptr) const;
    MString currentUVSetName(MStatus* status = nullptr,
                             int instance = kMFnMeshInstanceUnspecified) const;
    MStatus getUVSetNames(MStringArray& setNames) const;

    /// Every crossing of the ray with the mesh, in ray order, with the polygon of each.
    /// True when there is at least one; a zero direction finds none. The tolerance is
    /// accepted for compatibility: crossings are found exactly.
    bool intersect(const MPoint& raySource, const MVector& rayDirection, MPointArray& points,
                   double tolerance = kMFnMeshPointTolerance, MSpace::Space space = MSpace::kObject,
                   MIntArray* polygonIds = nullptr, MStatus* status = nullptr) const;
    /// The nearest crossing of the ray within `maxParam` (in units of the direction's length),
    /// also behind the source with `testBothDirections` (the smaller distance wins, ahead on
    /// a tie). `faceIds` limits the polygons; `triIds` with `faceIds` names (polygon,
    /// triangle within it) pairs, alone the mesh's triangle numbers. The hit's point,
    /// parameter, polygon, triangle within the polygon and barycentrics (the weights of the
    /// triangle's second and third vertices) go to the outputs given. False when nothing is
    /// hit; mismatched id lists are kInvalidParameter. The acceleration settings, the sorting
    /// hint and the tolerance are accepted for compatibility: crossings are found exactly.
    bool closestIntersection(const MFloatPoint& raySource, const MFloatVector& rayDirection,
                             const MIntArray* faceIds, const MIntArray* triIds, bool idsSorted,
                             MSpace::Space space, float maxParam, bool testBothDirections,
                             MMeshIsectAccelParams* accelParams, MFloatPoint& hitPoint,
                             float* hitRayParam, int* hitFace, int* hitTriangle, float* hitBary1,
                             float* hitBary2, float tolerance = 1e-6F,
                             MStatus* status = nullptr);
    static MMeshIsectAccelParams autoUniformGridParams() { return {}; }
    static MMeshIsectAccelParams uniformGridParams(int, int, int) { return {}; }
    /// The nearest point of the mesh, the normal of the polygon holding it and that
    /// polygon's index; kFailure for a mesh without polygons.
    MStatus getClosestPointAndNormal(const MPoint& toThisPoint, MPoint& theClosestPoint,
                                     MVector& theNormal, MSpace::Space space = MSpace::kObject,
                                     int* closestPolygon = nullptr) const;
    /// getClosestPointAndNormal without the normal.
    MStatus getClosestPoint(const MPoint& toThisPoint, MPoint& theClosestPoint,
                            MSpace::Space space = MSpace::kObject,
                            int* closestPolygon = nullptr) const;
    /// Nothing to do here: every edit is visible at once.
    MStatus updateSurface();
};
