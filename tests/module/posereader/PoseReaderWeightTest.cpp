#include <posereader/logic/PoseReaderWeight.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kt::posereader {
namespace {

// Angles come back through acos; away from 0 and 180 degrees its rounding stays far below this.
constexpr double kTolerance = 1e-9;
constexpr double kNodeDegreesPerRadian = 57.295828;

enum Axis { kX = 0, kY = 1, kZ = 2 };

Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 product{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) product[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
    return product;
}

// Right-handed rotation about a principal axis, in the row-vector convention. The angle is
// taken with the node's own degree factor, so the node reads back exactly `degrees`.
Matrix4 rotation(Axis axis, double degrees) {
    const double radians = degrees / kNodeDegreesPerRadian;
    const int i = (axis + 1) % 3;
    const int j = (axis + 2) % 3;
    Matrix4 m = identityMatrix();
    m[i * 4 + i] = std::cos(radians);
    m[i * 4 + j] = std::sin(radians);
    m[j * 4 + i] = -std::sin(radians);
    m[j * 4 + j] = std::cos(radians);
    return m;
}

Matrix4 translation(double x, double y, double z) {
    Matrix4 m = identityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Matrix4 scaling(double x, double y, double z) {
    Matrix4 m = identityMatrix();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

PoseReaderSettings linear() {
    PoseReaderSettings s;
    s.interpMode = InterpMode::Linear;
    return s;
}

PoseReaderSettings cone(ReadAxis axis, Range angle, double allowRotate = 0.0) {
    PoseReaderSettings s = linear();
    s.readAxis = axis;
    s.angle = angle;
    s.allowRotate = allowRotate;
    return s;
}

PoseReaderSettings twist(ReadAxis axis, Range band, double allowTwist) {
    PoseReaderSettings s = linear();
    s.readAxis = axis;
    s.twist = band;
    s.allowTwist = allowTwist;
    return s;
}

PoseReaderSettings translate(Range band, double allowTranslate, ReadAxis axis = ReadAxis::Y) {
    PoseReaderSettings s = linear();
    s.readAxis = axis;
    s.translate = band;
    s.allowTranslate = allowTranslate;
    return s;
}

PoseReaderSettings shapedBy(InterpMode mode) {
    PoseReaderSettings s;
    s.interpMode = mode;
    return s;
}

struct WeightCase {
    const char* name;
    Matrix4 live;
    Matrix4 pose;
    PoseReaderSettings settings;
    double expected;
};

void expectWeights(const std::vector<WeightCase>& cases) {
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PoseWeight result = poseReaderWeight(c.live, c.pose, c.settings, {});
        EXPECT_NEAR(result.weight, c.expected, kTolerance);
        EXPECT_FALSE(result.curveMissing);
    }
}

const Matrix4 kIdentity = identityMatrix();
const ReadAxis kOutOfRangeAxis = static_cast<ReadAxis>(3);
// A pose with rotation, non-uniform scale and translation, so the inverse is exercised fully.
const Matrix4 kGeneralPose =
    multiply(multiply(scaling(2.0, 0.5, 3.0), rotation(kZ, 30.0)), translation(1.0, 2.0, 3.0));

TEST(PoseReaderWeight, ConeFallsOffWithTheReadAxisAngle) {
    const Range full{0.0, 180.0};
    expectWeights({
        {"aligned", kIdentity, kIdentity, cone(ReadAxis::Y, full), 1.0},
        {"quarter turn", rotation(kZ, 90.0), kIdentity, cone(ReadAxis::Y, full), 0.5},
        {"eighth turn", rotation(kZ, 45.0), kIdentity, cone(ReadAxis::Y, full), 0.75},
        {"opposite leaves allowRotate", rotation(kZ, 180.0), kIdentity,
         cone(ReadAxis::Y, full, 0.3), 0.3},
        {"allowRotate 1 ignores the angle", rotation(kZ, 120.0), kIdentity,
         cone(ReadAxis::Y, full, 1.0), 1.0},
        {"inside min", rotation(kZ, 5.0), kIdentity, cone(ReadAxis::Y, {10.0, 50.0}), 1.0},
        {"mid band", rotation(kZ, 30.0), kIdentity, cone(ReadAxis::Y, {10.0, 50.0}), 0.5},
        {"beyond max", rotation(kZ, 60.0), kIdentity, cone(ReadAxis::Y, {10.0, 50.0}), 0.0},
        {"roll about X leaves X", rotation(kX, 90.0), kIdentity, cone(ReadAxis::X, full), 1.0},
        {"Y turned about X", rotation(kX, 90.0), kIdentity, cone(ReadAxis::Y, full), 0.5},
        {"Z turned about X", rotation(kX, 60.0), kIdentity, cone(ReadAxis::Z, full),
         1.0 - 60.0 / 180.0},
        {"X turned about Y", rotation(kY, 90.0), kIdentity, cone(ReadAxis::X, full), 0.5},
        {"roll about Z leaves Z", rotation(kZ, 90.0), kIdentity, cone(ReadAxis::Z, full), 1.0},
        // acos(0) scaled by the node's factor, a hair under 90 degrees.
        {"collapsed read axis reads as a quarter turn", scaling(1.0, 0.0, 1.0), kIdentity,
         cone(ReadAxis::Y, full), 1.0 - std::acos(0.0) * kNodeDegreesPerRadian / 180.0},
    });
}

TEST(PoseReaderWeight, EmptyOrInvertedBandsKeepATinyBandBelowMax) {
    expectWeights({
        {"equal bounds, middle", rotation(kZ, 29.9995), kIdentity, cone(ReadAxis::Y, {30.0, 30.0}),
         0.5},
        {"equal bounds, below", rotation(kZ, 29.998), kIdentity, cone(ReadAxis::Y, {30.0, 30.0}),
         1.0},
        {"equal bounds, above", rotation(kZ, 30.0005), kIdentity, cone(ReadAxis::Y, {30.0, 30.0}),
         0.0},
        {"inverted bounds use max", rotation(kZ, 44.9995), kIdentity,
         cone(ReadAxis::Y, {90.0, 45.0}), 0.5},
        {"inverted twist bounds", rotation(kY, 59.9995), kIdentity,
         twist(ReadAxis::Y, {70.0, 60.0}, 0.0), 0.5},
        {"equal translate bounds", translation(0.9995, 0.0, 0.0), kIdentity,
         translate({1.0, 1.0}, 0.0), 0.5},
    });
}

TEST(PoseReaderWeight, TwistMeasuresTheSecondaryAxis) {
    const Range full{0.0, 180.0};
    expectWeights({
        {"Y read, X twisted a quarter", rotation(kY, 90.0), kIdentity,
         twist(ReadAxis::Y, full, 0.0), 0.5},
        {"half allowed", rotation(kY, 90.0), kIdentity, twist(ReadAxis::Y, full, 0.5), 0.75},
        {"beyond max twist", rotation(kY, 90.0), kIdentity, twist(ReadAxis::Y, {0.0, 60.0}, 0.0),
         0.0},
        {"allowTwist 1 ignores it", rotation(kY, 90.0), kIdentity, twist(ReadAxis::Y, full, 1.0),
         1.0},
        {"X read twists Y", rotation(kX, 45.0), kIdentity, twist(ReadAxis::X, full, 0.0), 0.75},
        {"Z read twists X", rotation(kZ, 90.0), kIdentity, twist(ReadAxis::Z, full, 0.0), 0.5},
        {"cone and twist multiply", rotation(kZ, 90.0), kIdentity, twist(ReadAxis::Y, full, 0.0),
         0.25},
    });
}

TEST(PoseReaderWeight, TranslateFallsOffWithDistanceInPoseSpace) {
    expectWeights({
        {"half allowed", translation(0.5, 0.0, 0.0), kIdentity, translate({0.0, 1.0}, 0.5), 0.75},
        {"fully applied", translation(0.0, 0.3, 0.4), kIdentity, translate({0.0, 1.0}, 0.0), 0.5},
        {"beyond max", translation(2.0, 0.0, 0.0), kIdentity, translate({0.0, 1.0}, 0.0), 0.0},
        {"inside min", translation(0.2, 0.0, 0.0), kIdentity, translate({0.5, 1.0}, 0.0), 1.0},
        {"allowTranslate 1 ignores it", translation(5.0, 0.0, 0.0), kIdentity,
         translate({0.0, 1.0}, 1.0), 1.0},
        {"scaled pose shrinks the distance", translation(1.0, 0.0, 0.0), scaling(2.0, 2.0, 2.0),
         translate({0.0, 1.0}, 0.0), 0.5},
        {"moved pose", translation(3.0, 0.5, 0.0), translation(3.0, 0.0, 0.0),
         translate({0.0, 1.0}, 0.0), 0.5},
        {"unknown read axis skips rotation only",
         multiply(rotation(kZ, 180.0), translation(0.5, 0.0, 0.0)), kIdentity,
         translate({0.0, 1.0}, 0.0, kOutOfRangeAxis), 0.5},
    });
}

TEST(PoseReaderWeight, MeasuresTheLiveTransformRelativeToThePose) {
    expectWeights({
        {"live at a general pose", kGeneralPose, kGeneralPose, linear(), 1.0},
        {"turned in pose space", multiply(rotation(kZ, 45.0), kGeneralPose), kGeneralPose, linear(),
         0.75},
        {"offset in pose space", multiply(translation(0.0, 0.0, 0.5), kGeneralPose), kGeneralPose,
         translate({0.0, 1.0}, 0.0), 0.5},
        {"tiny but invertible pose", scaling(1e-3, 1e-3, 1e-3), scaling(1e-3, 1e-3, 1e-3),
         translate({0.0, 1.0}, 0.0), 1.0},
        {"default smoothstep at 45 degrees", multiply(rotation(kZ, 45.0), rotation(kX, 70.0)),
         rotation(kX, 70.0), PoseReaderSettings{}, 0.84375},
    });
}

TEST(PoseReaderWeight, ShapesTheWeightLast) {
    expectWeights({
        {"linear", rotation(kZ, 45.0), kIdentity, shapedBy(InterpMode::Linear), 0.75},
        {"smoothstep keeps a half", rotation(kZ, 90.0), kIdentity, shapedBy(InterpMode::SmoothStep),
         0.5},
        {"smoothstep", rotation(kZ, 45.0), kIdentity, shapedBy(InterpMode::SmoothStep), 0.84375},
        {"gaussian of 0", rotation(kZ, 180.0), kIdentity, shapedBy(InterpMode::Gaussian), 0.0},
        {"gaussian of 1 stops short of 1", kIdentity, kIdentity, shapedBy(InterpMode::Gaussian),
         1.0 - std::exp(-5.0)},
        {"unknown mode leaves it unshaped", rotation(kZ, 45.0), kIdentity,
         shapedBy(static_cast<InterpMode>(7)), 0.75},
    });
    EXPECT_NEAR(1.0 - std::exp(-5.0), 0.993262, 1e-6);
}

TEST(PoseReaderWeight, DegeneratePoseOrInputCountsAsNoMatch) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Matrix4 nanLive = identityMatrix();
    nanLive[4] = nan;
    Matrix4 zeros{};
    expectWeights({
        {"all-zero pose", kIdentity, zeros, linear(), 0.0},
        {"pose flattened on one axis", kIdentity, scaling(1.0, 0.0, 1.0), linear(), 0.0},
        {"NaN in the live matrix", nanLive, kIdentity, linear(), 0.0},
        {"smoothstep of no match", kIdentity, zeros, PoseReaderSettings{}, 0.0},
    });
}

TEST(PoseReaderWeight, AnimCurveModeLooksTheCurveUpAtOneMinusTheWeight) {
    std::vector<double> inputs;
    const CurveLookup curve = [&inputs](double input) {
        inputs.push_back(input);
        return 1.7;  // curve output is passed on unclamped
    };
    const PoseWeight result =
        poseReaderWeight(rotation(kZ, 45.0), kIdentity, shapedBy(InterpMode::AnimCurve), curve);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_NEAR(inputs[0], 0.25, kTolerance);
    EXPECT_EQ(result.weight, 1.7);
    EXPECT_FALSE(result.curveMissing);

    inputs.clear();
    const PoseWeight noMatch =
        poseReaderWeight(kIdentity, Matrix4{}, shapedBy(InterpMode::AnimCurve), curve);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0], 1.0);
    EXPECT_EQ(noMatch.weight, 1.7);
}

TEST(PoseReaderWeight, AnimCurveModeWithoutCurveReportsAndLeavesTheWeightUnshaped) {
    const PoseWeight result =
        poseReaderWeight(rotation(kZ, 45.0), kIdentity, shapedBy(InterpMode::AnimCurve), {});
    EXPECT_NEAR(result.weight, 0.75, kTolerance);
    EXPECT_TRUE(result.curveMissing);
}

TEST(PoseReaderWeight, OtherModesNeverConsultTheCurve) {
    int calls = 0;
    const CurveLookup curve = [&calls](double) {
        ++calls;
        return 0.0;
    };
    for (InterpMode mode : {InterpMode::Linear, InterpMode::SmoothStep, InterpMode::Gaussian,
                            static_cast<InterpMode>(4)}) {
        poseReaderWeight(rotation(kZ, 45.0), kIdentity, shapedBy(mode), curve);
    }
    EXPECT_EQ(calls, 0);
}

TEST(PoseReaderWeight, CurveMissingWarningNamesTheNode) {
    EXPECT_EQ(curveMissingWarning("ktPoseReader1"),
              "ktPoseReader1: You must connect an animCurveUU node into the msgAnimCurve "
              "attribute to use animCurve interpolation features.");
}

}  // namespace
}  // namespace kt::posereader
