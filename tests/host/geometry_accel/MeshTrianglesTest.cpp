/*
 * Feeds small polygons, given as points, corner counts per face and one flat list of point
 * indices, to the triangulation and checks the result: numbering, winding and covered area for
 * good input, an error text for bad input. A last test calls the mesh validation directly. The
 * local triangulate() wraps the library call for inputs that must succeed, while the rejection
 * test calls the library itself to read the error.
 */
#include <geometry/accel/MeshTriangles.h>

#include <gtest/gtest.h>

#include <cmath>

namespace kthost::geometry {
namespace {

// A failure is recorded with its error text but does not stop the test; the empty list returned
// then fails the caller's check on the number of triangles.
std::vector<MeshTriangle> triangulate(const std::vector<Vec3>& points,
                                      const std::vector<int>& counts,
                                      const std::vector<int>& connects) {
    std::string error;
    auto triangles = triangulatePolygons(points, counts, connects, error);
    EXPECT_TRUE(triangles) << error;
    return triangles ? *triangles : std::vector<MeshTriangle>{};
}

// Twice the signed area of a triangle projected onto the plane with normal +z.
double signedArea2(const std::vector<Vec3>& p, const MeshTriangle& t) {
    const Vec3 &a = p[t.vertex[0]], &b = p[t.vertex[1]], &c = p[t.vertex[2]];
    // The z coordinates are ignored, so outlines must lie in a plane of constant z.
    // Counterclockwise corners give a positive value: (0,0), (2,0), (2,1) gives 2 * 1 - 0 * 2 = 2.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

TEST(MeshTriangles, NumbersTrianglesWithinEachFace) {
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    // The counts cut the index list into 0 1 2 3 and 1 4 2, so the quad yields two triangles and
    // the second face one.
    const std::vector<MeshTriangle> t = triangulate(points, {4, 3}, {0, 1, 2, 3, 1, 4, 2});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].face, 0);
    EXPECT_EQ(t[0].faceTriangle, 0);
    EXPECT_EQ(t[1].face, 0);
    EXPECT_EQ(t[1].faceTriangle, 1);
    EXPECT_EQ(t[2].face, 1);
    EXPECT_EQ(t[2].faceTriangle, 0);
    EXPECT_EQ((std::vector<int>{t[2].vertex[0], t[2].vertex[1], t[2].vertex[2]}),
              (std::vector<int>{1, 4, 2}));
}

// Concave outlines must be covered exactly, each triangle wound like the polygon; a plain
// fan would produce inverted triangles outside the outline.
TEST(MeshTriangles, ConcavePolygonsKeepTheirOutline) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        double area2;  // twice the outline's signed area
    };
    const Case cases[] = {
        {"L shape", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, 6.0},
        {"L shape starting at the reflex corner",
         {{1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}},
         6.0},
        {"arrow, clockwise", {{0, 0, 0}, {1, 3, 0}, {2, 0, 0}, {1, 1, 0}}, -4.0},
        {"comb",
         {{0, 0, 0},
          {5, 0, 0},
          {5, 3, 0},
          {4, 3, 0},
          {4, 1, 0},
          {3, 1, 0},
          {3, 3, 0},
          {2, 3, 0},
          {2, 1, 0},
          {1, 1, 0},
          {1, 3, 0},
          {0, 3, 0}},
         2 * 11.0},
    };
    for (const Case& c : cases) {
        std::vector<int> loop(c.points.size());
        for (std::size_t i = 0; i < loop.size(); ++i) loop[i] = static_cast<int>(i);
        const std::vector<MeshTriangle> t =
            triangulate(c.points, {static_cast<int>(loop.size())}, loop);
        ASSERT_EQ(t.size(), c.points.size() - 2) << c.name;
        double total = 0.0;
        for (const MeshTriangle& tri : t) {
            // A fan's signed areas also add up to the outline's: the arrow fanned from its first
            // corner gives -6 and +2, total -4. The sign check catches the +2; the sum catches
            // gaps and overlaps.
            const double a = signedArea2(c.points, tri);
            EXPECT_GT(a * c.area2, 0.0) << c.name << ": triangle against the winding";
            total += a;
        }
        EXPECT_NEAR(total, c.area2, 1e-12) << c.name;
    }
}

TEST(MeshTriangles, RejectsMalformedPolygons) {
    struct Case {
        std::vector<int> counts;
        std::vector<int> connects;
        const char* message;
    };
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Case cases[] = {
        {{2}, {0, 1}, "fewer than three"},     {{-3}, {}, "fewer than three"},
        {{3}, {0, 1, 2, 0}, "are given"},      {{3}, {0, 1}, "are given"},
        {{3}, {0, 1, 3}, "refers to point 3"}, {{3}, {0, -1, 2}, "refers to point -1"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(triangulatePolygons(points, c.counts, c.connects, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(MeshTriangles, ValidationNamesTheFirstBadTriangle) {
    TriangleMesh mesh{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}};
    mesh.triangles.push_back({{0, 1, 2}, 0, 0});
    // An empty text means the mesh is valid.
    EXPECT_EQ(validateMesh(mesh), "");
    mesh.triangles.push_back({{0, 5, 2}, 1, 0});
    EXPECT_EQ(validateMesh(mesh), "triangle 1 refers to point 5 of 3");
}

}  // namespace
}  // namespace kthost::geometry
