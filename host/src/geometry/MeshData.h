// Polygon mesh data, the value mesh attributes hold: points, polygons, one UV set and the
// world matrix that world-space outputs carry. Copies share the topology, and the points until
// one of them writes its own. The structures that answer ray, closest-point and normal queries are
// built on first use after each change of the points and then reused; building them is thread-safe.
#pragma once

#include "dg/Value.h"
#include "geometry/accel/TriangleBvh.h"

#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MVector.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kthost {

/// Polygons and UV assignment of a mesh; never changed once shared.
struct MeshTopology {
    std::vector<int> counts;    // vertices per polygon
    std::vector<int> offsets;   // first face-vertex of each polygon; one extra at the end
    std::vector<int> connects;  // vertex of every face-vertex
    std::vector<float> u, v;    // UV set "map1"
    std::vector<int> uvIds;     // UV of every face-vertex (-1 none); empty: nothing assigned

    int polygonCount() const { return static_cast<int>(counts.size()); }
    /// The face-vertices of `polygon` as [begin, end) into connects and uvIds.
    int begin(int polygon) const { return offsets[polygon]; }
    int end(int polygon) const { return offsets[polygon + 1]; }
};

/// What the queries of one space work on: the triangulated points and, per polygon, the
/// range of its triangles.
struct MeshSurface {
    geometry::TriangleBvh bvh;
    std::vector<int> faceTriangles;  // polygon f's triangles are [faceTriangles[f], [f+1])
};

class MeshData : public DataObject {
  public:
    MeshData();
    MFn::Type apiType() const override { return MFn::kMeshData; }
    MFnData::Type dataType() const override { return MFnData::kMesh; }
    std::shared_ptr<DataObject> clone() const override;

    /// Replaces the whole mesh. Fails with kInvalidParameter, changing nothing, when a
    /// polygon has fewer than three vertices, the lists disagree in length, a vertex index is
    /// outside the points, or a coordinate is not finite; `error` then says which.
    MStatus assign(std::vector<MPoint> points, std::vector<int> counts, std::vector<int> connects,
                   std::string* error = nullptr);
    /// Takes the points and topology of `other`, keeping this data's matrix.
    void copyGeometryFrom(const MeshData& other);
    /// Replaces the UV set; UV ids already assigned must stay within it.
    MStatus setUVs(std::vector<float> u, std::vector<float> v);
    /// Assigns UVs per face-vertex: `uvCounts` must match the polygon sizes and every id be
    /// a UV of the set or -1.
    MStatus assignUVs(const std::vector<int>& uvCounts, const std::vector<int>& uvIds);

    /// Number of points and of polygons.
    int vertexCount() const { return static_cast<int>(m_points->size()); }
    int polygonCount() const { return m_topology->polygonCount(); }
    const std::vector<MPoint>& points() const { return *m_points; }
    /// The points for writing, no longer shared with any copy; the query structures are
    /// rebuilt on next use. The count must not change (the topology refers to it).
    std::vector<MPoint>& editPoints();
    /// Replaces every point at once (same count), without copying the old ones first.
    void replacePoints(std::vector<MPoint> points);
    /// The points' buffer, from now on shared with whoever takes it (both sides copy it
    /// before writing).
    std::shared_ptr<std::vector<MPoint>> sharePoints() const { return m_points; }
    /// Takes `points` (same count) as the mesh's, shared with whoever else holds them.
    void adoptPoints(std::shared_ptr<std::vector<MPoint>> points);
    /// Marks the points changed after writing through editPoints() on another thread.
    void pointsChanged();
    /// The polygons and UVs; stable until assign, setUVs or assignUVs replace them.
    const MeshTopology& topology() const { return *m_topology; }

    /// The points of component group `id` (set where a deformer's set names part of the
    /// geometry), or null: the group covers every point.
    const std::vector<int>* group(int id) const;
    void setGroup(int id, std::vector<int> indices);

    /// The world matrix of world-space data (identity for object-space data).
    const MMatrix& matrix() const { return m_matrix; }
    void setMatrix(const MMatrix& matrix) { m_matrix = matrix; }

    /// The query structure of object space, or of the points transformed by `world`; null
    /// when the polygons cannot be triangulated (which a checked mesh never has).
    const MeshSurface* surface(const MMatrix* world = nullptr) const;
    /// Unit normal of a polygon by Newell's method, in object space or transformed by `world`
    /// (zero for a polygon without area).
    MVector polygonNormal(int polygon, const MMatrix* world = nullptr) const;
    /// Unit vertex normal: the normalised sum of the adjacent polygons' unit normals.
    MVector vertexNormal(int vertex, const MMatrix* world = nullptr) const;

  private:
    struct Cache {
        std::mutex mutex;
        std::unique_ptr<MeshSurface> object;
        std::unique_ptr<MeshSurface> world;
        MMatrix worldKey;
        std::vector<MVector> vertexNormals;  // object space
    };
    void dropCache();
    std::unique_ptr<MeshSurface> buildSurface(const MMatrix* world) const;

    std::shared_ptr<std::vector<MPoint>> m_points;
    std::shared_ptr<const MeshTopology> m_topology;
    MMatrix m_matrix;
    std::vector<std::pair<int, std::shared_ptr<const std::vector<int>>>> m_groups;
    std::unique_ptr<Cache> m_cache;
};

}  // namespace kthost
