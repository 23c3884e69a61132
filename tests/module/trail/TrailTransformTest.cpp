// KinetrailShapeTransform through the host: baking a moved or turned trail into the keys,
// resetting its transform, and what it does with other arguments.
#include "TrailTesting.h"

namespace kttest {
namespace {

// The size check ends just this helper, so a shorter list is not indexed past its end, though the
// calling test runs on. The tolerance is absolute, not relative to the values.
template <typename Values>
void expectNear(const Values& actual, const Values& expected, double tolerance = 1e-9) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << i;
}

// Bakes start from keys (10, 0, 1) at frame 1 and (20, 0, 2) at frame 10, with ty unkeyed. The
// trail's own transform is `transform1`, which the tests move or turn before baking.
class TrailBakeCommand : public TrailTest {
protected:
    void SetUp() override {
        TrailTest::SetUp();
        mel("spaceLocator -n ball;"
            "setKeyframe -t 1 -v 10 ball.tx; setKeyframe -t 10 -v 20 ball.tx;"
            "setKeyframe -t 1 -v 1 ball.tz; setKeyframe -t 10 -v 2 ball.tz;");
        attachTrail("ball");
    }
    void bake() { mel("KinetrailShapeTransform \"trail.worldMatrix\";"); }
    // The matrix comes as 16 numbers, row by row, with the translation in elements 12 to 14.
    std::vector<double> trailTransform() {
        MDoubleArray m;
        MGlobal::executeCommand("xform -q -m transform1", m);
        std::vector<double> out;
        for (unsigned int i = 0; i < m.length(); ++i) out.push_back(m[i]);
        return out;
    }
    const std::vector<double> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

TEST_F(TrailBakeCommand, AMovedTrailMovesTheKeysAndComesBackToIdentity) {
    // The angle is read before and after because the bake must shift values without disturbing the
    // tangents.
    mel("keyTangent -t 1 -ott linear -itt linear ball.tx; setAttr transform1.tz 5;");
    MDoubleArray before;
    MGlobal::executeCommand("keyTangent -q -oa ball.tx", before);
    bake();
    // tz was 1 and 2, and the trail's offset of 5 is added to each key.
    expectNear(values("ball.tz"), std::vector<double>{6, 7});
    expectNear(values("ball.tx"), std::vector<double>{10, 20});
    MDoubleArray after;
    MGlobal::executeCommand("keyTangent -q -oa ball.tx", after);
    ASSERT_EQ(after.length(), before.length());
    for (unsigned int i = 0; i < after.length(); ++i) EXPECT_NEAR(after[i], before[i], 1e-6) << i;
    expectNear(trailTransform(), identity);
}

TEST_F(TrailBakeCommand, ATurnedTrailTurnsTheKeysAboutTheOrigin) {
    mel("setAttr transform1.ry 90;");
    bake();
    // (x, y, z) -> (z, y, -x) for a quarter turn about Y.
    expectNear(values("ball.tx"), std::vector<double>{1, 2}, 1e-6);
    // The key (10, 0, 1) lands on (1, 0, -10) and (20, 0, 2) on (2, 0, -20).
    expectNear(values("ball.tz"), std::vector<double>{-10, -20}, 1e-6);
    expectNear(trailTransform(), identity, 1e-12);
}

TEST_F(TrailBakeCommand, KeysEveryTranslateChannelAtEveryKeyTime) {
    // The single ty key lies between the keys of the other channels, so the bake has to work on
    // the union of the times 1, 5 and 10. A curve with one key is constant, hence 3 at each of
    // them.
    mel("setKeyframe -t 5 -v 3 ball.ty;");
    bake();
    for (const char* channel : {"ball.tx", "ball.ty", "ball.tz"})
        EXPECT_EQ(times(channel), (std::vector<double>{1, 5, 10})) << channel;
    expectNear(values("ball.ty"), std::vector<double>{3, 3, 3});
}

TEST_F(TrailBakeCommand, ATrailThatLostItsCurvesIsStillReset) {
    // Without curves there is nothing to bake into, yet the offset must still go.
    mel("cutKey ball; setAttr transform1.tx 4;");
    bake();
    EXPECT_TRUE(times("ball.tx").empty());
    expectNear(trailTransform(), identity);
}

TEST_F(TrailBakeCommand, OtherArgumentsChangeNothing) {
    mel("setAttr transform1.tx 4;");
    melFails("KinetrailShapeTransform \"noSuchNode.worldMatrix\";");
    melFails("KinetrailShapeTransform \"trail.noSuchAttribute\";");
    // Both plugs exist, so the command succeeds, but neither is a trail's worldMatrix. A bake
    // would have turned tx into 14 and 24 and reset the offset of 4.
    mel("KinetrailShapeTransform \"trail.lineWidth\"; KinetrailShapeTransform \"ball.worldMatrix\";");
    EXPECT_DOUBLE_EQ(num("getAttr transform1.tx"), 4.0);
    expectNear(values("ball.tx"), std::vector<double>{10, 20});
}

}  // namespace
}  // namespace kttest
