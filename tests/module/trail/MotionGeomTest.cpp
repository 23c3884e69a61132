// The trail geometry without the host: piecewise-linear test curves with explicit tangents
// and matrix readers written as functions of the frame stand in for the animation curves and
// the animated transform's matrix plugs.
#include <trail/logic/MotionGeom.h>

#include "TestTrailCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kt::trail {
namespace {


// Curves, matrices and options of one trail, with a count of the matrix reads.
struct TrailRig {
    // The inputs below point at these curves, so a test can edit a curve between builds and the
    // next build sees the edit.
    TestCurve x, y, z, rx, ry, rz;
    TrailInputs inputs;
    BuildOptions options;
    MotionGeom geom;
    // The flag goes into each build and comes back from it: an adaptive build clears it, the other
    // two modes leave it as it was. It starts true, as nothing is cached before the first build.
    bool keySetChanged = true;
    // The animated transform: its parent moves with the frame unless a test says otherwise.
    std::function<Matrix4(double)> parentAt = [](double) { return identityMatrix(); };
    // The world matrix is independent of both the curves and parentAt. A test of the
    // always-evaluate mode that needs a moving object must set it, or the object stays at the
    // origin.
    std::function<Matrix4(double)> worldAt = [](double) { return identityMatrix(); };
    std::map<MatrixInput, int> reads;

    // The inputs hold addresses of this rig's members and the reader captures this, so a rig must
    // stay where it was constructed; a copy would still read the first one's curves and matrices.
    TrailRig() {
        inputs.translate = {&x, &y, &z};
        inputs.rotate = {&rx, &ry, &rz};
        inputs.readMatrix = [this](MatrixInput which, double frame) {
            ++reads[which];
            switch (which) {
                case MatrixInput::World: return worldAt(frame);
                case MatrixInput::Parent: return parentAt(frame);
                // Derived from parentAt, so that the parent and its inverse agree at each frame
                // even when a test replaces the parent's motion.
                case MatrixInput::ParentInverse: return inverseOrIdentity(parentAt(frame));
            }
            return identityMatrix();
        };
    }
    // The counts are cleared first, so reads covers the latest build alone. The geometry and
    // keySetChanged carry over, which is what the cache tests depend on.
    void build() {
        reads.clear();
        geom.build(inputs, options, keySetChanged);
    }
    // Three modes come from two flags. World space wins whatever adaptive says and uses the parent
    // at the current time; adaptive alone uses cached parents at key and sample times; neither
    // flag means that the world matrix is evaluated at each time.
    void useMode(bool worldSpace, bool adaptive) {
        options.worldSpace = worldSpace;
        options.adaptive = adaptive;
    }
};

// Single-precision storage: a sample or triad holds floats of double results.
void expectNear(const Float3& actual, const Vec3& expected) {
    // The tolerance leaves room for float rounding at the sizes used here: near 700 neighbouring
    // floats are about 6e-5 apart.
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}
void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}
// Alpha isn't compared here; a test that cares about it checks it on its own.
void expectColor(const ColorRGBA& c, const std::array<double, 3>& rgb) {
    EXPECT_FLOAT_EQ(c.r, static_cast<float>(rgb[0]));
    EXPECT_FLOAT_EQ(c.g, static_cast<float>(rgb[1]));
    EXPECT_FLOAT_EQ(c.b, static_cast<float>(rgb[2]));
}

// Keys at the same time on several curves share one record: 1, 10, 5, 1 and 10 merge into 1, 5 and
// 10. Each record has three components, the key and its two handles, hence 9. At 5, X is 9 * 4 / 9
// = 4.
TEST(MotionGeomKeys, KeyTimesOfAllTranslateCurvesMakeOneRecordEach) {
    TrailRig rig;
    rig.x.key(1, 0).key(10, 9);
    rig.y.key(5, 3);
    rig.z.key(1, 2).key(10, 2);
    rig.build();
    ASSERT_EQ(rig.geom.keyCount(), 3u);
    EXPECT_EQ(rig.geom.componentCount(), 9u);
    EXPECT_EQ(rig.geom.keyTime(0), 1.0);
    EXPECT_EQ(rig.geom.keyTime(1), 5.0);
    EXPECT_EQ(rig.geom.keyTime(2), 10.0);
    // The record at 5 takes X and Z from the curves' evaluation there.
    expectNear(rig.geom.keyPosition(1), {4, 3, 2});
}

TEST(MotionGeomKeys, HandlesFollowTangentsOnEveryKeyIncludingTheEnds) {
    TrailRig rig;
    const double a = std::atan(0.5);
    // The four numbers are the in angle and weight, then the out angle and weight. With tan(a) =
    // 0.5 and scale 3, the first key's in-handle is at 0 - 0.5 * 2 * 3 = -3 and its out-handle,
    // whose angle is negative, at -1.5.
    rig.x.key(0, 0, {a, 2.0, -a, 1.0}).key(10, 10, {a, 1.0, a, 4.0});
    rig.y.key(0, 0);  // flat tangents
    rig.options.tangentScale = 3.0;
    rig.inputs.pivot = {0, 1, 0};
    rig.useMode(true, false);
    rig.build();
    ASSERT_EQ(rig.geom.keyCount(), 2u);
    // in = key - tan(angle) * weight * scale, out = key + ...; channels without a key add 0.
    expectNear(rig.geom.inHandle(0), {-0.5 * 2 * 3, 1, 0});
    expectNear(rig.geom.outHandle(0), {-0.5 * 1 * 3, 1, 0});
    expectNear(rig.geom.inHandle(1), {10 - 0.5 * 3, 1, 0});
    expectNear(rig.geom.outHandle(1), {10 + 0.5 * 4 * 3, 1, 0});
    // Components: keys, in-handles, out-handles; past the end the origin.
    expectNear(rig.geom.point(1), rig.geom.keyPosition(1));
    // With two keys, components 0 and 1 are keys, 2 and 3 in-handles, 4 and 5 out-handles. An
    // index of 6 is past the end and reads as the origin.
    expectNear(rig.geom.point(2), rig.geom.inHandle(0));
    expectNear(rig.geom.point(5), rig.geom.outHandle(1));
    expectNear(rig.geom.point(6), {0, 0, 0});
    expectNear(rig.geom.keyPosition(2), {0, 0, 0});
    // A time index past the end gives the last key's time, unlike a position index, which gives
    // the origin. With no keys at all the time is 0.
    EXPECT_EQ(rig.geom.keyTime(5), 10.0);
}

// Curve pointers may be null: a transform without animation curves builds an empty trail. The
// always-evaluate mode differs, as it still holds one sample without keys.
TEST(MotionGeomKeys, NoCurvesGiveNothingAndAnEmptyBox) {
    TrailRig rig;
    rig.inputs.translate = {};
    rig.inputs.rotate = {};
    rig.build();
    EXPECT_EQ(rig.geom.keyCount(), 0u);
    EXPECT_EQ(rig.geom.keyTime(3), 0.0);
    EXPECT_TRUE(rig.geom.samples().empty());
    EXPECT_TRUE(rig.geom.sampleSpeeds().empty());
    EXPECT_TRUE(rig.geom.boundingBox().empty);
}

// Translate and rotate channels are completed separately. The translate times are 0, 5 and 10, so
// X gains 5, Y gains 0 and 10 and Z gains all three; the rotate channels gain only 2. An inserted
// key takes the curve's value at that time, here 5.
TEST(MotionGeomKeys, AddKeysKeysEveryChannelWhereItHasNone) {
    TrailRig rig;
    rig.x.key(0, 0).key(10, 10);
    rig.y.key(5, 7);
    rig.rz.key(2, 1);
    rig.options.addKeys = true;
    rig.build();
    EXPECT_EQ(rig.x.added, (std::vector<double>{5}));
    EXPECT_EQ(rig.x.keys.at(5).value, 5.0);
    EXPECT_EQ(rig.y.added, (std::vector<double>{0, 10}));
    EXPECT_EQ(rig.z.added, (std::vector<double>{0, 5, 10}));
    EXPECT_EQ(rig.rx.added, (std::vector<double>{2}));
    EXPECT_TRUE(rig.rz.added.empty());
}

// Tangents have to be read after the keys are inserted. X has no key at 5 beforehand and would add
// nothing to the handles there; the inserted key moves them to 5 - 2 = 3 and 5 + 3 = 8.
TEST(MotionGeomKeys, InsertedKeysLendTheirTangentsToTheHandles) {
    TrailRig rig;
    rig.x.key(0, 0).key(10, 10);
    rig.y.key(5, 0);
    rig.x.addedTangents = {std::atan(2.0), 1, std::atan(3.0), 1};
    rig.options.addKeys = true;
    rig.build();
    expectNear(rig.geom.inHandle(1), {5 - 2, 0, 0});
    expectNear(rig.geom.outHandle(1), {5 + 3, 0, 0});
}

// A time that isn't found gives keyCount as its index. Upserting 5 inserts it in time order and
// pushes 10 from index 1 to 2; upserting 10 then overwrites that record rather than adding a
// second one.
TEST(MotionGeomKeys, EditsBetweenBuildsUpsertAndMoveRecords) {
    TrailRig rig;
    rig.x.key(0, 0).key(10, 10);
    rig.build();
    EXPECT_EQ(rig.geom.findKey(10), 1u);
    EXPECT_EQ(rig.geom.findKey(5), rig.geom.keyCount());
    EXPECT_EQ(rig.geom.upsertKey({5, {5, 1, 0}, {}, {}}), 1u);
    EXPECT_EQ(rig.geom.upsertKey({10, {9, 9, 9}, {}, {}}), 2u);
    ASSERT_EQ(rig.geom.keyCount(), 3u);
    rig.geom.offsetKeyPosition(1, {0, 1, 0});
    // An index past the end is ignored, so the positions checked next are unaffected.
    rig.geom.offsetKeyPosition(7, {0, 1, 0});
    expectNear(rig.geom.keyPosition(1), {5, 2, 0});
    expectNear(rig.geom.keyPosition(2), {9, 9, 9});
}

// Trimming drops keys from the trail, not from the curves. The sample at 10 still evaluates X
// between the keys at 5 and 15, although the key at 5 is no longer shown. Frames 10 to 20 at step
// 1 make 11 samples.
TEST(MotionGeomSamples, TimelineTrimsKeysAndSamplesThePlaybackRange) {
    TrailRig rig;
    rig.x.key(5, 5).key(15, 15).key(25, 25);
    rig.rx.key(5, 1).key(12, 1);
    rig.options.useTimeline = true;
    rig.inputs.playbackStart = 10;
    rig.inputs.playbackEnd = 20;
    rig.build();
    ASSERT_EQ(rig.geom.keyCount(), 1u);
    EXPECT_EQ(rig.geom.keyTime(0), 15.0);
    EXPECT_EQ(rig.geom.rotationKeyTimes(), (std::vector<double>{12}));
    ASSERT_EQ(rig.geom.samples().size(), 11u);
    EXPECT_FLOAT_EQ(rig.geom.samples().front().x, 10.0f);
    EXPECT_FLOAT_EQ(rig.geom.samples().back().x, 20.0f);
}

struct StepCase {
    const char* name;
    bool worldSpace;
    bool adaptive;
    double step;
    std::vector<float> sampleX;  // the object moves one unit per frame in X from frame 0
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class MotionGeomStep : public testing::TestWithParam<StepCase> {};

// Only the always-evaluate mode adds the end of the range after the stepped samples. Step 4 over 0
// to 10 gives 0, 4, 8 and then 10; step 5 reaches 10 by itself and so holds it twice. The other
// two modes stop at the last full step.
TEST_P(MotionGeomStep, LastSamplesFollowTheMode) {
    const StepCase& c = GetParam();
    TrailRig rig;
    rig.x.key(0, 0).key(10, 10);
    // The always-evaluate mode takes positions from the world matrix, so the matrix has to follow
    // the X curve for one expected list to serve every mode.
    rig.worldAt = [&rig](double f) { return translation(rig.x.evaluate(f), 0, 0); };
    rig.useMode(c.worldSpace, c.adaptive);
    rig.options.step = c.step;
    rig.build();
    std::vector<float> xs;
    for (const Float3& s : rig.geom.samples()) xs.push_back(s.x);
    EXPECT_EQ(xs, c.sampleX);
    ASSERT_EQ(rig.geom.sampleSpeeds().size(), xs.size());
    // A sample's speed is the distance to the next sample, and the last repeats the one before it.
    // Positions 0, 5, 10, 10 therefore give 5, 5, 0, 0.
    if (!c.worldSpace && !c.adaptive && std::fmod(10.0, c.step) == 0.0) {
        // The end position twice: the last two speeds are 0.
        EXPECT_EQ(rig.geom.sampleSpeeds()[xs.size() - 2], 0.0f);
        EXPECT_EQ(rig.geom.sampleSpeeds().back(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MotionGeomStep,
    testing::Values(StepCase{"WorldUneven", true, false, 4, {0, 4, 8}},
                    StepCase{"AdaptiveUneven", false, true, 4, {0, 4, 8}},
                    StepCase{"AlwaysUnevenAppendsTheEnd", false, false, 4, {0, 4, 8, 10}},
                    StepCase{"AlwaysEvenRepeatsTheEnd", false, false, 5, {0, 5, 10, 10}}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// Stopping as soon as the time exceeds the end would leave three samples, 0, 1.1 and 2.2, and the
// trail would end short of its last key.
TEST(MotionGeomSamples, AStepThatDividesTheRangeReachesItsEndDespiteRounding) {
    TrailRig rig;
    rig.x.key(0, 0).key(3.3, 3.3);
    rig.options.step = 1.1;  // 3 x 1.1 rounds above 3.3 in binary
    rig.build();
    ASSERT_EQ(rig.geom.samples().size(), 4u);
    EXPECT_FLOAT_EQ(rig.geom.samples().back().x, 3.3f);
}

// Without keys no range is ever set, yet the end sample is still added, at the end's starting mark
// of -1000. The world matrix puts it at 10 and the pivot adds 1, 2, 3. One sample has no
// neighbour, so there are no speeds or colours, but the box does include it.
TEST(MotionGeomSamples, AlwaysEvaluateWithoutKeysHoldsOneSampleAtTheNoRangeEnd) {
    TrailRig rig;
    rig.useMode(false, false);
    rig.inputs.pivot = {1, 2, 3};
    std::vector<double> frames;
    rig.worldAt = [&frames](double f) {
        frames.push_back(f);
        return translation(10, 0, 0);
    };
    rig.build();
    ASSERT_EQ(rig.geom.samples().size(), 1u);
    EXPECT_EQ(frames, (std::vector<double>{-1000}));
    expectNear(rig.geom.samples()[0], {11, 2, 3});
    EXPECT_TRUE(rig.geom.sampleSpeeds().empty());
    EXPECT_TRUE(rig.geom.sampleColors().empty());
    const Box box = rig.geom.boundingBox();
    ASSERT_FALSE(box.empty);
    expectNear(box.min, {11, 2, 3});
}

// The first in-handle lies at 0 - tan(0.5), about -0.55, left of every key and sample, so the box
// must take in handles too. Leaving out the triads keeps a large triad scale from inflating it.
TEST(MotionGeomSamples, BoxHoldsComponentsAndSamplesButNotTriads) {
    TrailRig rig;
    rig.x.key(0, 0, {0.5, 1, 0.5, 1}).key(4, 4);
    rig.rx.key(2, 0);
    rig.options.triadScale = 100;
    rig.build();
    const Box box = rig.geom.boundingBox();
    EXPECT_NEAR(box.min.x, -std::tan(0.5), 1e-9);  // the first in-handle
    EXPECT_NEAR(box.max.x, 4.0, 1e-9);
    EXPECT_EQ(box.max.y, 0.0);  // the triads reach 100 up
}

// ---- modes and caches ---------------------------------------------------------------------

TEST(MotionGeomModes, WorldSpaceCarriesCurvesByTheCurrentParent) {
    // The parent is read at the current time, 7, and that one matrix carries the whole trail: Y is
    // 700 for the key at 2 and for the sample at 1 alike.
    TrailRig rig;
    rig.x.key(0, 0).key(2, 2);
    rig.inputs.pivot = {0, 0, 1};
    rig.inputs.currentTime = 7;
    rig.parentAt = [](double f) { return translation(0, 100 * f, 0); };
    rig.useMode(true, true);
    rig.build();
    expectNear(rig.geom.keyPosition(1), {2, 700, 1});
    expectNear(rig.geom.samples()[1], {1, 700, 1});
    EXPECT_TRUE(rig.keySetChanged);  // left set for a later adaptive build
}

TEST(MotionGeomModes, AdaptiveUsesParentsAtKeyAndSampleTimes) {
    // Here each point gets the parent of its own time, so Y is 200 at the key on frame 2 but 100
    // at the sample on frame 1. The caches hold one matrix for each key and one for each sample.
    TrailRig rig;
    rig.x.key(0, 0).key(2, 2);
    rig.inputs.pivot = {0, 0, 1};
    rig.parentAt = [](double f) { return translation(0, 100 * f, 0); };
    rig.build();
    expectNear(rig.geom.keyPosition(1), {2, 200, 1});
    expectNear(rig.geom.samples()[1], {1, 100, 1});
    EXPECT_FALSE(rig.keySetChanged);
    EXPECT_EQ(rig.geom.keyParentMatrices().size(), 2u);
    EXPECT_EQ(rig.geom.sampleParentMatrices().size(), 3u);
}

// A parent that holds still carries every key, handle and sample by one matrix, whether it
// only translates or also turns, scales or shears.
TEST(MotionGeomModes, AStillParentCarriesEveryPointByItsMatrix) {
    // Points are row vectors, so row i tells where axis i goes. The turn sends X to +Y and Y to
    // -X; the shear adds half of Y to X, taking (1, 2) to (2, 2). Each kind would expose a
    // shortcut that is right only for translations.
    Matrix4 scaled = translation(3, -2, 5), turned = identityMatrix(), sheared = identityMatrix();
    scaled[0] = 2.0;
    turned[0] = turned[5] = 0.0;
    turned[1] = 1.0;
    turned[4] = -1.0;
    sheared[4] = 0.5;
    const struct {
        const char* name;
        Matrix4 parent;
    } cases[] = {{"identity", identityMatrix()}, {"translation", translation(3, -2, 5)},
                 {"scale", scaled}, {"turn", turned}, {"shear", sheared}};
    for (const auto& c : cases)
        for (const bool worldSpace : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (worldSpace ? " world space" : " adaptive"));
            TrailRig rig;
            rig.x.key(0, 0, {0.3, 1, -0.2, 1}).key(2, 4);
            rig.y.key(0, 1).key(1, -3, {0.5, 1, 0.5, 1}).key(2, 2);
            rig.inputs.pivot = {0, 0, 1};
            rig.parentAt = [&](double) { return c.parent; };
            rig.useMode(worldSpace, true);
            for (int build = 0; build < 2; ++build) rig.build();  // the second from the caches
            ASSERT_EQ(rig.geom.keyCount(), 3u);
            for (std::size_t k = 0; k < 3; ++k) {
                const double t = rig.geom.keyTime(k);
                const Vec3 p = Vec3{rig.x.evaluate(t), rig.y.evaluate(t), 0.0} + rig.inputs.pivot;
                // X has no key at 1 and Y has one, so the middle record takes its tangents from Y
                // alone. The tangents are added before the point is transformed, because a turn,
                // scale or shear of the parent must act on them as well.
                const TangentPair tangent = tangentVectors(rig.inputs.translate, t, 1.0);
                expectNear(rig.geom.keyPosition(k), transformPoint(p, c.parent));
                expectNear(rig.geom.inHandle(k), transformPoint(p - tangent.in, c.parent));
                expectNear(rig.geom.outHandle(k), transformPoint(p + tangent.out, c.parent));
            }
            ASSERT_EQ(rig.geom.samples().size(), 3u);
            for (std::size_t i = 0; i < 3; ++i) {
                const double t = static_cast<double>(i);
                const Vec3 p = Vec3{rig.x.evaluate(t), rig.y.evaluate(t), 0.0} + rig.inputs.pivot;
                expectNear(rig.geom.samples()[i], transformPoint(p, c.parent));
            }
        }
}

// The world matrix disagrees with the curves on purpose: at frame 2 it puts X at 10 while the
// curve says 2, so a key built from the curves would be noticed. The in-handle there starts from
// world times parent inverse, (10, 0, 0), has a flat tangent and goes back through the parent to
// (10, 200, 0).
TEST(MotionGeomModes, AlwaysEvaluateReadsTheWorldMatrixAndKeepsTheFlag) {
    TrailRig rig;
    rig.x.key(0, 0, {0, 1, std::atan(2.0), 1}).key(2, 2);
    rig.inputs.pivot = {0, 0, 1};
    rig.parentAt = [](double f) { return translation(0, 100 * f, 0); };
    // The object's own local translation is (5 f, 0, 0), whatever its curves say.
    rig.worldAt = [](double f) { return translation(5 * f, 100 * f, 0); };
    rig.useMode(false, false);
    rig.build();
    expectNear(rig.geom.keyPosition(1), {10, 200, 1});
    // Handles: (local translation + tangent) x parent, without the pivot.
    expectNear(rig.geom.outHandle(0), {2, 0, 0});
    expectNear(rig.geom.inHandle(1), {10, 200, 0});
    EXPECT_TRUE(rig.keySetChanged);
    // Each time once: the two keys, then the one sample between them (the samples and the
    // end at key times take the keys' matrices).
    EXPECT_EQ(rig.reads[MatrixInput::World], 2 + 1);
}

TEST(MotionGeomModes, AlwaysEvaluateWithASingularParentInverseKeepsHandlesFinite) {
    TrailRig rig;
    rig.x.key(0, 0).key(1, 1);
    // Replacing the reader makes the parent inverse a zero matrix too, without the rig's fallback
    // to identity. Only finite handles are required, not any particular place.
    rig.inputs.readMatrix = [](MatrixInput, double) { return Matrix4{}; };
    rig.useMode(false, false);
    rig.build();
    const Vec3 h = rig.geom.inHandle(0);
    EXPECT_TRUE(std::isfinite(h.x) && std::isfinite(h.y) && std::isfinite(h.z));
}

TEST(MotionGeomCaches, AdaptiveRebuildWithValidCachesReadsNoParentMatrix) {
    TrailRig rig;
    rig.x.key(0, 0).key(10, 10);
    rig.build();
    // One read for the current parent, two for the keys and eleven for the samples at frames 0 to
    // 10.
    EXPECT_EQ(rig.reads[MatrixInput::Parent], 1 + 2 + 11);
    rig.x.keys[10].value = 20;  // values change, key times do not
    rig.build();
    EXPECT_EQ(rig.reads[MatrixInput::Parent], 1);  // only the current parent
    EXPECT_FLOAT_EQ(rig.geom.samples().back().x, 20.0f);
}

// A cache compared by key count and range alone would miss this edit, since both stay the same.
// With 20 at frame 5, X at 4 is 20 * 4 / 5 = 16. At step 2 index 1 is frame 2, giving 8, and index
// 3 is frame 6, giving 20 - 12 / 3 = 16.
TEST(MotionGeomCaches, KeysMovedOrAStepChangedBetweenBuildsAreEvaluatedAfresh) {
    TrailRig rig;
    rig.x.key(0, 0).key(4, 4).key(8, 8);
    rig.build();
    // The same count of keys over the same range, one of them at another time.
    rig.x.keys.erase(4);
    rig.x.key(5, 20);
    rig.build();
    EXPECT_EQ(rig.geom.keyTime(1), 5.0);
    expectNear(rig.geom.keyPosition(1), {20, 0, 0});
    EXPECT_FLOAT_EQ(rig.geom.samples()[4].x, 16.0f);
    EXPECT_FLOAT_EQ(rig.geom.samples()[5].x, 20.0f);
    rig.options.step = 2.0;  // the same keys at other sample times
    rig.build();
    ASSERT_EQ(rig.geom.samples().size(), 5u);
    EXPECT_FLOAT_EQ(rig.geom.samples()[1].x, 8.0f);
    EXPECT_FLOAT_EQ(rig.geom.samples()[3].x, 16.0f);
}

// What a build keeps from the last one (tangents, merged times, colours of samples whose
// speed stayed) must never show: after each edit a rebuilt trail equals one built afresh.
TEST(MotionGeomCaches, ARebuildAfterEachEditEqualsAFirstBuild) {
    // The edits build on each other and their order matters: the erase needs the key added at 6,
    // and setting the step to 0 empties the samples so that the next edit has to start again from
    // nothing.
    const std::vector<std::function<void(TrailRig&)>> edits = {
        [](TrailRig&) {},
        [](TrailRig& r) { r.x.key(6, 9); },  // speeds change around one key only
        [](TrailRig& r) { r.x.setTangent(3, false, 0.7, 2.0); },
        [](TrailRig& r) { r.geom.settings.speedToColor = {0.1, 0.9, 0.3}; },
        [](TrailRig& r) { r.geom.settings.alpha = 0.5; },
        [](TrailRig& r) { r.geom.settings.speedMax = 0; },  // the measured range
        [](TrailRig& r) { r.z.key(6, -2); },                // and it moves
        [](TrailRig& r) { r.options.speedDisplay = kSpeedRelative; },
        [](TrailRig& r) { r.options.step = 0.5; },
        [](TrailRig& r) { r.x.keys.erase(6); },
        [](TrailRig& r) { r.x.key(12, 1); },  // a longer range
        [](TrailRig& r) { r.options.step = 0; },
        [](TrailRig& r) { r.options.step = 0.5; },
    };
    TrailRig kept;
    const auto start = [](TrailRig& r) {
        r.x.key(0, 0).key(3, 6, {0.3, 1.0, -0.2, 1.5}).key(10, 8);
    };
    start(kept);
    for (std::size_t e = 0; e < edits.size(); ++e) {
        edits[e](kept);
        kept.build();
        TrailRig fresh;
        start(fresh);
        // The fresh rig replays every edit so far before its single build, so it has the same
        // curves and settings but no earlier results to reuse.
        for (std::size_t i = 0; i <= e; ++i) edits[i](fresh);
        fresh.build();
        const MotionGeom &a = kept.geom, &b = fresh.geom;
        ASSERT_EQ(a.samples().size(), b.samples().size()) << e;
        ASSERT_EQ(a.sampleColors().size(), b.sampleColors().size()) << e;
        EXPECT_EQ(a.sampleSpeeds(), b.sampleSpeeds()) << e;
        for (std::size_t i = 0; i < a.samples().size(); ++i) {
            const ColorRGBA &c = a.sampleColors()[i], &d = b.sampleColors()[i];
            const Float3 &p = a.samples()[i], &q = b.samples()[i];
            // Equality is exact, without a tolerance: a value kept from an earlier build must be
            // the very one that a first build computes.
            EXPECT_TRUE(c.r == d.r && c.g == d.g && c.b == d.b && c.a == d.a)
                << "edit " << e << " sample " << i;
            EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << "edit " << e << " sample " << i;
        }
        ASSERT_EQ(a.componentCount(), b.componentCount()) << e;
        for (std::size_t i = 0; i < a.componentCount(); ++i) {
            const Vec3 p = a.point(i), q = b.point(i);
            EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << "edit " << e << " point " << i;
        }
    }
}

// Motion of the parent alone doesn't invalidate the caches, so the second build still shows Y at
// 0. The rig never raises the flag again: the build itself notices the new key time at 2 and reads
// the parents afresh.
TEST(MotionGeomCaches, StaleParentMotionIsKeptUntilKeysChange) {
    TrailRig rig;
    rig.x.key(0, 0).key(4, 4);
    rig.build();
    rig.parentAt = [](double) { return translation(0, 50, 0); };
    rig.build();
    EXPECT_FLOAT_EQ(rig.geom.samples()[2].y, 0.0f);
    rig.y.key(2, 0);  // a new key time refreshes both caches
    rig.build();
    EXPECT_FLOAT_EQ(rig.geom.samples()[2].y, 50.0f);
    expectNear(rig.geom.keyPosition(1), {2, 50, 0});
    EXPECT_FALSE(rig.keySetChanged);
}

// The world-space build doesn't fill the adaptive caches, so it must not use up the flag. The next
// adaptive build finds it still set and reads the current parent, two keys and five samples.
TEST(MotionGeomCaches, SwitchingBackToAdaptiveReevaluatesTheCaches) {
    TrailRig rig;
    rig.x.key(0, 0).key(4, 4);
    rig.build();
    rig.useMode(true, true);
    rig.keySetChanged = true;  // as a refresh would
    rig.build();
    EXPECT_TRUE(rig.keySetChanged);
    rig.useMode(false, true);
    rig.build();
    EXPECT_EQ(rig.reads[MatrixInput::Parent], 1 + 2 + 5);
    EXPECT_FALSE(rig.keySetChanged);
}

// Both ranges hold two keys and eleven samples, so counts can't tell them apart; the times must be
// compared. A stale cache would give the key at 10 the parent from frame 0, with Y at 0 instead of
// 10.
TEST(MotionGeomCaches, AShiftedPlaybackRangeRefreshesTheCaches) {
    TrailRig rig;
    rig.x.key(0, 0).key(10, 10).key(20, 20);
    rig.parentAt = [](double f) { return translation(0, f, 0); };
    rig.options.useTimeline = true;
    rig.inputs.playbackStart = 0;
    rig.inputs.playbackEnd = 10;
    rig.build();
    rig.inputs.playbackStart = 10;
    rig.inputs.playbackEnd = 20;
    rig.build();
    // Keys 10 and 20 are now on the trail, each with its own parent.
    expectNear(rig.geom.keyPosition(0), {10, 10, 0});
    expectNear(rig.geom.keyPosition(1), {20, 20, 0});
    EXPECT_FLOAT_EQ(rig.geom.samples().front().y, 10.0f);
}

// With no keys there are no key times to compare, so the sample cache has to notice by itself that
// its first time moved from 0 to 100.
TEST(MotionGeomCaches, AShiftedRangeWithoutKeysRefreshesTheSampleCache) {
    TrailRig rig;
    rig.parentAt = [](double f) { return translation(0, f, 0); };
    rig.options.useTimeline = true;
    rig.inputs.playbackEnd = 10;
    rig.build();
    rig.inputs.playbackStart = 100;
    rig.inputs.playbackEnd = 110;
    rig.build();
    EXPECT_FLOAT_EQ(rig.geom.samples().front().y, 100.0f);
}

// ---- triads ---------------------------------------------------------------------------------

TEST(MotionGeomTriads, RotationKeyWithoutTranslationKeyStandsOnTheTranslateCurves) {
    TrailRig rig;
    rig.x.key(0, 0).key(10, 10);
    rig.rz.key(4, M_PI / 2);
    rig.ry.key(4, 0);
    rig.inputs.pivot = {0, 1, 0};
    rig.options.triadScale = 2;
    rig.build();
    // The rotation keys on Y and Z share frame 4 and make one triad. It stands where the translate
    // curves put the object at that frame, X = 4, plus the pivot.
    ASSERT_EQ(rig.geom.rotKeyPositions().size(), 1u);
    expectNear(rig.geom.rotKeyPositions()[0], {4, 1, 0});
    // A quarter turn about Z takes the X arm to +Y and the Y arm to -X.
    expectNear(rig.geom.triadX()[0], {4, 3, 0});
    expectNear(rig.geom.triadY()[0], {2, 1, 0});
    expectNear(rig.geom.triadZ()[0], {4, 1, 2});
}

// The order shows in the Y arm: turning about Z first would send it to -X, where the turn about X
// would leave it, at (-5, 0, 0). The arms are 5 long because the triad scale is left at its
// default.
TEST(MotionGeomTriads, RotationsApplyXThenYThenZ) {
    TrailRig rig;
    rig.rx.key(0, M_PI / 2);
    rig.rz.key(0, M_PI / 2);
    rig.build();
    // Row vectors: (0, 1, 0) x Rx(90) = (0, 0, 1); then x Rz(90) leaves it.
    expectNear(rig.geom.triadY()[0], {0, 0, 5});
    // (1, 0, 0): unchanged by Rx, then to (0, 1, 0) by Rz.
    expectNear(rig.geom.triadX()[0], {0, 5, 0});
}

TEST(MotionGeomTriads, AlwaysEvaluatePlacesTriadsByTheWorldMatrix) {
    TrailRig rig;
    rig.rx.key(3, 1.0);
    rig.useMode(false, false);
    rig.inputs.pivot = {1, 0, 0};
    rig.worldAt = [](double f) { return translation(f, 0, 0); };
    rig.build();
    // The world matrix at frame 3 gives 3 and the pivot adds 1. A turn about X leaves the X arm
    // alone, so its end is 5 further on, at 9.
    expectNear(rig.geom.rotKeyPositions()[0], {4, 0, 0});
    expectNear(rig.geom.triadX()[0], {9, 0, 0});
}

// ---- speeds and colours ---------------------------------------------------------------------

struct ColorCase {
    const char* name;
    double speedMax;
    double speedMin;
    int speedDisplay;
    double fromWeight;  // colour = fromWeight * from + toWeight * to at speed 15
    double toWeight;
};

void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

class MotionGeomColor : public testing::TestWithParam<ColorCase> {};

TEST_P(MotionGeomColor, SpeedColoursMixFromAndTo) {
    const ColorCase& c = GetParam();
    TrailRig rig;
    // One constant speed gives all three samples the same colour, so a single pair of weights
    // describes the whole trail.
    rig.x.key(0, 0).key(2, 30);  // 15 per frame
    DrawSettings& s = rig.geom.settings;
    s.speedMax = c.speedMax;
    s.speedMin = c.speedMin;
    s.speedFromColor = {0.2, 0.4, 1.0};
    s.speedToColor = {1.0, 0.0, 0.6};
    s.alpha = 0.25;
    rig.options.speedDisplay = c.speedDisplay;
    rig.build();
    ASSERT_EQ(rig.geom.sampleColors().size(), 3u);
    EXPECT_EQ(rig.geom.sampleSpeeds(), (std::vector<float>{15, 15, 15}));
    std::array<double, 3> expected;
    for (int i = 0; i < 3; ++i)
        expected[i] = c.fromWeight * s.speedFromColor[i] + c.toWeight * s.speedToColor[i];
    for (const ColorRGBA& color : rig.geom.sampleColors()) {
        expectColor(color, expected);
        EXPECT_EQ(color.a, 0.25f);
    }
}

// At speed 15 a range of 0 to 30 gives half of each colour. The relative display divides by the
// maximum instead of the width: (60 - 15) / 60 and (15 - 10) / 60, which don't add up to 1. A
// maximum of 0 means the measured range, here 15 to 15: the plain display then gives the to
// colour, while the relative one has two zero numerators and gives black.
INSTANTIATE_TEST_SUITE_P(
    Ranges, MotionGeomColor,
    testing::Values(ColorCase{"UserRangeMidpoint", 30, 0, 4, 0.5, 0.5},
                    ColorCase{"UserRangeRelativeToMax", 60, 10, 8, 45.0 / 60, 5.0 / 60},
                    ColorCase{"UniformMotionIsTo", 0, 0, 4, 0, 1},
                    ColorCase{"UniformRelativeByTotal", 0, 0, 8, 0, 0}),
    [](const testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

TEST(MotionGeomSpeed, RelativeWithoutUserRangeDividesByTheTotalLength) {
    TrailRig rig;
    rig.x.key(0, 0).key(1, 1).key(2, 4);  // segments 1 and 3, then 3 again: total 7
    rig.geom.settings.speedMax = 0;
    rig.geom.settings.speedFromColor = {1, 0, 0};
    rig.geom.settings.speedToColor = {0, 1, 0};
    rig.options.speedDisplay = kSpeedRelative;
    rig.build();
    // The measured range is 1 to 3. The first sample is the slowest and gets (3 - 1) / 7 of the
    // from colour and none of the to colour; the second is the fastest and gets the reverse.
    ASSERT_EQ(rig.geom.sampleSpeeds(), (std::vector<float>{1, 3, 3}));
    // (max - v) * from / total + (v - min) * to / total, not clamped.
    expectColor(rig.geom.sampleColors()[0], {2.0 / 7, 0, 0});
    expectColor(rig.geom.sampleColors()[1], {0, 2.0 / 7, 0});
}

TEST(MotionGeomSpeed, LengthsAreSinglePrecision) {
    TrailRig rig;
    rig.x.key(0, 0.1).key(1, 0.3);
    rig.z.key(0, 1e-3);
    rig.build();
    const Float3 a = rig.geom.samples()[0], b = rig.geom.samples()[1];
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    // The expected length is worked out in float from the stored samples and compared exactly. A
    // length computed in double from the curves could differ in the last bit.
    EXPECT_EQ(rig.geom.sampleSpeeds()[0], std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Every speed is 0, so the measured range has no width and dividing by it would be 0 / 0. The to
// colour is used instead, as for any uniform motion.
TEST(MotionGeomSpeed, AStillObjectGetsTheToColourNotNotANumber) {
    TrailRig rig;
    rig.x.key(0, 5).key(3, 5);
    rig.geom.settings.speedMax = 0;
    rig.build();
    ASSERT_EQ(rig.geom.sampleColors().size(), 4u);
    for (const ColorRGBA& c : rig.geom.sampleColors()) expectColor(c, rig.geom.settings.speedToColor);
}

// A minimum that started from a fixed number below 20000 would never take the real one, and the
// slowest sample would then get a mixture instead of the pure from colour.
TEST(MotionGeomSpeed, MeasuredRangeHoldsForVeryFastObjects) {
    TrailRig rig;
    rig.x.key(0, 0).key(1, 20000).key(2, 50000);  // 20000 then 30000 per frame
    rig.geom.settings.speedMax = 0;
    rig.geom.settings.speedFromColor = {1, 0, 0};
    rig.geom.settings.speedToColor = {0, 1, 0};
    rig.build();
    expectColor(rig.geom.sampleColors()[0], {1, 0, 0});  // the slowest is exactly `from`
    expectColor(rig.geom.sampleColors()[1], {0, 1, 0});
}

// ---- bounded work on bad input --------------------------------------------------------------

TEST(MotionGeomLimits, StepsThatNeverAdvanceGiveNoSamples) {
    // NaN needs its own case because it compares false with everything, so a check for step <= 0
    // lets it through. The keys don't depend on the step and stay.
    for (double step : {0.0, -1.0, std::nan("")}) {
        TrailRig rig;
        rig.x.key(0, 0).key(10, 10);
        rig.options.step = step;
        rig.options.useTimeline = true;
        rig.inputs.playbackEnd = 10;
        rig.build();
        EXPECT_TRUE(rig.geom.samples().empty()) << step;
        EXPECT_EQ(rig.geom.keyCount(), 2u);
    }
}

// At step 1 this range would need two billion samples. The last sample being near 1e9 shows that
// the step is widened to cover the whole range; cutting off at the bound would leave the trail
// close to its start.
TEST(MotionGeomLimits, AHugeRangeIsSampledWithinTheBound) {
    TrailRig rig;
    rig.x.key(-1e9, -1e9).key(1e9, 1e9);
    rig.options.step = 1;
    rig.build();
    ASSERT_LE(rig.geom.samples().size(), kMaxSamples);
    EXPECT_GE(rig.geom.samples().size(), kMaxSamples - 1);
    EXPECT_FLOAT_EQ(rig.geom.samples().front().x, -1e9f);
    EXPECT_NEAR(rig.geom.samples().back().x, 1e9, 1e9 / kMaxSamples * 1.01);
    EXPECT_EQ(rig.geom.sampleParentMatrices().size(), rig.geom.samples().size());
}

// The starting marks of the range must give way to the first key and not be merged with it. The
// end mark is -1000, so keeping the larger of it and -4998 would stretch the early trail from 3
// samples to 4001.
TEST(MotionGeomLimits, KeysBeyondTheNoRangeMarksSpanOnlyTheKeys) {
    TrailRig rig;
    rig.x.key(200000, 0).key(200004, 4);
    rig.build();
    ASSERT_EQ(rig.geom.samples().size(), 5u);
    EXPECT_FLOAT_EQ(rig.geom.samples().front().x, 0.0f);
    TrailRig early;
    early.x.key(-5000, 0).key(-4998, 2);
    early.build();
    ASSERT_EQ(early.geom.samples().size(), 3u);
    EXPECT_FLOAT_EQ(early.geom.samples().back().x, 2.0f);
}

}  // namespace
}  // namespace kt::trail
