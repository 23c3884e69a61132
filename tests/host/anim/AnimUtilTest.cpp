// Finding the curves behind a plug, also through blend and unit conversion nodes.
#include "AnimTesting.h"

#include <maya/MAnimUtil.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MObjectArray.h>
#include <maya/MPlugArray.h>

namespace kttest {

class AnimUtilTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        keyableNode("n");
        keyableNode("src");
        mel("setKeyframe -t 1 -v 1 src.a; setKeyframe -t 1 -v 2 src.b; setKeyframe -t 1 -v 3 "
            "src.c;");
    }
    std::vector<std::string> animationOf(const std::string& plugName) {
        MObjectArray curves;
        MAnimUtil::findAnimation(plug(plugName), curves);
        std::vector<std::string> names;
        for (const MObject& c : curves) names.push_back(MFnDependencyNode(c).name().asChar());
        return names;
    }
};

TEST_F(AnimUtilTest, FindsCurvesDirectlyAndThroughBlendsAndConversions) {
    mel("createNode -n blend blendWeighted; createNode -n convert unitConversion;"
        "connectAttr src_a.output blend.input[0]; connectAttr src_b.output convert.input;"
        "connectAttr convert.output blend.input[3]; connectAttr blend.output n.a;"
        "connectAttr src_c.output n.c;");
    EXPECT_EQ(animationOf("n.a"), (std::vector<std::string>{"src_a", "src_b"}));
    EXPECT_EQ(animationOf("n.c"), std::vector<std::string>{"src_c"});
    EXPECT_EQ(animationOf("src.a"), std::vector<std::string>{"src_a"});
    // Asked of the blend's own output, as of the channel it drives.
    EXPECT_EQ(animationOf("blend.output"), (std::vector<std::string>{"src_a", "src_b"}));
    EXPECT_EQ(animationOf("convert.output"), std::vector<std::string>{"src_b"});
    EXPECT_TRUE(animationOf("n.b").empty());
    EXPECT_TRUE(MAnimUtil::isAnimated(plug("n.a")));
    EXPECT_FALSE(MAnimUtil::isAnimated(plug("n.b")));
    EXPECT_TRUE(MAnimUtil::isAnimated(node("n")));
    EXPECT_NEAR(num("getAttr n.a"), 1 + 2, 1e-12);  // the blend adds its weighted inputs

    // A weight affects the blend's output, so a curve on it animates the channel too.
    mel("setKeyframe -t 1 -v 0.5 blend.w[0];");
    EXPECT_EQ(animationOf("n.a"), (std::vector<std::string>{"src_a", "src_b", "blend_weight_0"}));
}

TEST_F(AnimUtilTest, OtherNodesStopTheSearch) {
    mel("createNode -n d testDoubler; connectAttr src.a d.input; connectAttr d.output n.a;");
    EXPECT_TRUE(animationOf("n.a").empty());
    EXPECT_FALSE(MAnimUtil::isAnimated(node("n")));
}

TEST_F(AnimUtilTest, AnimatedPlugsComeInAttributeOrder) {
    mel("connectAttr src_c.output n.c; connectAttr src_a.output n.a; connectAttr src.b n.b;");
    MPlugArray plugs;
    ASSERT_TRUE(MAnimUtil::findAnimatedPlugs(node("n"), plugs));
    ASSERT_EQ(plugs.length(), 2u);
    EXPECT_EQ(plugs[0].name(), "n.a");
    EXPECT_EQ(plugs[1].name(), "n.c");
}

TEST_F(AnimUtilTest, TheFunctionSetOnAPlugNeedsExactlyOneCurve) {
    mel("createNode -n blend blendWeighted; connectAttr src_a.output blend.input[0];"
        "connectAttr blend.output n.a; connectAttr src_b.output n.b;");
    MStatus status;
    MFnAnimCurve one(plug("n.b"), &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(one.name(), "src_b");
    mel("connectAttr src_c.output blend.input[1];");
    MFnAnimCurve two(plug("n.a"), &status);
    EXPECT_EQ(status, MS::kInvalidParameter);
}

}  // namespace kttest
