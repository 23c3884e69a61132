/*
 * Checks how a ray's crossings with a mesh become a report of the first hit, the last hit and the
 * distances, and how that report is turned into query results. castRay reaches the mesh through
 * two callbacks, one that lists hit points and one that samples the surface at a point;
 * MeshQueries supplies both from a triangle hierarchy and counts the casts. reportRay is also fed
 * hit lists directly, which poses a failed intersection call. The query tests then read a report
 * through queryResult, where a single query keeps its own type and several are joined in one
 * array.
 */
#include <skin/logic/RayReport.h>

#include <geometry/accel/TriangleBvh.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kt::skin {
namespace {

namespace geo = kthost::geometry;

// Unit cubes laid out as the package's polyCube lays them out: face 1 is the top (+y),
// face 3 the bottom (-y).
geo::TriangleBvh cubes(const std::vector<double>& centresY) {
    const double corners[8][3] = {{-0.5, -0.5, 0.5},  {0.5, -0.5, 0.5},  {-0.5, 0.5, 0.5},
                                  {0.5, 0.5, 0.5},    {-0.5, 0.5, -0.5}, {0.5, 0.5, -0.5},
                                  {-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5}};
    // Corners run counter-clockwise as seen from outside, so the normals point outward: face 1
    // goes 2, 3, 5, and its edges (1, 0, 0) × (0, 0, -1) give (0, 1, 0).
    const int faces[6][4] = {{0, 1, 3, 2}, {2, 3, 5, 4}, {4, 5, 7, 6},
                             {6, 7, 1, 0}, {1, 7, 5, 3}, {6, 0, 2, 4}};
    std::vector<geo::Vec3> points;
    std::vector<int> counts, connects;
    for (double y : centresY) {
        // Corner numbers in the face table are local to one cube; base shifts them past the points
        // already stored, by 8 for the second cube, whose faces become 6 to 11.
        const int base = static_cast<int>(points.size());
        for (const auto& c : corners) points.push_back({c[0], c[1] + y, c[2]});
        for (const auto& f : faces) {
            counts.push_back(4);
            for (int v : f) connects.push_back(base + v);
        }
    }
    std::string error;
    auto triangles = geo::triangulatePolygons(points, counts, connects, error);
    auto bvh = geo::TriangleBvh::build({points, *triangles}, error);
    return std::move(*bvh);
}

// The host's side of a cast: the mesh's intersection call and its surface query, with a
// planar UV (u from x, v from z) so UV values can be told apart.
struct MeshQueries {
    explicit MeshQueries(geo::TriangleBvh mesh) : bvh(std::move(mesh)) {}

    // The returned function captures this, so the MeshQueries object must outlive it and must not
    // be moved in the meantime. Success is derived from the hit list, so a miss is an unsuccessful
    // call with no points.
    IntersectFunction intersect() {
        return [this](const Vec3& origin, const Vec3& direction) {
            ++casts;
            RayHits hits;
            for (const geo::RayHit& h : bvh.intersect(
                     {{origin.x, origin.y, origin.z}, {direction.x, direction.y, direction.z}}))
                hits.points.push_back({h.point.x, h.point.y, h.point.z});
            hits.intersected = !hits.points.empty();
            return hits;
        };
    }
    // Captures this as intersect() does. The closest point is unwrapped unchecked, so the mesh
    // needs at least one triangle. Adding 0.5 maps x and z of a unit cube from -0.5..0.5 to UVs in
    // 0..1.
    SampleFunction sample() {
        return [this](const Vec3& p) {
            const geo::ClosestPoint c = *bvh.closestPoint({p.x, p.y, p.z});
            return SurfaceSample{{c.triangleNormal.x, c.triangleNormal.y, c.triangleNormal.z},
                                 c.face,
                                 c.point.x + 0.5,
                                 c.point.z + 0.5};
        };
    }

    geo::TriangleBvh bvh;
    int casts = 0;
};

void expectVec(const Vec3& v, double x, double y, double z, const char* what) {
    constexpr double kTolerance = 1e-12;
    EXPECT_NEAR(v.x, x, kTolerance) << what;
    EXPECT_NEAR(v.y, y, kTolerance) << what;
    EXPECT_NEAR(v.z, z, kTolerance) << what;
}

// A report of nothing is zero in every field, not just in its two flags, so both ends go through
// the same checks. The trace names the case that failed.
void expectAllZero(const RayReport& r, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(r.entryIntersect);
    EXPECT_FALSE(r.exitIntersect);
    for (const RayEnd* end : {&r.entry, &r.exit}) {
        expectVec(end->position, 0, 0, 0, "position");
        expectVec(end->surface.normal, 0, 0, 0, "normal");
        EXPECT_EQ(end->surface.face, 0);
        EXPECT_EQ(end->surface.u, 0.0);
        EXPECT_EQ(end->surface.v, 0.0);
    }
    EXPECT_EQ(r.inDistance, 0.0);
    EXPECT_EQ(r.outDistance, 0.0);
    EXPECT_EQ(r.betweenDistance, 0.0);
}

// From y = -5 the bottom at -0.5 is 4.5 away and the top at 0.5 is 5.5 away. Distances are in
// scene units, not multiples of the direction: with (0, 2, 0) an unnormalised ray parameter would
// give 2.25 for the entry.
TEST(RayReport, CubeEntryAndExitWhateverTheDirectionLength) {
    MeshQueries mesh(cubes({0.0}));
    for (const Vec3 direction : {Vec3{0, 1, 0}, Vec3{0, 2, 0}}) {
        SCOPED_TRACE(direction.y);
        const RayReport r = castRay({0, -5, 0}, direction, mesh.intersect(), mesh.sample());
        EXPECT_TRUE(r.entryIntersect);
        EXPECT_TRUE(r.exitIntersect);
        expectVec(r.entry.position, 0, -0.5, 0, "entry");
        expectVec(r.entry.surface.normal, 0, -1, 0, "entry normal");
        EXPECT_EQ(r.entry.surface.face, 3);
        expectVec(r.exit.position, 0, 0.5, 0, "exit");
        expectVec(r.exit.surface.normal, 0, 1, 0, "exit normal");
        EXPECT_EQ(r.exit.surface.face, 1);
        EXPECT_DOUBLE_EQ(r.inDistance, 4.5);
        EXPECT_DOUBLE_EQ(r.outDistance, 5.5);
        EXPECT_DOUBLE_EQ(r.betweenDistance, 1.0);
    }
}

// From the centre the ray crosses only the top face. A lone crossing is reported as the entry even
// though the ray is leaving there, and the exit fields and the distance between stay zero.
TEST(RayReport, OriginInsideGivesAnEntryOnly) {
    MeshQueries mesh(cubes({0.0}));
    const RayReport r = castRay({0, 0, 0}, {0, 1, 0}, mesh.intersect(), mesh.sample());
    EXPECT_TRUE(r.entryIntersect);
    EXPECT_FALSE(r.exitIntersect);
    expectVec(r.entry.position, 0, 0.5, 0, "entry");
    EXPECT_DOUBLE_EQ(r.inDistance, 0.5);
    expectVec(r.exit.position, 0, 0, 0, "exit");
    expectVec(r.exit.surface.normal, 0, 0, 0, "exit normal");
    EXPECT_EQ(r.outDistance, 0.0);
    EXPECT_EQ(r.betweenDistance, 0.0);
}

TEST(RayReport, EntryIsTheFirstAndExitTheLastOfFourCrossings) {
    // The ray crosses at y = -0.5, 0.5, 2.5 and 3.5. The two inner crossings and the gap between
    // the cubes are ignored, so the distance between is 3.5 - (-0.5) = 4.
    MeshQueries mesh(cubes({0.0, 3.0}));
    const RayReport r = castRay({0, -5, 0}, {0, 1, 0}, mesh.intersect(), mesh.sample());
    expectVec(r.entry.position, 0, -0.5, 0, "entry");
    expectVec(r.exit.position, 0, 3.5, 0, "exit");
    EXPECT_DOUBLE_EQ(r.betweenDistance, 4.0);
}

TEST(RayReport, MissesZeroDirectionsAndFailedCallsReportNothing) {
    MeshQueries mesh(cubes({0.0}));
    expectAllZero(castRay({0, -5, 0}, {1, 0, 0}, mesh.intersect(), mesh.sample()), "miss");
    // The miss above has already raised the counter, so the check compares against its present
    // value instead of zero.
    const int castsBefore = mesh.casts;
    expectAllZero(castRay({0, -5, 0}, {0, 0, 0}, mesh.intersect(), mesh.sample()), "zero");
    EXPECT_EQ(mesh.casts, castsBefore) << "a zero direction must not be cast";
    // No mesh, or an intersection call that failed: hit points without the call's success.
    expectAllZero(reportRay({0, -5, 0}, RayHits{}, mesh.sample()), "no mesh");
    expectAllZero(reportRay({0, -5, 0}, RayHits{false, {{0, -0.5, 0}, {0, 0.5, 0}}}, mesh.sample()),
                  "call failed");
}

// Tiny lengths still count: 1e-150 squared is 1e-300, which a double can hold. Zero, NaN and
// infinite components are refused because they give no usable unit vector. (0, 3, 4) has length 5,
// hence (0, 0.6, 0.8).
TEST(RayReport, CastableDirections) {
    EXPECT_TRUE(isCastable({0, 1e-150, 0}));
    EXPECT_FALSE(isCastable({0, 0, 0}));
    EXPECT_FALSE(isCastable({0, std::numeric_limits<double>::quiet_NaN(), 0}));
    EXPECT_FALSE(isCastable({0, std::numeric_limits<double>::infinity(), 0}));
    expectVec(normalized({0, 3, 4}), 0, 0.6, 0.8, "normalised");
}

// Each query sets the bit of its enum value, so the order of the list is lost and a repeated query
// counts once.
RayQuerySet queries(std::initializer_list<RayQuery> list) {
    RayQuerySet set;
    for (RayQuery q : list) set.set(static_cast<std::size_t>(q));
    return set;
}

TEST(RayReport, QueryResults) {
    MeshQueries mesh(cubes({0.0}));
    const RayReport r = castRay({0, -5, 0}, {0, 1, 0}, mesh.intersect(), mesh.sample());
    using Kind = RayQueryResult::Kind;

    EXPECT_EQ(queryResult(r, {}).kind, Kind::none);

    const RayQueryResult in = queryResult(r, queries({RayQuery::inDistance}));
    EXPECT_EQ(in.kind, Kind::real);
    EXPECT_DOUBLE_EQ(in.real, 4.5);

    const RayQueryResult face = queryResult(r, queries({RayQuery::entryClosestFaceIndex}));
    EXPECT_EQ(face.kind, Kind::integer);
    EXPECT_EQ(face.integer, 3);

    const RayQueryResult exits = queryResult(r, queries({RayQuery::exitIntersect}));
    EXPECT_EQ(exits.kind, Kind::boolean);
    EXPECT_TRUE(exits.boolean);

    const RayQueryResult position = queryResult(r, queries({RayQuery::entryPosition}));
    EXPECT_EQ(position.kind, Kind::array);
    EXPECT_EQ(position.array.size(), 3u);

    // The distance is asked for first but comes last, since places are fixed by the query and not
    // by the request. The position fills 0 to 2, so its y of -0.5 is at 1 and the distance 4.5 at
    // 3.
    const RayQueryResult pair =
        queryResult(r, queries({RayQuery::inDistance, RayQuery::entryPosition}));
    ASSERT_EQ(pair.kind, Kind::array);
    ASSERT_EQ(pair.array.size(), 4u);
    EXPECT_NEAR(pair.array[1], -0.5, 1e-12);
    EXPECT_DOUBLE_EQ(pair.array[3], 4.5);
}

// Each number from 1 to 21 appears in one field only, so a swapped pair shows up in the array.
// Within a surface sample the face is declared before u and v but reported after them, hence 8, 9,
// 7. The two flags close the array as 1 and 0.
TEST(RayReport, EveryQueryInItsFixedPlace) {
    RayReport r;
    r.entryIntersect = true;
    r.exitIntersect = false;
    r.entry = {{1, 2, 3}, {{4, 5, 6}, 7, 8, 9}};
    r.exit = {{10, 11, 12}, {{13, 14, 15}, 16, 17, 18}};
    r.inDistance = 19;
    r.outDistance = 20;
    r.betweenDistance = 21;
    RayQuerySet all;
    all.set();
    const std::vector<double> expected = {1,  2,  3,  4,  5,  6,  8,  9,  7,  10, 11, 12,
                                          13, 14, 15, 17, 18, 16, 19, 20, 21, 1,  0};
    EXPECT_EQ(queryResult(r, all).array, expected);
    const std::vector<double> zeros(expected.size(), 0.0);
    EXPECT_EQ(queryResult(RayReport{}, all).array, zeros);
}

}  // namespace
}  // namespace kt::skin
