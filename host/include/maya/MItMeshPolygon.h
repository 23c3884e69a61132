// Iterates over the polygons of a mesh (all of them, or those of a polygon component) and
// answers questions about the current one: its vertices, points, normal and UVs.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include <memory>
#include <vector>

typedef float float2[2];

namespace kthost {
struct MeshTarget;
}

class OPENMAYA_EXPORT MItMeshPolygon {
  public:
    MItMeshPolygon(const MObject& polyObject, MStatus* status = nullptr);
    MItMeshPolygon(const MDagPath& polyObject, MObject& component = MObject::kNullObj,
                   MStatus* status = nullptr);
    virtual ~MItMeshPolygon();

    bool isDone(MStatus* status = nullptr);
    MStatus next();
    MStatus reset();
    /// Starts over on another mesh (shape or mesh data).
    MStatus reset(const MObject& polyObject);
    MStatus reset(const MDagPath& polyObject, MObject& component = MObject::kNullObj);
    unsigned int count(MStatus* status = nullptr);
    unsigned int index(MStatus* status = nullptr);
    /// Makes any polygon of the mesh the current one; `prevIndex` receives the one before.
    MStatus setIndex(int index, int& prevIndex);

    unsigned int polygonVertexCount(MStatus* status = nullptr);
    int vertexIndex(int index, MStatus* status = nullptr);
    MStatus getVertices(MIntArray& vertices);
    MPoint point(int index, MSpace::Space space = MSpace::kObject, MStatus* status = nullptr);
    MStatus getPoints(MPointArray& pointArray, MSpace::Space space = MSpace::kObject);
    MPoint center(MSpace::Space space = MSpace::kObject, MStatus* status = nullptr);
    MStatus getNormal(MVector& normal, MSpace::Space space = MSpace::kObject) const;
    MObject currentItem(MStatus* status = nullptr);

    bool hasUVs(MStatus* status = nullptr) const;
    MStatus getUV(int vertex, float2& uvPoint, const MString* uvSet = nullptr) const;
    /// The UV at the point of the current polygon nearest to `pt`, interpolated over the
    /// triangle that holds it; kFailure when the polygon has no UVs.
    MStatus getUVAtPoint(MPoint& pt, float2& uvPoint, MSpace::Space space = MSpace::kObject,
                         const MString* uvSet = nullptr);

  private:
    bool valid() const;
    std::shared_ptr<kthost::MeshTarget> m_target;
    std::vector<int> m_polygons;  // empty with m_all: every polygon
    bool m_all = true;
    size_t m_position = 0;
    int m_index = 0;
};
