/*
 * Checks ray and closest-point queries on a triangle hierarchy against loops that visit the
 * triangles one by one, and against hand-computed answers on grids, squares and a cube. Helpers
 * make a mesh, build() turns it into a hierarchy, and the same query then goes to both
 * implementations. Results are compared for equality without a tolerance, so the two must agree in
 * rounding, order and choice among ties. Random cases draw from a seeded generator passed by
 * reference through the helpers; adding or reordering a draw changes the meshes and rays that
 * follow.
 */
#include <geometry/accel/TriangleBvh.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

namespace kthost::geometry {
namespace {

// For meshes the build must accept; the test of a refused mesh calls TriangleBvh::build directly
// to read the error.
TriangleBvh build(const TriangleMesh& mesh) {
    std::string error;
    std::optional<TriangleBvh> bvh = TriangleBvh::build(mesh, error);
    EXPECT_TRUE(bvh) << error;
    return std::move(*bvh);
}

// The points are kept as given, unused or shared ones included, so the triangles' indices refer to
// the same positions as the polygon list.
TriangleMesh polygons(const std::vector<Vec3>& points, const std::vector<int>& counts,
                      const std::vector<int>& connects) {
    std::string error;
    auto triangles = triangulatePolygons(points, counts, connects, error);
    EXPECT_TRUE(triangles) << error;
    return {points, *triangles};
}

// A cells × cells grid of unit quads in the plane z = 0, its corner at the origin.
TriangleMesh quadGrid(int cells) {
    std::vector<Vec3> points;
    std::vector<int> counts, connects;
    for (int y = 0; y <= cells; ++y)
        for (int x = 0; x <= cells; ++x) points.push_back({double(x), double(y), 0.0});
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            // Points are stored row by row, cells + 1 to a row. With cells = 4, the quad at x = 1,
            // y = 1 has a = 6 and corners 6, 7, 12, 11, counterclockwise seen from +z. Its face
            // number is y * cells + x = 5.
            const int a = y * (cells + 1) + x;
            counts.push_back(4);
            connects.insert(connects.end(), {a, a + 1, a + cells + 2, a + cells + 1});
        }
    }
    return polygons(points, counts, connects);
}

// Face order and winding matter to the closest-point test: 0 is front (+z), 1 top (+y), 2 back, 3
// bottom, 4 right (+x), 5 left, each wound so that its normal points outward.
TriangleMesh unitCube() {
    return polygons({{-0.5, -0.5, 0.5},
                     {0.5, -0.5, 0.5},
                     {-0.5, 0.5, 0.5},
                     {0.5, 0.5, 0.5},
                     {-0.5, 0.5, -0.5},
                     {0.5, 0.5, -0.5},
                     {-0.5, -0.5, -0.5},
                     {0.5, -0.5, -0.5}},
                    {4, 4, 4, 4, 4, 4},
                    {0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6, 6, 7, 1, 0, 1, 7, 5, 3, 6, 0, 2, 4});
}

// Random triangles, with a share of them collapsed to a segment or a point, and a noisy
// height field whose faces share edges.
TriangleMesh randomSoup(std::mt19937& rng, int count) {
    std::uniform_real_distribution<double> c(-1.0, 1.0), size(0.01, 0.3);
    std::uniform_int_distribution<int> kind(0, 9);
    TriangleMesh mesh;
    for (int t = 0; t < count; ++t) {
        const Vec3 centre{c(rng), c(rng), c(rng)};
        const double s = size(rng);
        Vec3 v[3];
        for (Vec3& p : v) p = {centre.x + s * c(rng), centre.y + s * c(rng), centre.z + s * c(rng)};
        if (kind(rng) == 0) v[2] = v[1];  // a repeated vertex
        // Drawn independently of the repeated vertex and applied after it, so when both strike,
        // the midpoint wins. Either way the triangle has no area beyond rounding.
        if (kind(rng) == 0)
            v[2] = {(v[0].x + v[1].x) / 2, (v[0].y + v[1].y) / 2, (v[0].z + v[1].z) / 2};
        MeshTriangle tri;
        for (int k = 0; k < 3; ++k) {
            // Each triangle gets three points of its own, so neighbours in the soup share no
            // indices; shared edges are left to the height field.
            tri.vertex[k] = static_cast<int>(mesh.points.size());
            mesh.points.push_back(v[k]);
        }
        tri.face = t / 2;  // pairs share a face number, as the triangles of a polygon do
        tri.faceTriangle = t % 2;
        mesh.triangles.push_back(tri);
    }
    return mesh;
}

// The heights are applied after the flat grid has been triangulated, so the connectivity is that
// of quadGrid. Moving the shared points keeps neighbouring faces joined without cracks. In x and y
// the grid is mapped from 0..cells to -1..1, the range the random soup's centres use.
TriangleMesh heightField(std::mt19937& rng, int cells) {
    TriangleMesh grid = quadGrid(cells);
    std::uniform_real_distribution<double> h(-0.3, 0.3);
    for (Vec3& p : grid.points) {
        p.x = p.x / cells * 2 - 1;
        p.y = p.y / cells * 2 - 1;
        p.z = h(rng);
    }
    return grid;
}

void expectSameHits(const std::vector<RayHit>& a, const std::vector<RayHit>& b) {
    // Stops this helper when the lengths differ, before the loop could read past the shorter list;
    // the calling test goes on. Hits are compared by position, so both lists must also be in the
    // same order.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].rayParam, b[i].rayParam) << "hit " << i;
        EXPECT_EQ(a[i].face, b[i].face) << "hit " << i;
        EXPECT_EQ(a[i].triangle, b[i].triangle) << "hit " << i;
        EXPECT_EQ(a[i].faceTriangle, b[i].faceTriangle) << "hit " << i;
        EXPECT_EQ(a[i].bary1, b[i].bary1) << "hit " << i;
        EXPECT_EQ(a[i].bary2, b[i].bary2) << "hit " << i;
        EXPECT_EQ(a[i].point.x, b[i].point.x) << "hit " << i;
    }
}

// The hierarchy's first hit against the front of the per-triangle loop's list.
void expectSameClosestHit(const TriangleBvh& bvh, const TriangleMesh& mesh, const Ray& ray,
                          const RayOptions& options = {}) {
    // The loop's list must be ordered for its front to be the expected answer: lowest ray
    // parameter first, and the lowest face among hits at an equal parameter.
    const std::vector<RayHit> all = intersectEachTriangle(mesh, ray, options);
    const std::optional<RayHit> first = bvh.closestHit(ray, options);
    ASSERT_EQ(first.has_value(), !all.empty());
    if (first) expectSameHits({*first}, {all.front()});
}

// Rays from random origins, half of them aimed exactly at a mesh vertex or the midpoint of
// an edge, where a careless hierarchy or triangle test loses or doubles crossings.
std::vector<Ray> randomRays(std::mt19937& rng, const TriangleMesh& mesh, int count) {
    std::uniform_real_distribution<double> c(-2.0, 2.0);
    // Needs at least one triangle: for an empty mesh the unsigned size() - 1 would wrap to a huge
    // upper bound.
    std::uniform_int_distribution<std::size_t> pickTriangle(0, mesh.triangles.size() - 1);
    // Of the four equally likely aims, 0 picks a vertex, 1 an edge midpoint, and 2 and 3 keep the
    // random target, which gives the one half aimed at the mesh.
    std::uniform_int_distribution<int> pickCorner(0, 2), aim(0, 3);
    std::vector<Ray> rays;
    for (int r = 0; r < count; ++r) {
        const Vec3 origin{c(rng), c(rng), c(rng)};
        Vec3 target{c(rng), c(rng), c(rng)};
        // The triangle and corner are drawn even for rays that keep their random target, so each
        // ray uses them in the same place of the sequence.
        const MeshTriangle& tri = mesh.triangles[pickTriangle(rng)];
        const int k = pickCorner(rng);
        const Vec3& a = mesh.points[static_cast<std::size_t>(tri.vertex[k])];
        const Vec3& b = mesh.points[static_cast<std::size_t>(tri.vertex[(k + 1) % 3])];
        switch (aim(rng)) {
            case 0:
                target = a;
                break;
            case 1:
                target = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
                break;
            default:
                break;
        }
        // The direction is not normalized: it spans the whole way from origin to target, so the
        // target lies at ray parameter 1 up to rounding.
        rays.push_back({origin, {target.x - origin.x, target.y - origin.y, target.z - origin.z}});
    }
    return rays;
}

TEST(TriangleBvh, IntersectionsMatchThePerTriangleLoop) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 rng(seed);
        for (const TriangleMesh& mesh : {randomSoup(rng, 3000), heightField(rng, 40)}) {
            const TriangleBvh bvh = build(mesh);
            // Aimed rays meet their target near parameter 1, so limits from 0.2 to 1.5 cut some of
            // those hits off and keep others.
            std::uniform_real_distribution<double> limit(0.2, 1.5);
            for (const Ray& ray : randomRays(rng, mesh, 300)) {
                RayOptions options;
                expectSameHits(bvh.intersect(ray, options),
                               intersectEachTriangle(mesh, ray, options));
                expectSameClosestHit(bvh, mesh, ray, options);
                // The limit is first tried forward only, then on both sides of the origin. A
                // hierarchy that shrinks its search range after a hit must still honour the limit
                // given here and, with both directions on, look behind the origin.
                options.maxParam = limit(rng);
                expectSameClosestHit(bvh, mesh, ray, options);
                options.bothDirections = true;
                expectSameHits(bvh.intersect(ray, options),
                               intersectEachTriangle(mesh, ray, options));
                expectSameClosestHit(bvh, mesh, ray, options);
            }
        }
    }
}

TEST(TriangleBvh, ClosestPointsMatchThePerTriangleLoop) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> c(-3.0, 3.0);
        for (const TriangleMesh& mesh : {randomSoup(rng, 2000), heightField(rng, 30)}) {
            const TriangleBvh bvh = build(mesh);
            // Two queries sit exactly on mesh points, where the distance is zero and, in the
            // height field, several triangles can tie. The third is so far away that the distances
            // to different triangles are nearly equal.
            std::vector<Vec3> queries = {mesh.points[0], mesh.points[7], {1e6, 0, 0}};
            for (int q = 0; q < 300; ++q) queries.push_back({c(rng), c(rng), c(rng)});
            for (const Vec3& q : queries) {
                const std::optional<ClosestPoint> a = bvh.closestPoint(q);
                const std::optional<ClosestPoint> b = closestPointEachTriangle(mesh, q);
                ASSERT_TRUE(a && b);
                EXPECT_EQ(a->distance, b->distance);
                // Triangles sharing an edge or corner can be equally near, so this also requires
                // both sides to settle such ties in the same way.
                EXPECT_EQ(a->triangle, b->triangle);
                EXPECT_EQ(a->point.x, b->point.x);
            }
        }
    }
}

// Layouts that push the build off its usual path: coincident centroids (no split the
// heuristic can use, so median splits), sizes halving from one triangle to the next (a
// lopsided tree), a handful of triangles (a root with unused slots), and coordinates beyond
// float range or below its normal numbers (the rounding of the float boxes).
TEST(TriangleBvh, UnusualLayoutsMatchThePerTriangleLoop) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> jitter(-1.0, 1.0);
    // Gives each triangle its own three points and its own face number, so a face number here
    // equals the triangle's index.
    auto soupOf = [](const std::vector<std::array<Vec3, 3>>& triangles) {
        TriangleMesh mesh;
        for (const auto& corners : triangles) {
            MeshTriangle tri;
            for (int k = 0; k < 3; ++k) {
                tri.vertex[k] = static_cast<int>(mesh.points.size());
                mesh.points.push_back(corners[static_cast<std::size_t>(k)]);
            }
            tri.face = static_cast<int>(mesh.triangles.size());
            mesh.triangles.push_back(tri);
        }
        return mesh;
    };
    // The offset moves the triangle along x only, and unit multiplies both position and size. Each
    // coordinate thus strays from its centre by at most unit * size, which lets the layouts vary
    // spacing and magnitude separately.
    auto scaled = [&](double size, double offset, double unit) {
        std::array<Vec3, 3> corners;
        for (Vec3& p : corners)
            p = {unit * (offset + size * jitter(rng)), unit * size * jitter(rng),
                 unit * size * jitter(rng)};
        return corners;
    };
    struct Layout {
        const char* name;
        std::vector<std::array<Vec3, 3>> triangles;
    };
    // The layouts are filled below by index, so this order must match the numbers used there.
    std::vector<Layout> layouts = {{"coincident centroids", {}},
                                   {"halving sizes", {}},
                                   {"five triangles", {}},
                                   {"beyond float", {}},
                                   {"below float normals", {}}};
    for (int t = 0; t < 400; ++t) {
        const double s = 0.01 + 0.002 * t;
        // The corners sum to zero (in y: -s - s + 2s), so all 400 centroids fall on the origin
        // while the sizes grow from s = 0.01 to about 0.81. The triangles lie nested in the plane
        // z = 0.
        layouts[0].triangles.push_back({Vec3{-s, -s, 0}, Vec3{s, -s, 0}, Vec3{0, 2 * s, 0}});
    }
    // Down to 1e-11: smaller triangles are below what the ray test resolves from origins
    // about 1 away.
    for (int t = 0; t < 36; ++t)
        layouts[1].triangles.push_back(scaled(std::ldexp(0.3, -t), std::ldexp(1.0, -t), 1));
    for (int t = 0; t < 5; ++t) layouts[2].triangles.push_back(scaled(0.3, t - 2.0, 1));
    for (int t = 0; t < 200; ++t) {
        // The largest finite float is about 3.4e38, so coordinates near 1e39 do not fit. The next
        // layout's 1e-40 lies below the smallest normal float, about 1.2e-38, where precision runs
        // out. A box rounded inward in either case could lose a hit.
        layouts[3].triangles.push_back(scaled(0.2, jitter(rng), 1e39));
        layouts[4].triangles.push_back(scaled(0.2, jitter(rng), 1e-40));
    }
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const TriangleMesh mesh = soupOf(layout.triangles);
        const TriangleBvh bvh = build(mesh);
        for (const Ray& ray : randomRays(rng, mesh, 200)) {
            // The random origins are about 1 from the mesh; scale them to its size.
            const double unit = std::fabs(mesh.points[0].x) + std::fabs(mesh.points[0].y);
            const Ray scaledRay{{ray.origin.x * unit, ray.origin.y * unit, ray.origin.z * unit},
                                ray.direction};
            // Both origins are tried with the same direction. The unscaled ray keeps its exact aim
            // at vertices and edges; the scaled one starts at a distance comparable to the mesh,
            // which matters for the very large and very small layouts.
            for (const Ray& r : {ray, scaledRay}) {
                expectSameHits(bvh.intersect(r), intersectEachTriangle(mesh, r));
                expectSameClosestHit(bvh, mesh, r);
                const std::optional<ClosestPoint> a = bvh.closestPoint(r.origin);
                const std::optional<ClosestPoint> b = closestPointEachTriangle(mesh, r.origin);
                // Both sides may come back empty here, as long as they agree.
                ASSERT_EQ(a.has_value(), b.has_value());
                if (a) {
                    EXPECT_EQ(a->distance, b->distance);
                    EXPECT_EQ(a->triangle, b->triangle);
                }
            }
        }
    }
}

// Nearly 30 000 triangles: the packed triangles and nodes take the large-page blocks.
TEST(TriangleBvh, LargeMeshesMatchThePerTriangleLoop) {
    std::mt19937 rng(9);
    const TriangleMesh mesh = heightField(rng, 120);
    TriangleBvh bvh = build(mesh);
    // The queries below go to the moved-to object, so they also show that the storage survives a
    // change of owner.
    const TriangleBvh moved = std::move(bvh);
    for (const Ray& ray : randomRays(rng, mesh, 100)) {
        expectSameHits(moved.intersect(ray), intersectEachTriangle(mesh, ray));
        expectSameClosestHit(moved, mesh, ray);
        EXPECT_EQ(moved.closestPoint(ray.origin)->triangle,
                  closestPointEachTriangle(mesh, ray.origin)->triangle);
    }
}

TEST(TriangleBvh, HitsCarryParameterPointAndBarycentrics) {
    std::mt19937 rng(7);
    const TriangleMesh mesh = heightField(rng, 10);
    const TriangleBvh bvh = build(mesh);
    // The ray falls steeply through heights between -0.3 and 0.3, which it passes at parameters of
    // about 2.35 to 2.65, near x = 0.22, y = 0.12. That is well inside the field, and a single
    // crossing is expected.
    const Ray ray{{0.1, 0.2, 5}, {0.05, -0.03, -2}};
    const std::vector<RayHit> hits = bvh.intersect(ray);
    ASSERT_EQ(hits.size(), 1u);
    const RayHit& h = hits[0];
    const MeshTriangle& tri = mesh.triangles[static_cast<std::size_t>(h.triangle)];
    EXPECT_EQ(tri.face, h.face);
    EXPECT_EQ(tri.faceTriangle, h.faceTriangle);
    const Vec3 &a = mesh.points[tri.vertex[0]], &b = mesh.points[tri.vertex[1]],
               &c = mesh.points[tri.vertex[2]];
    // bary1 and bary2 weigh the triangle's second and third vertex; the first gets the remainder.
    // The weights must rebuild the hit point in the vertex order stored in the mesh.
    const double w0 = 1 - h.bary1 - h.bary2;
    EXPECT_NEAR(w0 * a.x + h.bary1 * b.x + h.bary2 * c.x, h.point.x, 1e-12);
    EXPECT_NEAR(w0 * a.y + h.bary1 * b.y + h.bary2 * c.y, h.point.y, 1e-12);
    EXPECT_NEAR(w0 * a.z + h.bary1 * b.z + h.bary2 * c.z, h.point.z, 1e-12);
    // The parameter counts in lengths of the direction vector as given, not in units of distance.
    EXPECT_NEAR(ray.origin.z + h.rayParam * ray.direction.z, h.point.z, 1e-12);
}

// Rays straight down onto a grid of quads: through a quad's diagonal (shared by its two
// triangles) they cross one face once; through an edge or corner shared by several faces,
// each of those faces reports its crossing once.
TEST(TriangleBvh, SharedEdgesGiveOneCrossingPerFace) {
    const TriangleMesh mesh = quadGrid(4);
    const TriangleBvh bvh = build(mesh);
    struct Case {
        double x, y;
        std::size_t faces;
    };
    // The first three points lie inside quads: a centre, then one on each of the two diagonals, so
    // the test does not depend on how a quad is split. Next come an edge in either direction, an
    // inner corner shared by four quads, and an outer corner and outer edge that belong to one.
    for (const Case c :
         {Case{1.5, 1.5, 1}, Case{1.25, 1.25, 1}, Case{2.3, 1.7, 1}, Case{2.0, 1.5, 2},
          Case{1.5, 3.0, 2}, Case{2.0, 2.0, 4}, Case{0.0, 0.0, 1}, Case{4.0, 2.5, 1}}) {
        const Ray ray{{c.x, c.y, 3}, {0, 0, -1}};
        const std::vector<RayHit> hits = bvh.intersect(ray);
        ASSERT_EQ(hits.size(), c.faces) << c.x << ", " << c.y;
        // All hits of such a ray have parameter 3, as the grid lies in z = 0, so only the face can
        // tell them apart.
        for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_NE(hits[i].face, hits[i - 1].face);
        expectSameHits(hits, intersectEachTriangle(mesh, ray));
        // The lowest of the faces met at one parameter, for rays down and up alike.
        expectSameClosestHit(bvh, mesh, ray);
        expectSameClosestHit(bvh, mesh, {{c.x, c.y, -3}, {0, 0, 1}});
        EXPECT_EQ(bvh.closestHit(ray)->face, hits.front().face);
    }
    // Every corner and edge midpoint of a larger grid, whose faces at one corner sit in
    // different leaves: the first hit is still the lowest face.
    const TriangleMesh large = quadGrid(12);
    const TriangleBvh largeBvh = build(large);
    // Half-unit steps over the 12 x 12 grid: two even numbers give a corner, one odd number an
    // edge midpoint, two odd numbers a quad's centre. Each spot is tried from above and from
    // below.
    for (int y = 0; y <= 24; ++y)
        for (int x = 0; x <= 24; ++x)
            for (double side : {1.0, -1.0})
                expectSameClosestHit(largeBvh, large,
                                     {{x / 2.0, y / 2.0, 2 * side}, {0, 0, -side}});
    // An oblique ray through the diagonal of quad 5, from both sides of the plane.
    for (double side : {1.0, -1.0}) {
        // Starts at (1.2, 1.2) and reaches the plane at parameter 1 in (1.5, 1.5), the quad's
        // centre. As x = y all along, the ray stays above or below the diagonal and crosses it at
        // a slant.
        const Ray ray{{1.5 - 0.3, 1.5 - 0.3, side}, {0.3, 0.3, -side}};
        EXPECT_EQ(bvh.intersect(ray).size(), 1u);
    }
}

TEST(TriangleBvh, RaysInOrAlongAPlaneAndDegenerateTrianglesDoNotHit) {
    const TriangleMesh grid = quadGrid(2);
    const TriangleBvh bvh = build(grid);
    // This ray runs across the quads edge-on. It overlaps them along a whole segment rather than
    // at one point, and such contact counts as no hit.
    EXPECT_TRUE(bvh.intersect({{-1, 0.5, 0}, {1, 0, 0}}).empty()) << "ray in the plane";
    EXPECT_TRUE(bvh.intersect({{-1, 0.5, 1}, {1, 0, 0}}).empty()) << "ray above the plane";

    TriangleMesh flat{{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, {}};
    flat.triangles.push_back({{0, 1, 2}, 0, 0});  // collinear
    flat.triangles.push_back({{3, 3, 3}, 1, 0});  // a point
    const TriangleBvh degenerate = build(flat);
    // The ray passes exactly through (1, 1, 0), a vertex of the collinear triangle, yet triangles
    // without area are not hit.
    EXPECT_TRUE(degenerate.intersect({{1, 1, 1}, {0, 0, -1}}).empty());
    // Closest-point queries do take triangles without area into account. The collinear one acts as
    // the segment from (0,0) to (2,2), whose nearest point to (0,2) is (1,1), at distance sqrt(2);
    // the point triangle at (3,3) is farther, at sqrt(10).
    const std::optional<ClosestPoint> c = degenerate.closestPoint({0, 2, 0});
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->distance, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(c->point.x, 1.0, 1e-12);
    // A triangle without area has no plane to take a normal from, so zero components are expected.
    EXPECT_EQ(c->triangleNormal.x, 0.0);
    EXPECT_EQ(c->triangleNormal.z, 0.0);
}

TEST(TriangleBvh, ParameterRangeAndDirections) {
    // Two unit squares at z = 0 and z = 2, the origin between them.
    const TriangleMesh mesh = polygons(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}},
        {4, 4}, {0, 1, 2, 3, 4, 5, 6, 7});
    const TriangleBvh bvh = build(mesh);
    // With a direction of length 0.5, the squares one unit above and below the origin are met at
    // parameters 2 and -2. The position (0.3, 0.6) avoids both diagonals of the squares.
    const Ray ray{{0.3, 0.6, 1}, {0, 0, 0.5}};
    struct Case {
        RayOptions options;
        std::vector<double> params;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The limit is inclusive, since 2.0 keeps the hits at exactly 2 and -2, and with both
    // directions on it bounds the parameter's absolute value. A negative limit leaves an empty
    // range.
    for (const Case& c :
         {Case{{inf, false}, {2}}, Case{{inf, true}, {-2, 2}}, Case{{2.0, true}, {-2, 2}},
          Case{{1.9, true}, {}}, Case{{-1.0, true}, {}}}) {
        std::vector<double> params;
        for (const RayHit& h : bvh.intersect(ray, c.options)) params.push_back(h.rayParam);
        EXPECT_EQ(params, c.params)
            << c.options.maxParam << (c.options.bothDirections ? " both" : "");
        const std::optional<RayHit> first = bvh.closestHit(ray, c.options);
        ASSERT_EQ(first.has_value(), !c.params.empty());
        if (first) {
            // With both directions on, first means the lowest signed parameter, so -2 comes before
            // 2.
            EXPECT_EQ(first->rayParam, c.params.front());
        }
    }
}

TEST(TriangleBvh, UncastableRaysAndQueriesGiveNothing) {
    const TriangleBvh bvh = build(unitCube());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(bvh.intersect({{0, -5, 0}, {0, 0, 0}}).empty());
    EXPECT_TRUE(bvh.intersect({{nan, -5, 0}, {0, 1, 0}}).empty());
    EXPECT_TRUE(bvh.intersect({{0, -5, 0}, {0, nan, 0}}).empty());
    EXPECT_FALSE(bvh.closestHit({{0, -5, 0}, {0, 0, 0}}));
    EXPECT_FALSE(bvh.closestHit({{nan, -5, 0}, {0, 1, 0}}));
    EXPECT_FALSE(bvh.closestHit({{0, -5, 0}, {0, nan, 0}}));
    // Without the limit this ray would enter the cube at y = -0.5, parameter 4.5, so the negative
    // limit alone causes the miss.
    EXPECT_FALSE(bvh.closestHit({{0, -5, 0}, {0, 1, 0}}, {-1.0, false}));
    EXPECT_FALSE(bvh.closestHit({{0, -5, 0}, {0, -1, 0}})) << "the cube is behind";
    EXPECT_FALSE(bvh.closestPoint({nan, 0, 0}));

    // A mesh without triangles is not an error: it builds into a hierarchy whose queries find
    // nothing.
    const TriangleBvh empty = build({});
    EXPECT_TRUE(empty.intersect({{0, -5, 0}, {0, 1, 0}}).empty());
    EXPECT_FALSE(empty.closestHit({{0, -5, 0}, {0, 1, 0}}));
    EXPECT_FALSE(empty.closestPoint({0, 0, 0}));
}

TEST(TriangleBvh, RejectsTrianglesOutsideThePoints) {
    // Index 3 is the first one past the three points, so this checks the exact boundary. The error
    // has the same form as the text from validateMesh.
    TriangleMesh mesh{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 3}, 0, 0}}};
    std::string error;
    EXPECT_FALSE(TriangleBvh::build(mesh, error));
    EXPECT_EQ(error, "triangle 0 refers to point 3 of 3");
}

TEST(TriangleBvh, CubeClosestPoints) {
    const TriangleBvh bvh = build(unitCube());
    struct Case {
        Vec3 query, point, normal;
        int face;
    };
    // The second query lies inside the cube, 0.25 below the top and 0.4 behind the front, so the
    // top wins. Its expected normal still points outward, away from the query: normals follow the
    // winding, not the side the query is on.
    for (const Case& c : {Case{{0, -2, 0}, {0, -0.5, 0}, {0, -1, 0}, 3},
                          Case{{0, 0.25, 0.1}, {0, 0.5, 0.1}, {0, 1, 0}, 1},
                          Case{{2, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, 4},
                          // On the edge between the front (0) and top (1): the lower face.
                          Case{{0.1, 2, 2}, {0.1, 0.5, 0.5}, {0, 0, 1}, 0}}) {
        const std::optional<ClosestPoint> p = bvh.closestPoint(c.query);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->face, c.face);
        EXPECT_NEAR(p->point.x, c.point.x, 1e-12);
        EXPECT_NEAR(p->point.y, c.point.y, 1e-12);
        EXPECT_NEAR(p->point.z, c.point.z, 1e-12);
        EXPECT_NEAR(p->triangleNormal.x, c.normal.x, 1e-12);
        EXPECT_NEAR(p->triangleNormal.y, c.normal.y, 1e-12);
        EXPECT_NEAR(p->triangleNormal.z, c.normal.z, 1e-12);
    }
}

}  // namespace
}  // namespace kthost::geometry
