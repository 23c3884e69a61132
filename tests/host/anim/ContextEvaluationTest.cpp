// Reading the scene "as of" another frame while the clock stays put: a curve's output, what
// it feeds, and transforms in a hierarchy.
#include "AnimTesting.h"

#include <maya/MDGContext.h>

#include <cmath>

namespace kttest {

class ContextEvaluationTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        keyableNode("n");
        mel("setKeyframe -t 1 -v 0 -itt linear -ott linear n.a;"
            "setKeyframe -t 11 -v 10 -itt spline -ott spline n.a;"
            "setKeyframe -t 21 -v 4 -itt spline -ott spline n.a;"
            "createNode -n d testDoubler; connectAttr n.a d.input;");
    }
    double inContext(const std::string& plugName, double frame) {
        MDGContext context{MTime(frame)};
        double value = 0;
        EXPECT_TRUE(plug(plugName).getValue(value, context)) << plugName;
        return value;
    }
};

TEST_F(ContextEvaluationTest, ACurveAndWhatItFeedsReadAsOfEachFrame) {
    mel("currentTime 3;");
    const double now = num("getAttr d.output");
    for (double frame : {1.0, 3.5, 6.0, 11.0, 14.25, 21.0, 40.0, -7.0}) {
        const double expected = 2 * curve("n_a").evaluate(MTime(frame));
        EXPECT_NEAR(inContext("d.output", frame), expected, 1e-12) << frame;
        EXPECT_NEAR(at("d.output", frame), expected, 1e-12) << frame;
        EXPECT_NEAR(num("getAttr d.output"), now, 1e-12) << "the normal context moved";
    }
    EXPECT_EQ(num("currentTime -q"), 3);
}

TEST_F(ContextEvaluationTest, AContextReadGivesWhatSettingTheClockWouldGive) {
    std::vector<double> inContexts;
    for (int frame = -2; frame <= 25; ++frame) inContexts.push_back(inContext("d.output", frame));
    for (int frame = -2; frame <= 25; ++frame) {
        MAnimControl::setCurrentTime(MTime(frame));
        EXPECT_DOUBLE_EQ(num("getAttr d.output"), inContexts[frame + 2]) << frame;
    }
}

// Each context ends before the next is made, so the next takes up the copies it leaves:
// every kind of edit in between must still show at the next context's time.
TEST_F(ContextEvaluationTest, AContextMadeAfterAnEditReadsTheEdit) {
    mel("createNode -n s testDoubler; setAttr s.input 3;");
    const double curveAt5 = 2 * curve("n_a").evaluate(MTime(5.0));
    EXPECT_NEAR(inContext("d.output", 5), curveAt5, 1e-12);
    EXPECT_DOUBLE_EQ(inContext("s.output", 5), 6.0);

    mel("setAttr s.input 4;");  // a stored input
    EXPECT_DOUBLE_EQ(inContext("s.output", 5), 8.0);
    mel("setKeyframe -t 5 -v 30 n.a;");  // a key of the curve driving d
    EXPECT_DOUBLE_EQ(inContext("d.output", 5), 60.0);
    mel("connectAttr s.output d.input -f;");  // another source
    EXPECT_DOUBLE_EQ(inContext("d.output", 5), 16.0);
    mel("delete s d; createNode -n d testDoubler; setAttr d.input 7;");  // a node made anew
    EXPECT_DOUBLE_EQ(inContext("d.output", 5), 14.0);
    mel("undo; undo; undo;");  // the first d and s back, connected
    EXPECT_DOUBLE_EQ(inContext("d.output", 5), 16.0);
}

// A parent moves up while its child moves along X and turns about Y: the child's world
// matrix at a frame is the product of both at that frame.
TEST_F(ContextEvaluationTest, AnAnimatedHierarchyReadsAsOfEachFrame) {
    mel("createNode transform -n p; createNode transform -n c -p p;"
        "setKeyframe -t 1 -v 0 -itt linear -ott linear -at ty p;"
        "setKeyframe -t 11 -v 20 -itt linear -ott linear -at ty p;"
        "setKeyframe -t 1 -v 0 -itt linear -ott linear -at tx -at ry c;"
        "setKeyframe -t 11 -v 10 -itt linear -ott linear c.tx;"
        "setKeyframe -t 11 -v 90 -itt linear -ott linear c.ry;");
    for (double frame : {1.0, 6.0, 8.5, 11.0}) {
        const std::vector<std::string> m =
            strings("getAttr -t " + std::to_string(frame) + " c.worldMatrix");
        ASSERT_EQ(m.size(), 16u);
        const double s = (frame - 1) / 10, angle = s * std::acos(0.0);
        const double expected[16] = {std::cos(angle), 0, -std::sin(angle), 0, 0,      1,      0, 0,
                                     std::sin(angle), 0, std::cos(angle),  0, 10 * s, 20 * s, 0, 1};
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(std::stod(m[i]), expected[i], 1e-9) << frame << " " << i;
    }
    EXPECT_EQ(num("currentTime -q"), 1);
    EXPECT_EQ(strings("getAttr c.worldMatrix")[12], "0");
    EXPECT_EQ(num("getAttr p.ty"), 0);
}

}  // namespace kttest
