// The polygon primitives the poly* commands and their history nodes build, free of the API:
// points, polygons and one UV set, in the package's vertex order and UV layout for the
// default cube and plane. Sizes and subdivision counts are clamped to what the package
// accepts, so no argument can make a builder allocate without limit.
#pragma once

#include <array>
#include <vector>

namespace kthost::geometry {

struct PrimitiveMesh {
    std::vector<std::array<double, 3>> points;
    std::vector<int> counts;    // vertices per polygon
    std::vector<int> connects;  // vertex of every face-vertex, polygon after polygon
    std::vector<float> u, v;    // the UV set
    std::vector<int> uvIds;     // UV of every face-vertex, parallel to connects
};

/// Largest subdivision count along any direction of a primitive.
constexpr int kMaxSubdivisions = 1000;

struct CubeParams {
    double width = 1.0, height = 1.0, depth = 1.0;
    int subdivisionsX = 1, subdivisionsY = 1, subdivisionsZ = 1;
};
struct PlaneParams {
    double width = 1.0, height = 1.0;
    int subdivisionsX = 10, subdivisionsY = 10;
};
struct SphereParams {
    double radius = 1.0;
    int subdivisionsAxis = 20, subdivisionsHeight = 20;
};
struct CylinderParams {
    double radius = 1.0, height = 2.0;
    int subdivisionsAxis = 20, subdivisionsHeight = 1, subdivisionsCaps = 1;
};

/// A box centred at the origin. Vertex 0 is (−w/2, −h/2, d/2); the rows of the front, top,
/// back and bottom faces wrap around the X axis, then come the inner points of the right and
/// left faces. UVs form the package's cross: the wrap in u 0.375 … 0.625, v 0 … 1, the right
/// face to its right and the left face to its left.
PrimitiveMesh buildCube(const CubeParams& params);
/// A grid in the XZ plane facing +Y; vertex 0 at (−w/2, 0, h/2), rows toward −Z, UVs 0 … 1.
PrimitiveMesh buildPlane(const PlaneParams& params);
/// Latitude rings from the south pole up (quads), then the south and north pole fans.
PrimitiveMesh buildSphere(const SphereParams& params);
/// Side rings from the bottom up, then the inner cap rings and centres; the Y axis is the
/// cylinder's axis.
PrimitiveMesh buildCylinder(const CylinderParams& params);

/// Turns the primitive so that its +Y axis points along `axis` (the -axis flag); a zero or
/// non-finite axis leaves it as built.
void alignToAxis(PrimitiveMesh& mesh, const std::array<double, 3>& axis);

}  // namespace kthost::geometry
