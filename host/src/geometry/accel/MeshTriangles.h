// The triangulated form of a polygon mesh that the host's mesh queries work on: points, and
// triangles that remember the polygon they came from. Polygons are split by ear clipping so
// concave faces keep their outline; every triangle carries its polygon's index and its number
// within that polygon, as the package's triangle ids do.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kthost::geometry {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

/// One triangle of a polygon: three point indices, the polygon, and its number inside it.
struct MeshTriangle {
    int vertex[3] = {0, 0, 0};
    int face = 0;
    int faceTriangle = 0;
};

struct TriangleMesh {
    std::vector<Vec3> points;
    std::vector<MeshTriangle> triangles;
};

/// Splits polygons given as vertex counts and concatenated vertex lists into triangles,
/// face by face and in order. Returns nothing and sets `error` when a polygon has fewer than
/// three vertices, the lists disagree in length, or an index lies outside the points.
std::optional<std::vector<MeshTriangle>> triangulatePolygons(const std::vector<Vec3>& points,
                                                             const std::vector<int>& counts,
                                                             const std::vector<int>& connects,
                                                             std::string& error);

/// Empty when every triangle indexes existing points; otherwise a message naming the first
/// triangle that does not.
std::string validateMesh(const TriangleMesh& mesh);

}  // namespace kthost::geometry
