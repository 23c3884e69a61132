#include <posedeform/logic/PoseWeighting.h>
#include <posedeform/logic/MatrixNN.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kt::posedeform {
namespace {

// Weights come out of a few divisions and exponentials of exact inputs.
constexpr double kTolerance = 1e-7;
const double kQuarterTurn = std::acos(-1.0) / 2;

Matrix4 rotationZ(double radians) {
    Matrix4 m = identityMatrix();
    m[0] = std::cos(radians);
    m[1] = std::sin(radians);
    m[4] = -std::sin(radians);
    m[5] = std::cos(radians);
    return m;
}

Matrix4 translation(double x, double y, double z) {
    Matrix4 m = identityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// A pose whose single share moves point 0 by `delta` through driver 0, reading the Y axis.
PoseTarget pose(std::uint32_t index, double weight, const Vector3& delta = {1, 0, 0},
                const Matrix4& recorded = identityMatrix()) {
    PoseShare share;
    share.strength = 1.0;
    share.driverIndex = 0;
    share.recordedMatrix = recorded;
    share.deltas.set(0, delta);
    PoseTarget target;
    target.index = index;
    target.weight = weight;
    target.shares.push_back(share);
    return target;
}

DriverTable drivers(const Matrix4& driver0 = identityMatrix()) {
    DriverTable table;
    table.set(0, driver0);
    return table;
}

PoseSettings settings(int blendMode, int deformSpace = kJointSpace) {
    PoseSettings s;
    s.blendMode = blendMode;
    s.deformSpace = deformSpace;
    return s;
}

std::vector<double> weightsOf(std::vector<PoseTarget> poses, const PoseSettings& s,
                              const DriverTable& table = drivers()) {
    const PoseEvaluation evaluation(poses, table, s, 1.0f, identityMatrix());
    return evaluation.weights();
}

void expectNear(const Vector3& actual, const Vector3& expected) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], kTolerance) << "axis " << i;
}

// ---- Weighting ----

TEST(PoseWeights, NormalizeScalesDownOnlySumsAboveOne) {
    struct Case {
        std::vector<double> in;
        std::vector<double> out;
    };
    const Case cases[] = {{{0.6, 0.8}, {0.6 / 1.4, 0.8 / 1.4}},
                          {{0.3, 0.4}, {0.3, 0.4}},
                          {{0.5, 0.5}, {0.5, 0.5}},
                          {{1.5, -1.0}, {1.5, -1.0}}};
    for (const Case& c : cases) {
        std::vector<PoseTarget> poses;
        for (std::size_t p = 0; p < c.in.size(); ++p)
            poses.push_back(pose(static_cast<std::uint32_t>(p), c.in[p]));
        const std::vector<double> w = weightsOf(poses, settings(kNormalize));
        for (std::size_t p = 0; p < w.size(); ++p) EXPECT_NEAR(w[p], c.out[p], 1e-15);
    }
    EXPECT_NEAR(0.6 / 1.4, 0.4285714, kTolerance);
}

TEST(PoseWeights, PoseCountIsOneMoreThanTheLargestIndex) {
    // A single element at index 1 still makes two slots, so normalising applies.
    EXPECT_EQ(weightsOf({pose(1, 2.0)}, settings(kNormalize)), std::vector<double>{1.0});
    EXPECT_EQ(weightsOf({pose(0, 2.0)}, settings(kNormalize)), std::vector<double>{2.0});
    EXPECT_EQ(weightsOf({pose(0, 0.6), pose(1, 0.8)}, settings(kAdditive)),
              (std::vector<double>{0.6, 0.8}));
    EXPECT_EQ(weightsOf({pose(0, 0.6), pose(1, 0.8)}, settings(7)),
              (std::vector<double>{0.6, 0.8}));
}

TEST(PoseWeights, InactivePosesWeighNothing) {
    std::vector<PoseTarget> poses{pose(0, 0.5), pose(1, 0.7)};
    poses[1].active = false;
    EXPECT_EQ(weightsOf(poses, settings(kAdditive)), (std::vector<double>{0.5, 0.0}));
}

TEST(PoseWeights, RbfFallsOffWithTheAngleFromEachRecordedDirection) {
    // Read axis Y; pose 1 was recorded 45 degrees away, the driver now matches pose 0.
    const std::vector<PoseTarget> poses{pose(0, 1.0),
                                        pose(1, 1.0, {1, 0, 0}, rotationZ(kQuarterTurn / 2))};
    const std::vector<double> w = weightsOf(poses, settings(kRbfLuFactorize));
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NEAR(w[0], 0.7310589, kTolerance);
    EXPECT_NEAR(w[1], 0.2689411, kTolerance);

    const double beta = 180.0 / 45.0;
    EXPECT_NEAR(rbfKernel({0, 1, 0}, {-std::sqrt(0.5), std::sqrt(0.5), 0}, beta), 0.3678788,
                kTolerance);
}

TEST(PoseWeights, RbfWithIdenticalDirectionsWeighsBothAlike) {
    const Matrix4 driverNow = rotationZ(0.3);
    const std::vector<double> w =
        weightsOf({pose(0, 1.0), pose(1, 0.5)}, settings(kRbfLuFactorize), drivers(driverNow));
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NEAR(w[0], 2.0 / 3, kTolerance);  // same kernel for both, rescaled to T = 1
    EXPECT_NEAR(w[1], 1.0 / 3, kTolerance);
}

TEST(PoseWeights, RbfKeepsASinglePoseUnchangedAndCapsTheTotalAtItsInputSum) {
    EXPECT_EQ(weightsOf({pose(0, 0.7)}, settings(kRbfLuFactorize), drivers(rotationZ(1.0))),
              std::vector<double>{0.7});
    const std::vector<double> w = weightsOf({pose(0, 0.2), pose(1, 0.2, {1, 0, 0}, rotationZ(1.0))},
                                            settings(kRbfLuFactorize));
    EXPECT_NEAR(w[0] + w[1], 0.4, kTolerance);
}

TEST(PoseWeights, RbfKernelTreatsAZeroDirectionAsMatching) {
    EXPECT_EQ(rbfKernel({0, 0, 0}, {0, 1, 0}, 4.0), 1.0);
    EXPECT_EQ(rbfKernel({1, 0, 0}, {-0.0, 0, 0}, 4.0), 1.0);
    EXPECT_NEAR(rbfKernel({1, 0, 0}, {-1, 0, 0}, 1.0),
                std::exp(-std::pow(std::acos(-1.0) / 3.14159, 2)), 1e-15);

    // A pose without shares has no direction: its kernel leaves its weight, and no NaN appears.
    std::vector<PoseTarget> poses{pose(0, 1.0), pose(1, 1.0)};
    poses[1].shares.clear();
    const std::vector<double> w =
        weightsOf(poses, settings(kRbfLuFactorize), drivers(rotationZ(1.0)));
    for (double v : w) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(w[0] + w[1], 1.0, kTolerance);
}

TEST(PoseWeights, RbfDropsEveryWeightWhenTheKernelMatrixCannotBeBuilt) {
    // One more pose than the matrix can index: no kernel matrix, so no weight can be trusted.
    const std::size_t count = std::size_t{MatrixNN::kMaxOrder} + 1;
    std::vector<double> weights(count, 1.0);
    const std::vector<Vector3> recorded(count, Vector3{0, 1, 0});
    EXPECT_FALSE(rbfWeights(weights, recorded, {0, 1, 0}, 45.0));
    for (double w : weights) ASSERT_EQ(w, 0.0);
}

TEST(PoseWeights, IsolatePlaysOnePoseAloneAtFullWeight) {
    std::vector<PoseTarget> poses{pose(0, 0.4), pose(1, 0.0), pose(2, 0.9)};
    poses[1].active = false;
    PoseSettings s = settings(kRbfLuFactorize);  // the blend mode is ignored while isolating
    s.isolate = 2;
    EXPECT_EQ(weightsOf(poses, s, drivers(rotationZ(1.0))), (std::vector<double>{0, 1, 0}));
    s.isolate = 4;  // beyond the pose count
    EXPECT_EQ(weightsOf(poses, s), (std::vector<double>{0, 0, 0}));
}

TEST(PoseWeights, FactorizeWarningNamesTheNode) {
    EXPECT_EQ(rbfFactorizeWarning("ktPoseDeformer1"),
              "ktPoseDeformer1: ktPoseDeformer Unable to factorize matrix for LU Decomposition.");
}

// ---- Per-point displacement ----

Vector3 deformed(std::vector<PoseTarget> poses, const PoseSettings& s, const DriverTable& table,
                 float pointWeight = 1.0f, float envelope = 1.0f,
                 const Vector3& objectPoint = {0, 0, 0}, const Matrix4& toLocal = identityMatrix(),
                 std::uint32_t index = 0) {
    const PoseEvaluation evaluation(poses, table, s, envelope, toLocal);
    PointBatch batch{{index}, {objectPoint}, {pointWeight}, {}};
    evaluation.deformPoints(batch);
    return batch.positions[0];
}

TEST(PoseDisplacement, JointSpaceFollowsTheDriverAndPoseSpaceTheRecordedMatrix) {
    const DriverTable turned = drivers(rotationZ(kQuarterTurn));
    expectNear(deformed({pose(0, 1.0)}, settings(kAdditive, kJointSpace), turned), {0, 1, 0});
    expectNear(deformed({pose(0, 1.0)}, settings(kAdditive, kPoseSpace), turned), {1, 0, 0});
    expectNear(deformed({pose(0, 1.0, {1, 0, 0}, rotationZ(kQuarterTurn))},
                        settings(kAdditive, kPoseSpace), drivers()),
               {0, 1, 0});
    expectNear(deformed({pose(0, 1.0)}, settings(kAdditive, 5), turned), {1, 0, 0});  // as stored
}

TEST(PoseDisplacement, WeightsEnvelopeAndUserScaleScaleTheMovement) {
    struct Case {
        const char* what;
        double poseWeight;
        float pointWeight;
        float envelope;
        Vector3 userScale;
        Vector3 expected;
    };
    const Case cases[] = {{"full", 1.0, 1.0f, 1.0f, {1, 1, 1}, {1, 2, 0}},
                          {"per-point weight 0.5", 1.0, 0.5f, 1.0f, {1, 1, 1}, {0.5, 1, 0}},
                          {"envelope 0.5", 1.0, 1.0f, 0.5f, {1, 1, 1}, {0.5, 1, 0}},
                          {"pose weight 0.25", 0.25, 1.0f, 1.0f, {1, 1, 1}, {0.25, 0.5, 0}},
                          {"negative pose weight", -1.0, 1.0f, 1.0f, {1, 1, 1}, {-1, -2, 0}},
                          {"user scale 2,1,1", 1.0, 1.0f, 1.0f, {2, 1, 1}, {2, 2, 0}},
                          {"per-point weight 0", 1.0, 0.0f, 1.0f, {1, 1, 1}, {0, 0, 0}}};
    for (const Case& c : cases) {
        PoseSettings s = settings(kAdditive);
        s.userScale = c.userScale;
        SCOPED_TRACE(c.what);
        expectNear(
            deformed({pose(0, c.poseWeight, {1, 2, 0})}, s, drivers(), c.pointWeight, c.envelope),
            c.expected);
    }
}

TEST(PoseDisplacement, UserScaleActsOnTheRotatedDelta) {
    PoseSettings s = settings(kAdditive);
    s.userScale = {2, 1, 1};
    // The stored X delta turns into world Y, which the X factor does not touch.
    expectNear(deformed({pose(0, 1.0, {1, 0, 0})}, s, drivers(rotationZ(kQuarterTurn))), {0, 1, 0});
}

TEST(PoseDisplacement, SharesAddUpAndSkipWhatContributesNothing) {
    PoseTarget target = pose(0, 1.0, {1, 0, 0});
    PoseShare half = target.shares[0];
    half.strength = 0.5;
    half.deltas = SparseDeltas();
    half.deltas.set(0, {0, 4, 0});
    PoseShare unassigned = half;
    unassigned.driverIndex = -1;
    PoseShare noStrength = half;
    noStrength.strength = 0.0;
    PoseShare otherPoint = half;
    otherPoint.deltas = SparseDeltas();
    otherPoint.deltas.set(3, {9, 9, 9});
    target.shares.insert(target.shares.end(), {half, unassigned, noStrength, otherPoint});
    expectNear(deformed({target, pose(1, 0.0, {5, 5, 5})}, settings(kAdditive), drivers()),
               {1, 2, 0});
    // A point with no delta in any share stays where it is.
    expectNear(deformed({target}, settings(kAdditive), drivers(), 1.0f, 1.0f, {7, 8, 9},
                        identityMatrix(), 1),
               {7, 8, 9});
}

TEST(PoseDisplacement, EachPointOfABatchTakesItsOwnDeltaInAnyOrder) {
    // A deformer set of three points, iterated out of index order; the share also holds a delta
    // for a point beyond the set, which moves nothing.
    PoseTarget target = pose(0, 1.0, {1, 0, 0});
    SparseDeltas& deltas = target.shares[0].deltas;
    deltas = SparseDeltas();
    deltas.set(2, {0, 2, 0});
    deltas.set(9, {0, 0, 9});
    deltas.set(50, {7, 7, 7});
    const std::vector<PoseTarget> poses{target, pose(1, 0.5, {0, 0, 0})};
    const PoseEvaluation evaluation(poses, drivers(), settings(kAdditive), 1.0f, identityMatrix());
    PointBatch batch{{9, 5, 2}, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {1.0f, 1.0f, 0.5f}, {}};
    evaluation.deformPoints(batch);
    expectNear(batch.positions[0], {1, 1, 10});
    expectNear(batch.positions[1], {2, 2, 2});
    expectNear(batch.positions[2], {3, 4, 3});
}

TEST(PoseDisplacement, GeometryIsMovedInWorldSpaceAndWrittenBackInObjectSpace) {
    // Object point (1,0,0) is world (0,1,0) under a quarter turn; the world X delta is object -Y.
    expectNear(deformed({pose(0, 1.0, {1, 0, 0})}, settings(kAdditive), drivers(), 1.0f, 1.0f,
                        {1, 0, 0}, rotationZ(-kQuarterTurn)),
               {1, -1, 0});
    // Translation places the geometry but does not change a displacement.
    expectNear(deformed({pose(0, 1.0, {1, 0, 0})}, settings(kAdditive), drivers(), 1.0f, 1.0f,
                        {1, 0, 0}, translation(-10, 0, 0)),
               {2, 0, 0});
    // Scaled geometry: a world displacement of 1 is half an object unit at scale 2.
    Matrix4 halfScale = identityMatrix();
    halfScale[0] = halfScale[5] = halfScale[10] = 0.5;
    expectNear(deformed({pose(0, 1.0, {1, 0, 0})}, settings(kAdditive), drivers(), 1.0f, 1.0f,
                        {1, 0, 0}, halfScale),
               {1.5, 0, 0});
}

TEST(PoseDisplacement, DriverIndexWithoutADriverReadsAsIdentity) {
    PoseTarget target = pose(0, 1.0, {1, 0, 0});
    target.shares[0].driverIndex = 40;
    expectNear(deformed({target}, settings(kAdditive), drivers(rotationZ(kQuarterTurn))),
               {1, 0, 0});
}

TEST(PoseDisplacement, NoPointBecomesNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    PoseTarget hugeDelta = pose(0, 1.0, {inf, 0, 0});
    const Vector3 start{3, 4, 5};
    expectNear(deformed({pose(0, nan)}, settings(kAdditive), drivers(), 1.0f, 1.0f, start), start);
    expectNear(deformed({hugeDelta}, settings(kAdditive), drivers(), 1.0f, 1.0f, start), start);
    expectNear(deformed({pose(0, 1.0)}, settings(kAdditive), drivers(), std::nanf(""), 1.0f, start),
               start);
    expectNear(deformed({pose(0, nan), pose(1, 1.0)}, settings(kRbfLuFactorize), drivers(), 1.0f,
                        1.0f, start),
               start);
}

TEST(PoseEvaluationIdle, ReportsWhenNoPointCanMove) {
    struct Case {
        const char* what;
        std::vector<PoseTarget> poses;
        DriverTable table;
        float envelope;
        bool idle;
    };
    const Case cases[] = {{"ready", {pose(0, 1.0)}, drivers(), 1.0f, false},
                          {"envelope 0", {pose(0, 1.0)}, drivers(), 0.0f, true},
                          {"negative envelope", {pose(0, 1.0)}, drivers(), -1.0f, true},
                          {"no driver", {pose(0, 1.0)}, DriverTable(), 1.0f, true},
                          {"no pose", {}, drivers(), 1.0f, true}};
    for (const Case& c : cases) {
        const PoseEvaluation evaluation(c.poses, c.table, settings(kRbfLuFactorize), c.envelope,
                                        identityMatrix());
        EXPECT_EQ(evaluation.leavesGeometryUnchanged(), c.idle) << c.what;
        EXPECT_FALSE(evaluation.factorizeFailed()) << c.what;
    }
    const std::vector<PoseTarget> none;
    const PoseEvaluation empty(none, drivers(), settings(kRbfLuFactorize), 1.0f, identityMatrix());
    PointBatch batch{{0}, {{1, 2, 3}}, {1.0f}, {}};
    empty.deformPoints(batch);
    expectNear(batch.positions[0], {1, 2, 3});
}

TEST(SparseTables, LookUpBySparseIndexInAnyInsertionOrder) {
    SparseDeltas deltas;
    deltas.set(10, {1, 0, 0});
    deltas.set(2, {2, 0, 0});
    deltas.set(4000000000u, {3, 0, 0});
    deltas.set(2, {4, 0, 0});  // replaces
    EXPECT_EQ(deltas.size(), 3u);
    EXPECT_EQ((*deltas.find(2))[0], 4.0);
    EXPECT_EQ((*deltas.find(10))[0], 1.0);
    EXPECT_EQ((*deltas.find(4000000000u))[0], 3.0);
    EXPECT_EQ(deltas.find(3), nullptr);

    DriverTable table;
    table.set(7, translation(1, 2, 3));
    EXPECT_EQ(table.at(7), translation(1, 2, 3));
    for (std::int64_t absent :
         {std::int64_t{0}, std::int64_t{-1}, std::int64_t{8}, std::int64_t{1} << 40})
        EXPECT_EQ(table.at(absent), identityMatrix()) << absent;
}

}  // namespace
}  // namespace kt::posedeform
