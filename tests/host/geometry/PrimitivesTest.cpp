// The primitives' vertex order, polygons and UVs, their closed and outward-facing surfaces,
// and the poly* commands that make them.
#include "GeometryTesting.h"

#include "geometry/Primitives.h"

#include <cmath>
#include <map>

namespace kttest {
namespace {

using namespace kthost::geometry;

constexpr double kTol = 1e-6;  // the package's figures are printed to six places

// Polygons have no stored offsets, so the counts of the earlier faces are summed to find where
// this one starts in connects. The face must be a valid index. Corners come back in winding order,
// which the volume and normal checks depend on.
std::vector<std::array<double, 3>> facePoints(const PrimitiveMesh& m, int face) {
    int start = 0;
    for (int f = 0; f < face; ++f) start += m.counts[f];
    std::vector<std::array<double, 3>> out;
    for (int i = 0; i < m.counts[face]; ++i) out.push_back(m.points[m.connects[start + i]]);
    return out;
}

// Order is part of the contract here, so whole arrays are compared, not just sizes.
TEST(Primitives, UnitCubeHasThePackagesVertexOrderPolygonsAndUvs) {
    const PrimitiveMesh cube = buildCube({});
    const std::vector<std::array<double, 3>> points = {
        {-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, {-0.5, 0.5, 0.5},   {0.5, 0.5, 0.5},
        {-0.5, 0.5, -0.5}, {0.5, 0.5, -0.5}, {-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5}};
    EXPECT_EQ(cube.points, points);
    EXPECT_EQ(cube.counts, std::vector<int>(6, 4));
    EXPECT_EQ(cube.connects, (std::vector<int>{0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6,
                                               6, 7, 1, 0, 1, 7, 5, 3, 6, 0, 2, 4}));
    // There are 14 UVs for 8 points because a point on a seam needs several: point 0 uses UV 0 at
    // v = 0 on the first face and UV 8 at v = 1 on the fourth.
    EXPECT_EQ(cube.uvIds, (std::vector<int>{0, 1, 3, 2, 2, 3,  5,  4, 4,  5, 7, 6,
                                            6, 7, 9, 8, 1, 10, 11, 3, 12, 0, 2, 13}));
    // These values are multiples of 1/8, which floats hold exactly, so exact comparison is sound.
    const std::vector<float> u = {0.375f, 0.625f, 0.375f, 0.625f, 0.375f, 0.625f, 0.375f,
                                  0.625f, 0.375f, 0.625f, 0.875f, 0.875f, 0.125f, 0.125f};
    const std::vector<float> v = {0,     0, 0.25f, 0.25f, 0.5f,  0.5f, 0.75f,
                                  0.75f, 1, 1,     0,     0.25f, 0,    0.25f};
    EXPECT_EQ(cube.u, u);
    EXPECT_EQ(cube.v, v);
}

TEST(Primitives, DefaultPlaneSphereAndCylinderStartWhereThePackagesDo) {
    const PrimitiveMesh plane = buildPlane({});
    // Ten subdivisions each way give 11 x 11 points and 10 x 10 faces. Points run along x first,
    // so index 10 ends the first row and 120 is the far corner.
    ASSERT_EQ(plane.points.size(), 121u);
    EXPECT_EQ(plane.counts.size(), 100u);
    EXPECT_EQ(plane.points[0], (std::array<double, 3>{-0.5, 0.0, 0.5}));
    EXPECT_EQ(plane.points[10], (std::array<double, 3>{0.5, 0.0, 0.5}));
    EXPECT_EQ(plane.points[120], (std::array<double, 3>{0.5, 0.0, -0.5}));
    EXPECT_EQ(plane.u[0], 0.0f);
    EXPECT_EQ(plane.v[120], 1.0f);

    const PrimitiveMesh sphere = buildSphere({});
    // 19 rings of 20 points plus two poles make 382. The poles come last, at 380 and 381.
    ASSERT_EQ(sphere.points.size(), 382u);
    EXPECT_EQ(sphere.counts.size(), 400u);
    // The lowest ring is 9 degrees from the pole, so y is -cos 9 and the ring's radius is sin 9,
    // about 0.156434. The first point is turned 18 degrees from +X towards -Z, giving x = 0.156434
    // * cos 18.
    EXPECT_NEAR(sphere.points[0][0], 0.148778, kTol);
    EXPECT_NEAR(sphere.points[0][1], -0.987688, kTol);
    EXPECT_NEAR(sphere.points[0][2], -0.048341, kTol);
    EXPECT_EQ(sphere.points[380], (std::array<double, 3>{0.0, -1.0, 0.0}));
    EXPECT_EQ(sphere.points[381], (std::array<double, 3>{0.0, 1.0, 0.0}));
    // The 18 bands between rings hold 360 quads, indices 0 to 359; the triangles around the poles
    // follow from 360.
    EXPECT_EQ(sphere.counts[359], 4);
    EXPECT_EQ(sphere.counts[360], 3);

    const PrimitiveMesh cylinder = buildCylinder({});
    // Two rings of 20 points and two cap centres make 42 points; 20 sides and 20 triangles for
    // each cap make 60 faces.
    ASSERT_EQ(cylinder.points.size(), 42u);
    EXPECT_EQ(cylinder.counts.size(), 60u);
    EXPECT_NEAR(cylinder.points[0][0], 0.951057, kTol);
    EXPECT_NEAR(cylinder.points[0][1], -1.0, kTol);
    EXPECT_NEAR(cylinder.points[0][2], -0.309017, kTol);
}

// Signed volume by the divergence theorem over a fan of each polygon: positive when the
// polygons face outward.
double signedVolume(const PrimitiveMesh& m) {
    double volume = 0.0;
    for (size_t f = 0; f < m.counts.size(); ++f) {
        const auto p = facePoints(m, static_cast<int>(f));
        // A polygon of n corners yields n - 2 triangles. Writing the test as i + 1 < size avoids
        // the unsigned wrap that size - 1 would give on an empty polygon.
        for (size_t i = 1; i + 1 < p.size(); ++i) {
            const auto &a = p[0], &b = p[i], &c = p[i + 1];
            volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                       a[2] * (b[0] * c[1] - b[1] * c[0])) /
                      6.0;
        }
    }
    return volume;
}

// Every directed edge once and, for a closed surface, its reverse once too.
void expectConsistentSurface(const PrimitiveMesh& m, bool closed, const std::string& what) {
    std::map<std::pair<int, int>, int> directed;
    int start = 0;
    // The modulo closes each polygon: a quad 0, 1, 3, 2 counts the edges 0-1, 1-3, 3-2 and 2-0.
    for (int count : m.counts) {
        for (int i = 0; i < count; ++i)
            ++directed[{m.connects[start + i], m.connects[start + (i + 1) % count]}];
        start += count;
    }
    for (const auto& [edge, uses] : directed) {
        // Neighbours that wind the same way cross their shared edge in opposite directions, so a
        // count of 2 means a flipped or repeated polygon.
        EXPECT_EQ(uses, 1) << what << ": edge " << edge.first << "-" << edge.second;
        if (closed) {
            EXPECT_EQ(directed.count({edge.second, edge.first}), 1u) << what << ": open edge";
        }
    }
    EXPECT_EQ(m.uvIds.size(), m.connects.size()) << what;
    // Being an ASSERT, this leaves the helper at the first bad id, but the calling test carries
    // on. The loop after it takes v to be as long as u.
    for (int id : m.uvIds) ASSERT_TRUE(id >= 0 && id < static_cast<int>(m.u.size())) << what;
    for (size_t i = 0; i < m.u.size(); ++i)
        EXPECT_TRUE(m.u[i] >= 0 && m.u[i] <= 1 && m.v[i] >= 0 && m.v[i] <= 1) << what;
}

// A volume of -1 means that just the sign is checked, because a faceted sphere or cylinder holds
// less than the smooth solid. Boxes are exact however finely they are divided: 2 x 3 x 4 stays 24.
TEST(Primitives, SurfacesAreClosedAndFaceOutwardAtEverySubdivision) {
    struct Case {
        std::string what;
        PrimitiveMesh mesh;
        double volume;
    } cases[] = {
        {"cube 1x1x1", buildCube({}), 1.0},
        {"cube 2x3x4 of 3x2x1", buildCube({2, 3, 4, 3, 2, 1}), 24.0},
        {"cube 4x1x5", buildCube({1, 1, 1, 4, 1, 5}), 1.0},
        {"sphere 3x2", buildSphere({1, 3, 2}), -1},
        {"sphere 20x20", buildSphere({}), -1},
        {"cylinder", buildCylinder({}), -1},
        {"cylinder with cap rings", buildCylinder({1, 2, 7, 3, 4}), -1},
    };
    for (const Case& c : cases) {
        expectConsistentSurface(c.mesh, true, c.what);
        const double v = signedVolume(c.mesh);
        EXPECT_GT(v, 0.0) << c.what;
        if (c.volume > 0) {
            EXPECT_NEAR(v, c.volume, 1e-12) << c.what;
        }
    }
    // The plane's border edges belong to one face each and have no reverse, so the closed check is
    // turned off.
    expectConsistentSurface(buildPlane({2, 3, 4, 5}), false, "plane");
}

TEST(Primitives, SubdivisionsAreClampedAndAxisTurnsTheUpDirection) {
    // The other direction has one subdivision, so the face count equals the clamped value.
    const PrimitiveMesh huge = buildPlane({1, 1, 1 << 30, 1});
    EXPECT_EQ(huge.counts.size(), static_cast<size_t>(kMaxSubdivisions));
    PrimitiveMesh plane = buildPlane({1, 1, 1, 1});
    // The axis has length 2, so the turn must depend on its direction alone and not stretch the
    // plane.
    alignToAxis(plane, {2.0, 0.0, 0.0});
    for (const auto& p : plane.points) EXPECT_NEAR(p[0], 0.0, 1e-12);
    const auto f = facePoints(plane, 0);
    // The face's winding now turns about +X.
    const double nx =
        (f[1][1] - f[0][1]) * (f[2][2] - f[0][2]) - (f[1][2] - f[0][2]) * (f[2][1] - f[0][1]);
    // This is the x part of the cross product of two edges from corner 0. The position check above
    // would also pass for a plane facing -X; the sign tells them apart.
    EXPECT_GT(nx, 0.0);
}

// With history a command returns the transform and the history node, each numbered by its own
// type; with -ch 0 it returns the transform alone. The -n flag names the transform and its shape,
// not the history node.
TEST_F(GeometryTest, PolyCommandsNameTheirObjectsAndKeepHistory) {
    EXPECT_EQ(strings("polyCube"), (std::vector<std::string>{"pCube1", "polyCube1"}));
    EXPECT_EQ(strings("listRelatives -s pCube1"), std::vector<std::string>{"pCubeShape1"});
    EXPECT_EQ(strings("polyCube"), (std::vector<std::string>{"pCube2", "polyCube2"}));
    EXPECT_EQ(strings("polyCube -n box -ch 0 -w 2"), std::vector<std::string>{"box"});
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"box"});
    EXPECT_EQ(numbers("pointPosition box.vtx[0]"), (std::vector<double>{-1, -0.5, 0.5}));
    EXPECT_EQ(strings("polySphere -n ball"), (std::vector<std::string>{"ball", "polySphere1"}));
    EXPECT_EQ(strings("listRelatives -s ball"), std::vector<std::string>{"ballShape"});
    EXPECT_EQ(strings("polyPlane")[0], "pPlane1");
    EXPECT_EQ(strings("polyCylinder")[0], "pCylinder1");

    // The history node rebuilds the mesh when its attributes change.
    EXPECT_EQ(points("pCube1").size(), 8u);
    mel("setAttr polyCube1.subdivisionsWidth 2; setAttr polyCube1.height 4;");
    // One extra division across the width adds a point to each of the four edges that run along x:
    // 8 + 4 = 12.
    EXPECT_EQ(points("pCube1").size(), 12u);
    EXPECT_EQ(numbers("pointPosition pCube1.vtx[0]"), (std::vector<double>{-0.5, -2, 0.5}));
    EXPECT_EQ(numbers("pointPosition pPlane1.vtx[0]"), (std::vector<double>{-0.5, 0, 0.5}));
    mel("polyPlane -n wall -sx 1 -sy 1 -ax 1 0 0;");
    for (const MPoint& p : points("wall")) EXPECT_NEAR(p.x, 0.0, 1e-12);

    mel("undo;");
    EXPECT_EQ(num("objExists wall"), 0);
    // polyPlane1 already belongs to pPlane1, so the wall's history node was polyPlane2, and undo
    // has to remove it along with the transform.
    EXPECT_EQ(num("objExists polyPlane2"), 0);
    mel("redo;");
    EXPECT_EQ(num("objExists wall"), 1);
    EXPECT_EQ(points("wall").size(), 4u);
}

TEST_F(GeometryTest, PolyCreateFacetMakesOnePolygonAndRefusesTooFewPoints) {
    EXPECT_EQ(strings("polyCreateFacet -p 0 0 0 -p 1 0 0 -p 1 1 0 -p 0 1 0"),
              std::vector<std::string>{"polySurface1"});
    MFnMesh mesh(path("polySurface1"));
    EXPECT_EQ(mesh.numPolygons(), 1);
    EXPECT_EQ(mesh.polygonVertexCount(0), 4);
    melFails("polyCreateFacet -p 0 0 0 -p 1 0 0");
    EXPECT_NE(output().find("at least three points"), std::string::npos);
    // The failed command must not leave an empty object under the next free name.
    EXPECT_EQ(num("objExists polySurface2"), 0);
}

}  // namespace
}  // namespace kttest
