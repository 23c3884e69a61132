/*
 * Checks the skinning arithmetic and the splitting of points into tasks without a host. A
 * SkinBindingBuilder takes the bind geometry matrix, the bind matrices and one weight list per
 * point, and build() yields a SkinBinding. The binding combines the current influence matrices
 * into one array of skin matrices, and a SkinPass points at the binding, that array and the input
 * and output points. skinRange then deforms any stretch of points, so the ranges from
 * partitionTasks can run on separate threads. The order is therefore bind, compute the matrices,
 * fill the pass, then skin; the pass holds bare pointers, so everything it refers to must outlive
 * it.
 */
#include <skin/logic/SkinKernel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

namespace kt::skin {
namespace {

// Points are row vectors here, so the translation sits in the last row and a * b applies a first.
Matrix4 translate(double x, double y, double z) {
    Matrix4 m = Matrix4::identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// With row vectors a positive angle turns +x toward +y: at a quarter turn the row for x becomes
// (0, 1, 0).
Matrix4 rotateZ(double radians) {
    Matrix4 m = Matrix4::identity();
    m.m[0][0] = std::cos(radians);
    m.m[0][1] = std::sin(radians);
    m.m[1][0] = -std::sin(radians);
    m.m[1][1] = std::cos(radians);
    return m;
}

struct Weight {
    unsigned influence;
    double value;
};

// A weight list belongs to the point whose beginPoint() came before it, so the outer index is the
// point index and an empty inner list still takes up a point. A failed build is recorded as a test
// failure and an empty binding is returned, which lets the test go on to its end.
SkinBinding bind(const Matrix4& geom, const std::vector<IndexedMatrix>& bindPre,
                 const std::vector<std::vector<Weight>>& weights) {
    SkinBindingBuilder builder(geom);
    for (const IndexedMatrix& b : bindPre) builder.addBindPreMatrix(b.index, b.matrix);
    for (const auto& point : weights) {
        builder.beginPoint();
        for (const Weight& w : point) builder.addWeight(w.influence, w.value);
    }
    std::string error;
    std::optional<SkinBinding> binding = builder.build(error);
    EXPECT_TRUE(binding) << error;
    return binding ? *binding : SkinBinding{};
}

// Skins packed xyz points in one range and returns the outputs.
std::vector<double> skin(const SkinBinding& binding, const std::vector<IndexedMatrix>& current,
                         const std::vector<double>& points, float envelope = 1.0f) {
    std::vector<Matrix4> skinMatrices;
    binding.skinMatrices(current, skinMatrices);
    // The filler of -7 makes a point that skinRange failed to write stand out from one written as
    // zero.
    std::vector<double> out(points.size(), -7.0);
    SkinPass pass;
    pass.envelope = envelope;
    pass.binding = &binding;
    pass.skinMatrices = skinMatrices.data();
    // The third value is the stride in doubles from one point to the next, 3 for tightly packed
    // xyz.
    pass.input = {points.data(), points.size() / 3, 3};
    pass.output = {out.data(), out.size() / 3, 3};
    skinRange(pass, 0, pass.input.count);
    return out;
}

void expectPoint(const std::vector<double>& out, std::size_t i, double x, double y, double z) {
    constexpr double kTolerance = 1e-12;
    EXPECT_NEAR(out[3 * i], x, kTolerance) << "point " << i;
    EXPECT_NEAR(out[3 * i + 1], y, kTolerance) << "point " << i;
    EXPECT_NEAR(out[3 * i + 2], z, kTolerance) << "point " << i;
}

TEST(SkinKernel, BindPoseLeavesPointsInPlace) {
    // The joint turns and then moves, so its inverse must be applied as a whole and before it.
    // With bind and current pose equal, the product is the identity and any point should come back
    // unchanged.
    const Matrix4 joint = rotateZ(0.7) * translate(3, -2, 1);
    const SkinBinding binding =
        bind(Matrix4::identity(), {{0, *inverse(joint)}}, {{{0, 1.0}}, {{0, 1.0}}});
    const std::vector<double> points = {1, 2, 3, -4, 0.5, 8};
    const std::vector<double> out = skin(binding, {{0, joint}}, points);
    expectPoint(out, 0, 1, 2, 3);
    expectPoint(out, 1, -4, 0.5, 8);
}

// A joint bound at world (5, 0, 0) under geometry moved there too, then rotated a quarter
// turn about its own position: object point (1, 0, 0) swings to (0, 1, 0).
TEST(SkinKernel, ComposesGeometryBindAndCurrentMatricesInOrder) {
    const Matrix4 geom = translate(5, 0, 0);
    const Matrix4 jointAtBind = translate(5, 0, 0);
    const Matrix4 jointNow = rotateZ(M_PI / 2) * translate(5, 0, 0);
    const SkinBinding binding = bind(geom, {{0, *inverse(jointAtBind)}}, {{{0, 1.0}}});
    // Step by step: geometry takes (1, 0, 0) to (6, 0, 0), the inverse bind back to (1, 0, 0), the
    // turn to (0, 1, 0), the joint's move to (5, 1, 0), and the inverse geometry to (0, 1, 0). Any
    // other order ends elsewhere.
    const std::vector<double> out = skin(binding, {{0, jointNow}}, {1, 0, 0});
    expectPoint(out, 0, 0, 1, 0);
}

TEST(SkinKernel, WeightsAreNotNormalised) {
    // The weights add up to 0.5 and both matrices are the identity, so (4, -2, 6) is halved.
    // Normalising would have returned it unchanged.
    const SkinBinding binding = bind(Matrix4::identity(), {}, {{{0, 0.2}, {1, 0.3}}});
    const std::vector<double> out =
        skin(binding, {{0, Matrix4::identity()}, {1, Matrix4::identity()}}, {4, -2, 6});
    expectPoint(out, 0, 2, -1, 3);
}

TEST(SkinKernel, KeepsOnlyFiniteWeightsAboveTheThreshold) {
    struct Case {
        double weight;
        bool kept;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The threshold itself is excluded: 0.001 is dropped and 0.0011 kept. Infinity would pass a
    // plain comparison with the threshold, so it needs the finiteness check of its own.
    for (const Case c : {Case{0.001, false}, Case{0.0011, true}, Case{0.0, false},
                         Case{-0.5, false}, Case{nan, false}, Case{inf, false}}) {
        // Influence 0 moves points by (10, 0, 0); a dropped weight leaves an empty list,
        // which lands on the origin of the (identity) bind geometry.
        const SkinBinding binding = bind(Matrix4::identity(), {}, {{{0, c.weight}}});
        const std::vector<double> out = skin(binding, {{0, translate(10, 0, 0)}}, {1, 2, 3});
        const double w = c.kept ? c.weight : 0.0;
        SCOPED_TRACE(c.weight);
        expectPoint(out, 0, w * 11, w * 2, w * 3);
    }
}

TEST(SkinKernel, EmptyWeightListLandsOnTheBindGeometryOrigin) {
    // One point with no weights sums to (0, 0, 0), and the inverse of the geometry matrix takes
    // that to (-1, -2, -3). The input position plays no part in the result.
    const SkinBinding binding = bind(translate(1, 2, 3), {}, {{}});
    const std::vector<double> out = skin(binding, {}, {9, 9, 9});
    expectPoint(out, 0, -1, -2, -3);
}

TEST(SkinKernel, PointsWithoutWeightListsKeepTheirPositions) {
    // The binding describes one point and the input has two. A point beyond the last list is
    // copied through, unlike a point whose list is there but empty, which collapses to the
    // geometry origin.
    const SkinBinding binding = bind(Matrix4::identity(), {}, {{{0, 1.0}}});
    const std::vector<double> out = skin(binding, {{0, translate(0, 5, 0)}}, {1, 1, 1, 2, 2, 2});
    expectPoint(out, 0, 1, 6, 1);
    expectPoint(out, 1, 2, 2, 2);
}

TEST(SkinKernel, EnvelopeBlendsWithoutExtrapolating) {
    struct Case {
        float envelope;
        double reached;  // fraction of the way from input to skinned position
    };
    EXPECT_TRUE(envelopeSkipsDeformation(0.0f));
    // Only the upper side is capped. At 1.5 the point stops at the skinned position, but -0.5
    // moves it the other way: x = 1 - 2 = -1 and z = 1 + 1 = 2.
    for (const Case c : {Case{0.5f, 0.5}, Case{1.0f, 1.0}, Case{1.5f, 1.0}, Case{-0.5f, -0.5}}) {
        EXPECT_FALSE(envelopeSkipsDeformation(c.envelope));
        const SkinBinding binding = bind(Matrix4::identity(), {}, {{{0, 1.0}}});
        const std::vector<double> out =
            skin(binding, {{0, translate(4, 0, -2)}}, {1, 1, 1}, c.envelope);
        SCOPED_TRACE(c.envelope);
        expectPoint(out, 0, 1 + 4 * c.reached, 1, 1 - 2 * c.reached);
    }
}

// Points with every weight count from none to five, skinned in ranges that start part-way
// through the points, against the definition worked out with whole matrix products:
// (Σ w · (p × G × B_k × M_k)) × G⁻¹.
TEST(SkinKernel, EveryWeightCountMatchesTheMatrixProductDefinition) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    auto affine = [&] {
        // Only the first three columns are disturbed, so the last one stays (0, 0, 0, 1) and the
        // matrix remains affine.
        Matrix4 m = Matrix4::identity();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) m.m[r][c] += 0.3 * unit(rng);
        return m;
    };
    const Matrix4 geom = affine();
    std::vector<IndexedMatrix> bindPre, current;
    for (unsigned k = 0; k < 6; ++k) {
        bindPre.push_back({k * 5, affine()});
        current.push_back({k * 5, affine()});
    }
    std::vector<std::vector<Weight>> weights;
    std::vector<double> points;
    for (int i = 0; i < 60; ++i) {
        std::vector<Weight> list;
        // The step of 2 returns to the first influence after three weights, so longer lists name
        // an influence twice. Point 5 uses 25, 5, 15, 25, 5 with weights 0.1, 0.3, 0.5, 0.7, 0.9,
        // and each repeat must add to the sum.
        for (int j = 0; j < i % 6; ++j) list.push_back({5u * ((i + 2 * j) % 6), 0.1 + 0.2 * j});
        weights.push_back(list);
        for (int c = 0; c < 3; ++c) points.push_back(unit(rng));
    }
    // The qualified name is needed: with std::vector arguments a bare bind would also find
    // std::bind through argument-dependent lookup, and that template could be the better match.
    const SkinBinding binding = kt::skin::bind(geom, bindPre, weights);
    std::vector<Matrix4> skinMatrices;
    binding.skinMatrices(current, skinMatrices);
    std::vector<double> out(points.size(), -7.0);
    SkinPass pass;
    pass.binding = &binding;
    pass.skinMatrices = skinMatrices.data();
    pass.input = {points.data(), points.size() / 3, 3};
    pass.output = {out.data(), out.size() / 3, 3};
    // The ranges join without gaps and include one of a single point. As list lengths vary, a
    // range starting at 7, 8 or 31 comes out right only if it finds where its first point's
    // weights begin.
    for (const auto& [begin, end] : {std::pair{0, 7}, {7, 8}, {8, 31}, {31, 60}})
        skinRange(pass, begin, end);

    const Matrix4 inverseGeom = *inverse(geom);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        double sum[3] = {0, 0, 0};
        for (const Weight& w : weights[i]) {
            // Influence indices are multiples of 5, so dividing by 5 gives the slot in bindPre and
            // current.
            const unsigned k = w.influence / 5;
            const Matrix4 m = geom * bindPre[k].matrix * current[k].matrix;
            for (int c = 0; c < 3; ++c)
                sum[c] += w.value * (points[3 * i] * m.m[0][c] + points[3 * i + 1] * m.m[1][c] +
                                     points[3 * i + 2] * m.m[2][c] + m.m[3][c]);
        }
        double expected[3];
        for (int c = 0; c < 3; ++c)
            expected[c] = sum[0] * inverseGeom.m[0][c] + sum[1] * inverseGeom.m[1][c] +
                          sum[2] * inverseGeom.m[2][c] + inverseGeom.m[3][c];
        SCOPED_TRACE(weights[i].size());
        expectPoint(out, i, expected[0], expected[1], expected[2]);
    }
}

TEST(SkinKernel, MissingMatrixElementsReadAsIdentity) {
    // Influence 7 has a current matrix but no bindPreMatrix; influence 2 the reverse.
    const SkinBinding binding =
        bind(Matrix4::identity(), {{2, translate(-1, 0, 0)}}, {{{7, 1.0}}, {{2, 1.0}}});
    const std::vector<double> out = skin(binding, {{7, translate(0, 0, 2)}}, {0, 0, 0, 5, 5, 5});
    // An absent matrix neither drops the influence nor zeroes it. Point 0 gets just the current
    // move of +2 in z, and point 1 just the bind move of -1 in x, from 5 to 4.
    expectPoint(out, 0, 0, 0, 2);
    expectPoint(out, 1, 4, 5, 5);
}

TEST(SkinKernel, SparseInfluenceIndicesCostOneSlotEach) {
    // Too large for a signed 32-bit integer and far too large to size an array by, so indices must
    // stay unsigned and be mapped to compact slots.
    const unsigned far = 4000000000u;
    const SkinBinding binding =
        bind(Matrix4::identity(), {{3, Matrix4::identity()}}, {{{far, 0.5}, {3, 0.5}}});
    // The slots are in ascending index order, although the point's weight list names the far
    // influence first.
    EXPECT_EQ(binding.influenceIndices(), (std::vector<unsigned>{3, far}));
    // Matrices of influences that nothing binds to are ignored; the last duplicate wins.
    const std::vector<double> out = skin(
        binding, {{far, translate(9, 9, 9)}, {12, translate(100, 0, 0)}, {far, translate(2, 0, 0)}},
        {0, 0, 0});
    // Influence 3 has no current matrix and stays put, and the far one moves by 2 with a weight of
    // 0.5, which gives x = 1.
    expectPoint(out, 0, 1, 0, 0);
}

TEST(SkinKernel, SingularBindGeometryMatrixFailsTheBuild) {
    Matrix4 flat = Matrix4::identity();
    // Flattening z makes the determinant zero. The build must then return nothing and name the
    // matrix in the error text.
    flat.m[2][2] = 0.0;
    SkinBindingBuilder builder(flat);
    builder.addWeight(0, 1.0);
    std::string error;
    EXPECT_FALSE(builder.build(error));
    EXPECT_NE(error.find("bind geometry matrix"), std::string::npos);
}

TEST(SkinKernel, StridedPointsKeepTheirFourthComponent) {
    const SkinBinding binding = bind(Matrix4::identity(), {}, {{{0, 1.0}}, {{0, 1.0}}});
    std::vector<Matrix4> skinMatrices;
    binding.skinMatrices({{0, translate(1, 0, 0)}}, skinMatrices);
    const std::vector<double> in = {1, 2, 3, 1, 4, 5, 6, 1};
    std::vector<double> out = {0, 0, 0, 1, 0, 0, 0, 1};
    SkinPass pass;
    pass.binding = &binding;
    pass.skinMatrices = skinMatrices.data();
    // Two points, four doubles apart: the second starts at in[4], and the fourth value of each is
    // not treated as a coordinate.
    pass.input = {in.data(), 2, 4};
    pass.output = {out.data(), 2, 4};
    skinRange(pass, 0, 2);
    EXPECT_EQ(out, (std::vector<double>{2, 2, 3, 1, 5, 5, 6, 1}));
}

TEST(SkinKernel, RangesPastThePointCountWriteNothing) {
    const SkinBinding binding = bind(Matrix4::identity(), {}, {{{0, 1.0}}});
    std::vector<Matrix4> skinMatrices;
    binding.skinMatrices({}, skinMatrices);
    const std::vector<double> in = {1, 2, 3};
    // The output vector is longer than the one point the pass describes, so the three values of 42
    // reveal a write past the count.
    std::vector<double> out = {0, 0, 0, 42, 42, 42};
    SkinPass pass;
    pass.binding = &binding;
    pass.skinMatrices = skinMatrices.data();
    pass.input = {in.data(), 1, 3};
    pass.output = {out.data(), 1, 3};
    // The first range starts at the point count and does nothing; the second is cut down to the
    // single point. With no current matrices the influence is the identity, so that point equals
    // its input.
    skinRange(pass, 1, 5);
    skinRange(pass, 0, 99);
    EXPECT_EQ(out, (std::vector<double>{1, 2, 3, 42, 42, 42}));
}

// Pairs can be compared with the expected lists directly and are printed readably when a case
// fails.
std::vector<std::pair<std::size_t, std::size_t>> asPairs(const std::vector<TaskRange>& ranges) {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (const TaskRange& r : ranges) pairs.emplace_back(r.begin, r.end);
    return pairs;
}

TEST(SkinTaskPartition, SplitsIntoSinglePrecisionCeilingChunks) {
    using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
    struct Case {
        std::size_t points;
        int tasks;
        Pairs ranges;
    };
    // The chunk is points divided by tasks, rounded up: 10 / 4 = 2.5 gives 3, which leaves one
    // point for the last task. Tasks with nothing left get no range, so 9 points for 4 tasks make
    // three ranges. Zero or negative task counts act as one, and zero points give no range.
    const Case cases[] = {
        {10, 4, {{0, 3}, {3, 6}, {6, 9}, {9, 10}}},
        {10, 32, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}}},
        {10, 1, {{0, 10}}},
        {7, 3, {{0, 3}, {3, 6}, {6, 7}}},
        {9, 4, {{0, 3}, {3, 6}, {6, 9}}},  // the fourth task would start at the end
        {0, 4, {}},
        {10, 0, {{0, 10}}},
        {10, -3, {{0, 10}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(asPairs(partitionTasks(c.points, c.tasks)), c.ranges)
            << c.points << " points, " << c.tasks << " tasks";
}

TEST(SkinTaskPartition, CoversEveryPointExactlyOnce) {
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold. It rounds to 16777216, so
    // a chunk computed in single precision is one short for a single task, and the last range must
    // still reach the true count.
    for (std::size_t points : {1u, 2u, 63u, 64u, 65u, 1000u, 16777217u}) {
        for (int tasks : {1, 2, 3, 7, 32, 64, 1000}) {
            const std::vector<TaskRange> ranges = partitionTasks(points, tasks);
            ASSERT_FALSE(ranges.empty());
            EXPECT_LE(ranges.size(), static_cast<std::size_t>(tasks));
            EXPECT_EQ(ranges.front().begin, 0u);
            EXPECT_EQ(ranges.back().end, points);
            // With the first range starting at 0 and the last ending at the count, matching
            // neighbours rule out both gaps and overlaps.
            for (std::size_t t = 1; t < ranges.size(); ++t)
                EXPECT_EQ(ranges[t].begin, ranges[t - 1].end) << points << " / " << tasks;
        }
    }
    // Tasks beyond the points cost nothing, however many are asked for.
    EXPECT_EQ(partitionTasks(1000, std::numeric_limits<int>::max()).size(), 1000u);
}

// The same plan object is asked again with first one count changed and then the other. Ranges kept
// from an earlier call must not be handed out when either differs.
TEST(SkinTaskPartition, PlanFollowsPointAndTaskCounts) {
    SkinTaskPlan plan;
    EXPECT_EQ(plan.ranges(10, 4).back().end, 10u);
    EXPECT_EQ(plan.ranges(12, 4).back().end, 12u);
    EXPECT_EQ(plan.ranges(12, 2).size(), 2u);
}

// A random rig: four influences per point with sparse indices and general affine matrices.
struct RandomRig {
    // Everything is drawn from one generator in a fixed order, so adding or moving a draw changes
    // the whole rig after it. The generator and the distributions used by randomAffine() are
    // initialised before this body runs.
    explicit RandomRig(std::size_t pointCount, unsigned seed) : rng(seed) {
        const unsigned indices[] = {0, 3, 4, 9, 17, 40};
        Matrix4 geom = randomAffine();
        SkinBindingBuilder builder(geom);
        for (unsigned k : indices) {
            builder.addBindPreMatrix(k, randomAffine());
            current.push_back({k, randomAffine()});
        }
        std::uniform_real_distribution<double> weight(0.0, 0.6);
        std::uniform_int_distribution<int> pick(0, 5);
        for (std::size_t i = 0; i < pointCount; ++i) {
            builder.beginPoint();
            // The influences are picked independently, so a point may name the same one more than
            // once.
            for (int j = 0; j < 4; ++j) builder.addWeight(indices[pick(rng)], weight(rng));
            for (int c = 0; c < 3; ++c) points.push_back(coordinate(rng));
        }
        std::string error;
        binding = *builder.build(error);
        binding.skinMatrices(current, skinMatrices);
    }

    Matrix4 randomAffine() {
        Matrix4 m = Matrix4::identity();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) m.m[r][c] = (r == c ? 1.0 : 0.0) + 0.3 * coordinate(rng);
        return m;
    }

    // The pass points into this rig and into out, so neither may be destroyed, and out may not be
    // resized, while the pass is in use. An envelope of 0.75 brings the blend with the input
    // position into the comparison too.
    SkinPass pass(std::vector<double>& out) const {
        SkinPass p;
        p.envelope = 0.75f;
        p.binding = &binding;
        p.skinMatrices = skinMatrices.data();
        p.input = {points.data(), points.size() / 3, 3};
        p.output = {out.data(), out.size() / 3, 3};
        return p;
    }

    std::mt19937 rng;
    std::uniform_real_distribution<double> coordinate{-1.0, 1.0};
    std::vector<IndexedMatrix> current;
    std::vector<double> points;
    SkinBinding binding;
    std::vector<Matrix4> skinMatrices;
};

TEST(SkinTaskPartition, OneAndSixtyFourConcurrentTasksGiveIdenticalPositions) {
    // With 10007 points and 64 tasks the chunk is 157: 63 full ranges cover 9891 points and the
    // last takes 116, so all 64 tasks have work.
    const RandomRig rig(10007, 12345);
    std::vector<double> serial(rig.points.size()), parallel(rig.points.size());
    const SkinPass one = rig.pass(serial);
    for (const TaskRange& r : partitionTasks(one.input.count, 1)) skinRange(one, r.begin, r.end);

    const SkinPass many = rig.pass(parallel);
    std::vector<std::thread> threads;
    for (const TaskRange& r : partitionTasks(many.input.count, 64))
        threads.emplace_back([&many, r] { skinRange(many, r.begin, r.end); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(threads.size(), 64u);
    // A comparison of bytes is stricter than one of values, since it also tells 0.0 from -0.0. A
    // point's result must not depend on where its range starts.
    EXPECT_EQ(0, std::memcmp(serial.data(), parallel.data(), serial.size() * sizeof(double)));
}

}  // namespace
}  // namespace kt::skin
