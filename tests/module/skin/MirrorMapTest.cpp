#include <skin/logic/MirrorMap.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace kt::skin {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(MirrorMap, AxisValues) {
    EXPECT_EQ(mirrorAxisFromValue(0), MirrorAxis::x);
    EXPECT_EQ(mirrorAxisFromValue(1), MirrorAxis::y);
    EXPECT_EQ(mirrorAxisFromValue(2), MirrorAxis::z);
    EXPECT_EQ(mirrorAxisFromValue(7), MirrorAxis::z);
    EXPECT_EQ(mirrorAxisFromValue(-1), MirrorAxis::z);
}

TEST(MirrorMap, DefinitionCases) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        MirrorAxis axis;
        double threshold;
        std::vector<int> partners;
    };
    const std::vector<Vec3> pair = {{1, 0, 0}, {-1, 0, 0}, {0, 2, 0}};
    const std::vector<Vec3> offPair = {{1, 0, 0}, {-1.001, 0, 0}};
    const Case cases[] = {
        {"x pair, lone point on the plane", pair, MirrorAxis::x, 1e-4, {1, 0, 2}},
        {"y: pair on the plane, lone point unmatched", pair, MirrorAxis::y, 1e-4, {0, 1, 2}},
        {"z: every point on the plane", pair, MirrorAxis::z, 1e-4, {0, 1, 2}},
        {"image 0.001 away, default threshold", offPair, MirrorAxis::x, 1e-4, {0, 1}},
        {"image 0.001 away, threshold 0.01", offPair, MirrorAxis::x, 0.01, {1, 0}},
        {"pair moved off the plane", {{6, 0, 0}, {4, 0, 0}}, MirrorAxis::x, 1e-4, {0, 1}},
        {"equidistant candidates: lower index",
         {{1, 0, 0}, {-1, -0.5, 0}, {-1, 0.5, 0}},
         MirrorAxis::x,
         1.0,
         {1, 0, 0}},
        {"strictly nearer beats lower index",
         {{1, 0, 0}, {-1, 0.5, 0}, {-1, 0.25, 0}},
         MirrorAxis::x,
         1.0,
         {2, 0, 0}},
        {"distance equal to the threshold is accepted",
         {{1, 0, 0}, {-1, 0.25, 0}},
         MirrorAxis::x,
         0.25,
         {1, 0}},
        {"negative threshold accepts nothing", pair, MirrorAxis::x, -1.0, {0, 1, 2}},
        {"huge threshold still stops at the search limit",
         {{1e9, 0, 0}, {0, 0, 0}},
         MirrorAxis::x,
         kInf,
         {0, 1}},
        {"duplicates: the lowest copy",
         {{-2, 0, 0}, {2, 0, 0}, {-2, 0, 0}, {2, 0, 0}},
         MirrorAxis::x,
         1e-4,
         {1, 0, 1, 0}},
        {"non-finite points never match",
         {{kNaN, 0, 0}, {kInf, 0, 0}, {-kInf, 0, 0}, {0, 0, 0}},
         MirrorAxis::x,
         kInf,
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mirrorMapBruteForce(c.points, c.axis, c.threshold), c.partners) << c.name;
        EXPECT_EQ(mirrorMap(c.points, c.axis, c.threshold), c.partners) << c.name;
    }
}

TEST(MirrorMap, UnsetTableEntriesAreNeverPartners) {
    MirrorPointTable table(2);
    table.set(0, {0.5, 0, 0});
    table.set(3, {-0.5, 0, 0});  // grows the table; entries 1 and 2 stay unset
    ASSERT_EQ(table.points().size(), 4u);
    const std::vector<int> expected = {3, 1, 2, 0};
    EXPECT_EQ(mirrorMap(table.points(), MirrorAxis::x, 1e-4), expected);
    EXPECT_EQ(mirrorMapBruteForce(table.points(), MirrorAxis::x, 1e-4), expected);
}

// Point sets built to hit every decision of the definition: exact ties, duplicates, points
// on the plane, distances at and one ulp around the threshold, gaps, and plain noise.
class MirrorSets {
  public:
    explicit MirrorSets(unsigned seed) : rng_(seed) {}

    std::vector<Vec3> uniform(std::size_t n, double extent) {
        std::uniform_real_distribution<double> c(-extent, extent);
        std::vector<Vec3> points(n);
        for (Vec3& p : points) p = {c(rng_), c(rng_), c(rng_)};
        return points;
    }

    // Coordinates on a coarse binary grid, so many distances tie exactly.
    std::vector<Vec3> lattice(std::size_t n, int cells, double step) {
        std::uniform_int_distribution<int> c(-cells, cells);
        std::vector<Vec3> points(n);
        for (Vec3& p : points) p = {c(rng_) * step, c(rng_) * step, c(rng_) * step};
        return points;
    }

    // A symmetric mesh with some partners nudged by a few ulps or by the threshold.
    std::vector<Vec3> nearlySymmetric(std::size_t pairs, double threshold) {
        std::vector<Vec3> points = uniform(pairs, 1.0);
        std::uniform_int_distribution<int> kind(0, 5);
        const std::size_t n = points.size();
        for (std::size_t i = 0; i < n; ++i) {
            Vec3 image = {-points[i].x, points[i].y, points[i].z};
            switch (kind(rng_)) {
                case 0:
                    break;
                case 1:
                    image.y += threshold;
                    break;
                case 2:
                    image.y = std::nextafter(image.y + threshold, kInf);
                    break;
                case 3:
                    image.y = std::nextafter(image.y + threshold, -kInf);
                    break;
                case 4:
                    image.x = 0;
                    break;
                default:
                    points.push_back(points[i]);
                    break;  // a duplicate
            }
            points.push_back(image);
        }
        std::shuffle(points.begin(), points.end(), rng_);
        return points;
    }

    std::vector<Vec3> withGaps(std::vector<Vec3> points) {
        std::bernoulli_distribution gap(0.1);
        for (Vec3& p : points)
            if (gap(rng_)) p = {kNaN, kNaN, kNaN};
        return points;
    }

    std::mt19937& rng() { return rng_; }

  private:
    std::mt19937 rng_;
};

void expectSameAsDefinition(const std::vector<Vec3>& points, MirrorAxis axis, double threshold,
                            const std::string& what) {
    EXPECT_EQ(mirrorMap(points, axis, threshold), mirrorMapBruteForce(points, axis, threshold))
        << what << ", threshold " << threshold;
}

TEST(MirrorMap, TreeEqualsDefinitionOnRandomAndAdversarialSets) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        MirrorSets sets(seed);
        const std::string tag = "seed " + std::to_string(seed);
        for (MirrorAxis axis : {MirrorAxis::x, MirrorAxis::y, MirrorAxis::z}) {
            expectSameAsDefinition(sets.uniform(1500, 1.0), axis, 0.05, tag + " uniform");
            expectSameAsDefinition(sets.uniform(800, 1.0), axis, kInf, tag + " unbounded");
            expectSameAsDefinition(sets.uniform(800, 1.0), axis, kNaN, tag + " NaN threshold");
            expectSameAsDefinition(sets.lattice(1500, 3, 0.25), axis, 0.25, tag + " lattice");
            expectSameAsDefinition(sets.lattice(1500, 1, 0.5), axis, 0.0, tag + " crowded");
            expectSameAsDefinition(sets.lattice(600, 2, 0.5), axis, 1e9, tag + " all in reach");
        }
        expectSameAsDefinition(sets.nearlySymmetric(700, 1e-4), MirrorAxis::x, 1e-4,
                               tag + " near threshold");
        expectSameAsDefinition(sets.withGaps(sets.nearlySymmetric(700, 1e-3)), MirrorAxis::x, 1e-3,
                               tag + " gaps");
        expectSameAsDefinition(std::vector<Vec3>(300, Vec3{0, 1, 2}), MirrorAxis::x, 1e-4,
                               tag + " one point repeated");
        expectSameAsDefinition(sets.uniform(500, 1e150), MirrorAxis::y, kInf, tag + " huge");
        // A deeper tree, whose searches mostly start in the last query's cell and sometimes
        // reach across its walls.
        expectSameAsDefinition(sets.uniform(5000, 1.0), MirrorAxis::x, 0.03, tag + " deep");
    }
}

}  // namespace
}  // namespace kt::skin
