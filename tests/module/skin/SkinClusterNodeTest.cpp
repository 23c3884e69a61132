// ktSkinCluster deforming a mesh in the host: the blend, the envelope, the weight threshold,
// the cached binding and its dirty flag, the task count, connected influences and the
// failure report.
#include "SkinTesting.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>

#include <random>

namespace kttest {
namespace {

// Corners in the order the host numbers them, so index i here is point i of pCube1 and also
// skinWeightList[i].
const std::vector<MPoint> kCube = {{-0.5, -0.5, 0.5},  {0.5, -0.5, 0.5},  {-0.5, 0.5, 0.5},
                                   {0.5, 0.5, 0.5},    {-0.5, 0.5, -0.5}, {0.5, 0.5, -0.5},
                                   {-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5}};

// Twelve bits of rounding over a product of a few matrices of unit size.
constexpr double kTol = 1e-12;

void expectPoints(const std::vector<MPoint>& actual, const std::vector<MPoint>& expected,
                  const char* what) {
    // A fatal assertion leaves only this helper. It is needed before the loop, which indexes both
    // lists by the length of the first.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_LT(actual[i].distanceTo(expected[i]), kTol)
            << what << ": point " << i << " is " << actual[i];
}

std::vector<MPoint> offset(const std::vector<MPoint>& points, const MVector& by) {
    std::vector<MPoint> out;
    for (const MPoint& p : points) out.push_back(p + by);
    return out;
}

class SkinCluster : public SkinTest {
  protected:
    void SetUp() override {
        SkinTest::SetUp();
        // The cube has no construction history, and the tests address both nodes by the names the
        // host gives them here, pCube1 and ktSkinCluster1.
        mel("polyCube -ch 0; deformer -type ktSkinCluster pCube1;");
    }
    // Gives every point the same weights.
    void weightAll(const std::vector<std::pair<int, double>>& weights, int points = 8) {
        // All the setAttr commands go to the host as one script. std::to_string writes six
        // decimals, so weights finer than 0.000001 would be lost. Elements not named in the list
        // keep their values.
        std::string text;
        for (int i = 0; i < points; ++i)
            for (const auto& [k, w] : weights)
                text += "setAttr ktSkinCluster1.skinWeightList[" + std::to_string(i) +
                        "].skinWeights[" + std::to_string(k) + "] " + std::to_string(w) + ";";
        mel(text);
    }
};

// Matrices act on row vectors, so bindPreMatrix comes before matrix and the two cancel when one is
// the inverse of the other. The turn and the move together make the wrong order or a transposed
// matrix visible.
TEST_F(SkinCluster, TheInverseBindPoseLeavesEveryPointInPlace) {
    MMatrix pose = translation(1, 2, 3);
    pose(0, 0) = pose(1, 1) = 0.0;
    pose(0, 1) = 1.0;
    pose(1, 0) = -1.0;  // a quarter turn about Z, then the move
    setMatrix("ktSkinCluster1.matrix[0]", pose);
    setMatrix("ktSkinCluster1.bindPreMatrix[0]", pose.inverse());
    weightAll({{0, 1.0}});
    expectPoints(points("pCube1"), kCube, "bind pose");
}

TEST_F(SkinCluster, TheEnvelopeBlendsTowardTheSkinnedPositionWithoutExtrapolating) {
    setMatrix("ktSkinCluster1.matrix[0]", translation(0, 2, 0));
    weightAll({{0, 1.0}});
    expectPoints(points("pCube1"), offset(kCube, {0, 2, 0}), "envelope 1");
    // Envelope 0 computes nothing: not even the binding marked dirty is read again.
    mel("setAttr ktSkinCluster1.envelope 0; setAttr ktSkinCluster1.dirty 1;");
    expectPoints(points("pCube1"), kCube, "envelope 0");
    // The flag is looked at only after the points have been read, because that read is what makes
    // the host evaluate the deformer.
    EXPECT_EQ(num("getAttr ktSkinCluster1.dirty"), 1);
    mel("setAttr ktSkinCluster1.envelope 0.5;");
    expectPoints(points("pCube1"), offset(kCube, {0, 1, 0}), "envelope 0.5");
    EXPECT_EQ(num("getAttr ktSkinCluster1.dirty"), 0);
    // The envelope is capped at 1 from above: the points stop at +2 in y, where 1.5 uncapped would
    // carry them to +3.
    mel("setAttr ktSkinCluster1.envelope 1.5;");
    expectPoints(points("pCube1"), offset(kCube, {0, 2, 0}), "envelope 1.5");
}

TEST_F(SkinCluster, WeightsOfAThousandthOrLessAreDroppedAndNoneAreNormalised) {
    setMatrix("ktSkinCluster1.matrix[1]", translation(0, 10, 0));
    weightAll({{0, 0.25}, {1, 0.25}});
    // Points 0 and 1 get a single candidate weight on either side of the threshold. The edits come
    // before the first read of the points, so the binding picks them up without the dirty flag.
    mel("setAttr ktSkinCluster1.skinWeightList[0].skinWeights[0] 0;"
        "setAttr ktSkinCluster1.skinWeightList[0].skinWeights[1] 0.001;"
        "setAttr ktSkinCluster1.skinWeightList[1].skinWeights[0] 0;"
        "setAttr ktSkinCluster1.skinWeightList[1].skinWeights[1] 0.0011;");
    const std::vector<MPoint> p = points("pCube1");
    // No weight left: the origin, through the inverse bind geometry matrix (the identity).
    EXPECT_LT(p[0].distanceTo(MPoint(0, 0, 0)), kTol) << p[0];
    // Only influence 1 is left, so the point (0.5, -0.5, 0.5) is raised to y = 9.5 and then scaled
    // by 0.0011.
    EXPECT_LT(p[1].distanceTo(MPoint(0.5 * 0.0011, 9.5 * 0.0011, 0.5 * 0.0011)), kTol) << p[1];
    // Weights summing to 0.5, one influence still and one raised by 10.
    for (int i = 2; i < 8; ++i)
        EXPECT_LT(
            p[i].distanceTo(MPoint(kCube[i].x * 0.5, kCube[i].y * 0.5 + 2.5, kCube[i].z * 0.5)),
            kTol)
            << i;
}

TEST_F(SkinCluster, TheBindingIsReadAgainOnlyWhenMarkedDirty) {
    // The last row holds the translation, here +1 in x. With a full weight the geometry matrix and
    // its inverse cancel, so the first read leaves the cube in place.
    mel("setAttr -type \"matrix\" ktSkinCluster1.geomMatrix 1 0 0 0 0 1 0 0 0 0 1 0 1 0 0 1;");
    weightAll({{0, 1.0}});
    expectPoints(points("pCube1"), kCube, "bound");
    mel("setAttr ktSkinCluster1.skinWeightList[3].skinWeights[0] 0.5;");
    EXPECT_LT(points("pCube1")[3].distanceTo(kCube[3]), kTol) << "the old weight stays in use";
    mel("setAttr ktSkinCluster1.dirty 1;");
    // (p × G × 0.5) × G⁻¹ with G a move by +1 in x: half the point, then -0.5 in x.
    EXPECT_LT(points("pCube1")[3].distanceTo(MPoint(0.25 - 0.5, 0.25, 0.25)), kTol)
        << points("pCube1")[3];
    EXPECT_EQ(num("getAttr ktSkinCluster1.dirty"), 0);
}

// Influence matrices are not part of the cached binding: the driver moves after the first
// evaluation and the points follow, though the test never sets the dirty flag.
TEST_F(SkinCluster, ConnectedInfluencesDriveThePoints) {
    mel("createNode transform -n driver; connectAttr driver.worldMatrix[0] "
        "ktSkinCluster1.matrix[0];");
    weightAll({{0, 1.0}});
    expectPoints(points("pCube1"), kCube, "at rest");
    mel("setAttr driver.ty 3;");
    expectPoints(points("pCube1"), offset(kCube, {0, 3, 0}), "driver moved");
}

TEST_F(SkinCluster, OneTaskAndSixtyFourTasksGiveTheSamePositions) {
    // A plane of 40 by 40 faces has 41 × 41 = 1681 points, enough to give each of 64 tasks a real
    // share of the work.
    mel("polyPlane -n grid -sx 40 -sy 40 -ch 0; deformer -type ktSkinCluster -n gridSkin grid;");
    const std::vector<MPoint> undeformed = points("grid");
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), weight(0.0, 0.6);
    for (unsigned int k = 0; k < 4; ++k) {
        MMatrix m = translation(unit(rng), unit(rng), unit(rng));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m(r, c) += 0.3 * unit(rng);
        setMatrix("gridSkin.matrix[" + std::to_string(k) + "]", m);
    }
    // Writing through plugs avoids a script of 6724 setAttr commands, and it keeps the full
    // precision of the random weights. The first child of a skinWeightList element is its
    // skinWeights array.
    MPlug lists = MFnDependencyNode(node("gridSkin")).findPlug("skinWeightList");
    for (unsigned int i = 0; i < undeformed.size(); ++i)
        for (unsigned int k = 0; k < 4; ++k)
            ASSERT_TRUE(lists.elementByLogicalIndex(i).child(0).elementByLogicalIndex(k).setValue(
                weight(rng)));
    // The flag is raised before both reads, so each run builds the binding afresh and differs from
    // the other only in its task count.
    mel("setAttr gridSkin.numTasks 1; setAttr gridSkin.dirty 1;");
    const std::vector<MPoint> one = points("grid");
    mel("setAttr gridSkin.numTasks 64; setAttr gridSkin.dirty 1;");
    const std::vector<MPoint> many = points("grid");
    // Equal results alone would also pass if neither run deformed anything, so the first is
    // compared with the undeformed grid. The second comparison is exact, with no tolerance.
    EXPECT_NE(one, undeformed);
    EXPECT_EQ(one, many);
}

// The influence would lift the cube by 1, so points still at their old places show that a failed
// binding passes the input through instead of deforming with stale or partial data.
TEST_F(SkinCluster, AFailedBindingIsReportedAndTriedAgain) {
    weightAll({{0, 1.0}});
    setMatrix("ktSkinCluster1.matrix[0]", translation(0, 1, 0));
    MMatrix flat;
    // A zero on the diagonal of an otherwise identity matrix makes the determinant zero.
    flat(1, 1) = 0.0;  // no inverse
    setMatrix("ktSkinCluster1.geomMatrix", flat);
    expectErrors();
    // The capture spans only the read that triggers the evaluation, so the report text comes from
    // that one failure. It must be closed before the assertions, or their own output could be
    // swallowed.
    testing::internal::CaptureStderr();
    const std::vector<MPoint> unchanged = points("pCube1");
    const std::string report = testing::internal::GetCapturedStderr();
    expectPoints(unchanged, kCube, "failed binding");
    EXPECT_NE(report.find("\nAPI error detected in ktSkinClusterNode at line 75\n"),
              std::string::npos)
        << report;
    EXPECT_NE(output().find("ktSkinCluster1: the bind geometry matrix cannot be inverted."),
              std::string::npos)
        << output();
    // No dirty flag is set after the repair, so a failed build must leave the node due to bind
    // again by itself.
    setMatrix("ktSkinCluster1.geomMatrix", MMatrix());
    expectPoints(points("pCube1"), offset(kCube, {0, 1, 0}), "bound again");
}

}  // namespace
}  // namespace kttest
