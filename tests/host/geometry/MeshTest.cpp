// Mesh data and the mesh function set: checked creation, points in object and world space,
// ray hits in ray order, closest points with their polygon, normals and UVs, and writes that
// reach shapes with and without history.
#include "GeometryTesting.h"
#include "MeshFixtures.h"

#include "geometry/MeshData.h"

#include <maya/MFnMeshData.h>
#include <maya/MItMeshPolygon.h>

#include <cmath>
#include <limits>

namespace kttest {
namespace {

// Absolute tolerance for the double-precision answers. Results that pass through floats, such as
// closestIntersection's and the frozen points', are compared with looser bounds at their own
// checks.
constexpr double kTol = 1e-9;

// The comparison is strict, so a NaN coordinate gives a NaN distance, which compares false and
// counts as not near.
bool near(const MPoint& a, const MPoint& b) {
    return a.distanceTo(b) < kTol;
}
// Measures the length of the difference, so magnitude has to agree as well as direction: a normal
// that points the right way but is not unit length fails.
bool near(const MVector& a, const MVector& b) {
    return (a - b).length() < kTol;
}

// One valid triangle is assigned first, and each bad list is then offered to that same mesh. A
// refusal has to return kInvalidParameter, fill in the error text and leave the triangle's three
// vertices and one polygon in place.
TEST(MeshData, BadListsAreRefusedAndChangeNothing) {
    kthost::MeshData mesh;
    ASSERT_TRUE(mesh.assign({MPoint(0, 0, 0), MPoint(1, 0, 0), MPoint(0, 1, 0)}, {3}, {0, 1, 2}));
    // NaN compares false with every number, so a plain less-than or greater-than range check would
    // let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<MPoint> points;
        std::vector<int> counts, connects;
    } cases[] = {
        {"a polygon of two vertices", {MPoint(0, 0, 0), MPoint(1, 0, 0)}, {2}, {0, 1}},
        {"too few vertex indices",
         {MPoint(0, 0, 0), MPoint(1, 0, 0), MPoint(0, 1, 0)},
         {4},
         {0, 1, 2}},
        {"too many vertex indices",
         {MPoint(0, 0, 0), MPoint(1, 0, 0), MPoint(0, 1, 0)},
         {3},
         {0, 1, 2, 0}},
        {"an index past the points",
         {MPoint(0, 0, 0), MPoint(1, 0, 0), MPoint(0, 1, 0)},
         {3},
         {0, 1, 3}},
        {"a negative index", {MPoint(0, 0, 0), MPoint(1, 0, 0), MPoint(0, 1, 0)}, {3}, {0, -1, 2}},
        {"a point that is no number",
         {MPoint(0, 0, 0), MPoint(nan, 0, 0), MPoint(0, 1, 0)},
         {3},
         {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(mesh.assign(c.points, c.counts, c.connects, &error), MS::kInvalidParameter)
            << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // The two-vertex case brings two points, so an assign that stored its points before
        // checking the polygon would show 2 here instead of 3.
        EXPECT_EQ(mesh.vertexCount(), 3) << c.what;
        EXPECT_EQ(mesh.polygonCount(), 1) << c.what;
    }
}

// The same ray is tried before and after vertex 1 moves from x = 1 to x = 2. It passes through
// (1.5, 0.1): outside the small triangle, since 1.5 + 0.1 is over 1, but inside the stretched one,
// since 1.5/2 + 0.1 = 0.85.
TEST(MeshData, CopiesOwnTheirPointsAndQueriesFollowEdits) {
    kthost::MeshData mesh;
    ASSERT_TRUE(mesh.assign({MPoint(0, 0, 0), MPoint(1, 0, 0), MPoint(0, 1, 0)}, {3}, {0, 1, 2}));
    auto copy = std::static_pointer_cast<kthost::MeshData>(mesh.clone());
    copy->editPoints()[1] = MPoint(2, 0, 0);
    EXPECT_EQ(mesh.points()[1], MPoint(1, 0, 0));
    // The ray hits the triangle where its points are now, not where they were cached.
    const kthost::geometry::Ray ray{{1.5, 0.1, -1}, {0, 0, 1}};
    // This query also matters for its timing: it makes the mesh produce its surface while the
    // points are still the old ones.
    EXPECT_TRUE(mesh.surface()->bvh.intersect(ray).empty());
    EXPECT_EQ(copy->surface()->bvh.intersect(ray).size(), 1u);
    // The edit comes after surface() has been used once, so the hit below requires that
    // editPoints() makes the next surface() call reflect the new points.
    mesh.editPoints()[1] = MPoint(2, 0, 0);
    EXPECT_EQ(mesh.surface()->bvh.intersect(ray).size(), 1u);
}

// Given an owner, create fills that data object and returns it; given a null object, it makes a
// transform with a shape below it. A refused create must return null and leave no node behind.
TEST_F(GeometryTest, CreateFillsDataOrMakesAShapeAndRefusesBadLists) {
    MFnMeshData data;
    MObject owner = data.create();
    MStatus status;
    EXPECT_EQ(createTwoCubes(owner, &status), owner);
    ASSERT_TRUE(status);
    MFnMesh onData(owner);
    // Two cubes of 8 vertices and 6 polygons each.
    EXPECT_EQ(onData.numVertices(), 16);
    EXPECT_EQ(onData.numPolygons(), 12);
    MIntArray vertices;
    // Polygon 10 is face 4 of the second cube (10 - 6). A cube's face 4 runs 1, 7, 5, 3, and the
    // second cube's vertices start at 8, which gives 9, 15, 13, 11.
    ASSERT_TRUE(onData.getPolygonVertices(10, vertices));
    EXPECT_EQ(vertices.items(), (std::vector<int>{9, 15, 13, 11}));

    MObject transform = createTwoCubes(MObject::kNullObj, &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(strings("listRelatives -s polySurface1"),
              std::vector<std::string>{"polySurfaceShape1"});
    EXPECT_EQ(points("polySurface1").size(), 16u);

    MPointArray three;
    // The points (0,0), (1,1) and (2,4) do not lie on one line, so the triangle's shape is sound
    // and the index 7 is what gets refused.
    for (int i = 0; i < 3; ++i) three.append(MPoint(i, i * i, 0));
    MIntArray counts, connects;
    counts.append(3);
    for (int v : {0, 1, 7}) connects.append(v);
    MFnMesh fn;
    EXPECT_TRUE(fn.create(3, 1, three, counts, connects, MObject::kNullObj, &status).isNull());
    EXPECT_EQ(status, MS::kInvalidParameter);
    // polySurface1 is taken by the shape made above, so polySurface2 is the name a leftover node
    // would have received.
    EXPECT_EQ(num("objExists polySurface2"), 0);
}

// A ray along y through the middle of both stacked cubes crosses four faces. The checks cover the
// order of the hits, the face ids that go with them, and which space the ray is read in.
TEST_F(GeometryTest, IntersectReturnsEveryHitInRayOrderInEitherSpace) {
    createTwoCubes(MObject::kNullObj);
    MFnMesh mesh(path("polySurface1"));
    MPointArray hits;
    MIntArray faces;
    ASSERT_TRUE(mesh.intersect(MPoint(0, -5, 0), MVector(0, 1, 0), hits, kMFnMeshPointTolerance,
                               MSpace::kObject, &faces));
    const std::vector<double> heights = {-0.5, 0.5, 2.5, 3.5};
    ASSERT_EQ(hits.length(), heights.size());
    for (unsigned int i = 0; i < hits.length(); ++i)
        EXPECT_TRUE(near(hits[i], MPoint(0, heights[i], 0)));
    // Ids stay paired with the sorted points: bottom 3 and top 1 of the first cube, then the same
    // faces of the second cube with 6 added.
    EXPECT_EQ(faces.items(), (std::vector<int>{3, 1, 9, 7}));
    // From above, the same crossings come in the opposite order.
    ASSERT_TRUE(mesh.intersect(MPoint(0, 10, 0), MVector(0, -2, 0), hits));
    // The direction has length 2 here, yet the hits are positions on the surface, so its length
    // does not show in them.
    EXPECT_TRUE(near(hits[0], MPoint(0, 3.5, 0)));
    EXPECT_TRUE(near(hits[3], MPoint(0, -0.5, 0)));
    // Misses and a zero direction find nothing.
    EXPECT_FALSE(mesh.intersect(MPoint(2, -5, 0), MVector(0, 1, 0), hits));
    // The array still held four points from the previous call, so a miss has to empty it rather
    // than leave it alone.
    EXPECT_EQ(hits.length(), 0u);
    EXPECT_FALSE(mesh.intersect(MPoint(0, -5, 0), MVector(0, 0, 0), hits));

    // World space follows the transform; object space does not.
    mel("setAttr polySurface1.tx 5;");
    MFnMesh moved(path("polySurface1"));
    // With tx at 5 the cubes span x from 4.5 to 5.5 in world space, so a world ray at x = 0 passes
    // beside them.
    EXPECT_FALSE(moved.intersect(MPoint(0, -5, 0), MVector(0, 1, 0), hits, 1e-10, MSpace::kWorld));
    ASSERT_TRUE(moved.intersect(MPoint(5, -5, 0), MVector(0, 1, 0), hits, 1e-10, MSpace::kWorld));
    EXPECT_TRUE(near(hits[0], MPoint(5, -0.5, 0)));
    EXPECT_TRUE(moved.intersect(MPoint(0, -5, 0), MVector(0, 1, 0), hits, 1e-10, MSpace::kObject));
}

// Two unit cubes stacked along y: the first spans -0.5..0.5 (bottom face 3, top 1), the
// second 2.5..3.5 (bottom 9, top 7).
TEST_F(GeometryTest, ClosestIntersectionFindsTheNearestCrossingWithinItsLimits) {
    createTwoCubes(MObject::kNullObj);
    MFnMesh mesh(path("polySurface1"));
    // The param is counted in lengths of the direction vector: the hit lies at source + param *
    // direction, and a negative param lies behind the source. maxParam uses the same unit.
    struct Case {
        const char* name;
        MFloatPoint source;
        MFloatVector direction;
        float maxParam;
        bool both;
        const MIntArray* faceIds;
        int face;  // -1 for a miss
        float param;
    };
    // The case table stores a pointer to this array, so it has to outlive the loop below.
    MIntArray topOfSecond;
    topOfSecond.append(7);
    const float far = 1e6F;
    const MFloatVector up(0, 1, 0);
    // From y = 1.2 the first cube's top is 0.7 behind and the second's bottom 1.3 ahead. Searching
    // both ways picks -0.7, and a limit of 0.5 rules out both. From y = 1.5 each is 1 away, and
    // the one ahead wins. A direction of length 2 halves 4.5 to 2.25.
    for (const Case& c :
         {Case{"up from below", {0, -5, 0}, up, far, false, nullptr, 3, 4.5F},
          Case{"direction length scales", {0, -5, 0}, {0, 2, 0}, far, false, nullptr, 3, 2.25F},
          Case{"between the cubes", {0, 1.2F, 0}, up, far, false, nullptr, 9, 1.3F},
          Case{"behind is nearer", {0, 1.2F, 0}, up, far, true, nullptr, 1, -0.7F},
          Case{"ahead is nearer", {0, 1.8F, 0}, up, far, true, nullptr, 9, 0.7F},
          Case{"as far either way", {0, 1.5F, 0}, up, far, true, nullptr, 9, 1},
          Case{"beyond the limit", {0, 1.2F, 0}, up, 0.5F, true, nullptr, -1, 0},
          Case{"only the listed face", {0, -5, 0}, up, far, false, &topOfSecond, 7, 8.5F},
          Case{"beside the cubes", {2, -5, 0}, up, far, true, nullptr, -1, 0},
          Case{"zero direction", {0, -5, 0}, {0, 0, 0}, far, true, nullptr, -1, 0}}) {
        SCOPED_TRACE(c.name);
        MFloatPoint point;
        // The outputs start at values the checks below reject, so a hit that leaves the face,
        // triangle or barycentric coordinates unwritten is noticed.
        float param = 0, bary1 = -1, bary2 = -1;
        int face = -1, triangle = -1;
        MStatus status;
        const bool hit = mesh.closestIntersection(
            c.source, c.direction, c.faceIds, nullptr, false, MSpace::kObject, c.maxParam, c.both,
            nullptr, point, &param, &face, &triangle, &bary1, &bary2, 1e-6F, &status);
        // A miss is still a successful call, even for a zero direction; the return value alone
        // tells hit from miss.
        EXPECT_EQ(status, MS::kSuccess);
        ASSERT_EQ(hit, c.face >= 0);
        if (!hit) continue;
        EXPECT_EQ(face, c.face);
        EXPECT_NEAR(param, c.param, 1e-5);
        EXPECT_NEAR(point.y, c.source.y + c.param * c.direction.y, 1e-5);
        // The rays run through the centre of each square face, which lies on the diagonal shared
        // by its two triangles, so either triangle is a correct answer.
        EXPECT_TRUE(triangle == 0 || triangle == 1);
        // Two of the three barycentric weights are returned and the third is 1 - bary1 - bary2, so
        // these bounds say that the point lies inside the triangle.
        EXPECT_TRUE(bary1 >= 0 && bary2 >= 0 && bary1 + bary2 <= 1);
    }
    // A (polygon, triangle) pair list must pair up.
    MIntArray faces, triangles;
    faces.append(7);
    MFloatPoint point;
    MStatus status;
    // One face id against an empty triangle list cannot be paired, and that is reported as an
    // error, unlike an ordinary miss.
    EXPECT_FALSE(mesh.closestIntersection({0, -5, 0}, up, &faces, &triangles, false,
                                          MSpace::kObject, far, false, nullptr, point, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, 1e-6F, &status));
    EXPECT_EQ(status, MS::kInvalidParameter);
    // Paired, only those triangles of the second cube's top count.
    faces.append(7);
    triangles.append(0);
    triangles.append(1);
    int face = -1;
    // The lists now read as the pairs (7, 0) and (7, 1), the whole top of the second cube. The
    // source is off centre, so the ray avoids the diagonal, and faces 3, 1 and 9 are passed over
    // though they are nearer.
    EXPECT_TRUE(mesh.closestIntersection({0.2F, -5, 0.1F}, up, &faces, &triangles, false,
                                         MSpace::kObject, far, false, nullptr, point, nullptr,
                                         &face, nullptr, nullptr, nullptr, 1e-6F, &status));
    EXPECT_EQ(face, 7);
    // World space follows the transform.
    mel("setAttr polySurface1.tx 5;");
    MFnMesh moved(path("polySurface1"));
    EXPECT_FALSE(moved.closestIntersection({0, -5, 0}, up, nullptr, nullptr, false, MSpace::kWorld,
                                           far, false, nullptr, point, nullptr, nullptr, nullptr,
                                           nullptr, nullptr));
    EXPECT_TRUE(moved.closestIntersection({5, -5, 0}, up, nullptr, nullptr, false, MSpace::kWorld,
                                          far, false, nullptr, point, nullptr, nullptr, nullptr,
                                          nullptr, nullptr));
    EXPECT_NEAR(point.x, 5.0, 1e-6);
}

// The cube is lifted to y = 10, so world and object space answers differ by 10 in y and a mix-up
// of the two shows at once.
TEST_F(GeometryTest, ClosestPointNormalsAndUvsOfTheUnitCube) {
    mel("polyCube; setAttr pCube1.ty 10;");
    MFnMesh mesh(path("pCube1"));
    MPoint closest;
    MVector normal;
    int face = -1;
    // The bottom face sits at world y = 9.5, straight above the query point, so x and z carry over
    // unchanged and the normal points down.
    ASSERT_TRUE(
        mesh.getClosestPointAndNormal(MPoint(0.1, 7, 0.2), closest, normal, MSpace::kWorld, &face));
    EXPECT_TRUE(near(closest, MPoint(0.1, 9.5, 0.2)));
    EXPECT_TRUE(near(normal, MVector(0, -1, 0)));
    EXPECT_EQ(face, 3);
    ASSERT_TRUE(
        mesh.getClosestPointAndNormal(MPoint(2, 0.1, 0), closest, normal, MSpace::kObject, &face));
    EXPECT_TRUE(near(closest, MPoint(0.5, 0.1, 0)));
    EXPECT_EQ(face, 4);

    MVector vertexNormal;
    ASSERT_TRUE(mesh.getVertexNormal(0, vertexNormal));
    // Vertex 0 is the corner (-0.5, -0.5, 0.5), where the -X, -Y and +Z faces meet; their normals
    // weigh equally in its own.
    EXPECT_TRUE(near(vertexNormal, MVector(-1, -1, 1).normal()));

    float u = 0, v = 0;
    // The second argument is a corner within the polygon, not a mesh vertex: corner 1 of face 4 is
    // vertex 7, whose UV on this face is (0.875, 0).
    ASSERT_TRUE(mesh.getPolygonUV(4, 1, u, v));
    EXPECT_EQ(u, 0.875f);
    EXPECT_EQ(v, 0.0f);
    MString other("map2");
    EXPECT_FALSE(mesh.getPolygonUV(4, 1, u, v, &other));

    MItMeshPolygon polygons(path("pCube1"));
    EXPECT_EQ(polygons.count(), 6u);
    int previous = 0;
    struct Case {
        int face;
        MPoint at;  // object space
        float u, v;
    } cases[] = {
        {0, MPoint(0, 0, 0.5), 0.5f, 0.125f},       // front centre
        {0, MPoint(0.5, 0.5, 0.5), 0.625f, 0.25f},  // a corner: its own UV
        {3, MPoint(0, -0.5, 0), 0.5f, 0.875f},      // bottom centre
        {4, MPoint(0.5, 0, 0), 0.75f, 0.125f},      // right centre
    };
    // UVs inside a face are interpolated from its corners. Face 4 spans u 0.625 to 0.875 and v 0
    // to 0.25, so its centre gives (0.75, 0.125).
    for (const Case& c : cases) {
        ASSERT_TRUE(polygons.setIndex(c.face, previous));
        float2 uv;
        // The cube is moved but not turned or scaled, so adding its ty of 10 is the whole step
        // from object to world space.
        MPoint world = c.at + MVector(0, 10, 0);
        ASSERT_TRUE(polygons.getUVAtPoint(world, uv, MSpace::kWorld));
        EXPECT_NEAR(uv[0], c.u, 1e-6) << c.face;
        EXPECT_NEAR(uv[1], c.v, 1e-6) << c.face;
    }
    // Valid polygon indices run from 0 to 5, so the count itself is already out of range.
    EXPECT_FALSE(polygons.setIndex(6, previous));
}

// The same writes go to a mesh with a polyCube node behind it and to one made with -ch 0. Both
// must show the new point; they differ in where it is stored, which the pnts counts reveal.
TEST_F(GeometryTest, PointWritesReachShapesWithAndWithoutHistory) {
    mel("polyCube -n kept; polyCube -n baked -ch 0;");
    for (const char* name : {"kept", "baked"}) {
        MFnMesh mesh(path(name));
        ASSERT_TRUE(mesh.setPoint(0, MPoint(-1, -1, 1), MSpace::kObject)) << name;
        EXPECT_EQ(points(name)[0], MPoint(-1, -1, 1)) << name;
        EXPECT_EQ(points(name)[1], MPoint(0.5, -0.5, 0.5)) << name;
        MPointArray wrongCount;
        wrongCount.append(MPoint());
        // One point for an eight-vertex mesh is refused, since setPoints needs one for each
        // vertex.
        EXPECT_EQ(mesh.setPoints(wrongCount), MS::kInvalidParameter) << name;
    }
    // On the mesh with history the write is a tweak, kept when the history changes.
    EXPECT_EQ(num("getAttr -size keptShape.pnts"), 1);
    mel("setAttr polyCube1.width 3;");
    // The tweak is an offset, not a position: vertex 0 was moved by -0.5 in x. Width 3 puts its
    // base at -1.5, so it lands at -2.
    EXPECT_EQ(points("kept")[0], MPoint(-1.0 - 1.0, -1, 1));
    EXPECT_EQ(points("kept")[1], MPoint(1.5, -0.5, 0.5));
    // Without history the write goes straight into the mesh's own points, so no tweak is stored.
    EXPECT_EQ(num("getAttr -size bakedShape.pnts"), 0);
}

}  // namespace
}  // namespace kttest

namespace kttest {

// Frozen, a mesh's transform goes into its points (tweaks, stored as floats, over its
// history): the mesh stays where it was, and undo brings the transform and points back.
TEST_F(GeometryTest, MakeIdentityApplyBakesTheTransformIntoTheMesh) {
    mel("polyCube -n b; move 1 2 3 b; rotate 0 30 0 b; scale 2 1 1 b;");
    // Both spaces are recorded before the freeze: the world points must survive it, and the local
    // points must come back on undo.
    const std::vector<MPoint> world = points("b", MSpace::kWorld);
    const std::vector<MPoint> local = points("b");
    mel("makeIdentity -apply true b;");
    EXPECT_TRUE(MMatrix(path("b").inclusiveMatrix()) == MMatrix());
    const std::vector<MPoint> frozen = points("b", MSpace::kWorld);
    ASSERT_EQ(frozen.size(), world.size());
    for (size_t i = 0; i < world.size(); ++i)
        EXPECT_LT(frozen[i].distanceTo(world[i]), 1e-6) << i;
    mel("undo;");
    // This comparison is exact, so undo has to restore the earlier points themselves; transforming
    // the frozen ones back would leave rounding errors.
    EXPECT_EQ(points("b"), local);
    mel("redo;");
    EXPECT_LT(points("b", MSpace::kWorld)[5].distanceTo(world[5]), 1e-6);
}

}  // namespace kttest

namespace kttest {

// Points written one at a time into a mesh without history: every write shows, in either
// space, and a copy of the mesh taken before (another node's) keeps its points.
TEST_F(GeometryTest, OnePointWritesLeaveCopiesTakenBeforeAlone) {
    mel("polyCube -n baked -ch 0; move 0 5 0 baked;");
    MPlug out(path("bakedShape").node(), MFnDependencyNode(path("bakedShape").node()).attribute("outMesh"));
    MObject before;
    // This takes hold of the output mesh before any write, standing for another node that already
    // received it.
    ASSERT_TRUE(out.getValue(before));
    MFnMesh mesh(path("baked"));
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(mesh.setPoint(i, MPoint(i, 0, 0), MSpace::kObject));
    // World (1, 6, 1) less the transform's ty of 5 is (1, 1, 1) in object space, replacing the (3,
    // 0, 0) the loop wrote for this vertex.
    ASSERT_TRUE(mesh.setPoint(3, MPoint(1, 6, 1), MSpace::kWorld));
    const std::vector<MPoint> now = points("baked");
    EXPECT_EQ(now[2], MPoint(2, 0, 0));
    EXPECT_EQ(now[3], MPoint(1, 1, 1));
    MPointArray old;
    ASSERT_TRUE(MFnMesh(before).getPoints(old));
    // The mesh taken earlier still has the cube's original corner, so the writes above did not
    // reach the points it holds.
    EXPECT_EQ(old[3], MPoint(0.5, 0.5, 0.5));
    EXPECT_EQ(num("getAttr -size bakedShape.pnts"), 0);
}

}  // namespace kttest
