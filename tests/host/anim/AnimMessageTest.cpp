// When the anim-curve-edited and keyframe-edited callbacks run, and with which curves.
#include "AnimTesting.h"

#include <maya/MAnimMessage.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MObjectArray.h>

namespace kttest {

namespace {

std::vector<std::string> g_calls;

void record(const char* kind, MObjectArray& curves) {
    std::string call = kind;
    for (const MObject& c : curves) call += " " + std::string(MFnDependencyNode(c).name().asChar());
    g_calls.push_back(call);
}

void onCurveEdited(MObjectArray& curves, void*) {
    record("curve", curves);
}
void onKeyframeEdited(MObjectArray& curves, void*) {
    record("keys", curves);
}

}  // namespace

class AnimMessageTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        keyableNode("n");
        mel("setKeyframe -t 1 -v 0 n.a n.b; setKeyframe -t 9 -v 5 n.a n.b;");
        m_ids.push_back(MAnimMessage::addAnimKeyframeEditedCallback(onKeyframeEdited));
        m_ids.push_back(MAnimMessage::addAnimCurveEditedCallback(onCurveEdited));
        g_calls.clear();
    }
    void TearDown() override {
        for (MCallbackId id : m_ids) MMessage::removeCallback(id);
        g_calls.clear();
        AnimTest::TearDown();
    }
    std::vector<std::string> calls(const std::string& source) {
        g_calls.clear();
        mel(source);
        return g_calls;
    }

  private:
    std::vector<MCallbackId> m_ids;
};

TEST_F(AnimMessageTest, EachKeyCommandReportsItsCurvesOnceWhenItEnds) {
    using Calls = std::vector<std::string>;
    EXPECT_EQ(calls("setKeyframe -t 3 -t 5 n.a n.b;"), (Calls{"curve n_a n_b", "keys n_a n_b"}));
    EXPECT_EQ(calls("keyframe -e -r -vc 1 n.b n.a;"), (Calls{"curve n_b n_a", "keys n_b n_a"}));
    EXPECT_EQ(calls("keyTangent -itt linear n.a;"), (Calls{"curve n_a", "keys n_a"}));
    EXPECT_EQ(calls("cutKey -t 3 n;"), (Calls{"curve n_a n_b", "keys n_a n_b"}));
    EXPECT_EQ(calls("undo;"), (Calls{"curve n_b n_a", "keys n_b n_a"}));
    EXPECT_EQ(calls("redo;"), (Calls{"curve n_a n_b", "keys n_a n_b"}));
    EXPECT_EQ(calls("setAttr n_a.ktv[0].kv 2;"), (Calls{"curve n_a", "keys n_a"}));
    // setAttr sets a compound element child by child: one report per child.
    EXPECT_EQ(calls("setAttr n_a.ktv[0] 1 3;").size(), 4u);
    EXPECT_TRUE(calls("keyframe -q -vc n.a; getAttr -t 4 n.a;").empty());
}

TEST_F(AnimMessageTest, SettingsEditsSkipTheKeyframeCallbacks) {
    using Calls = std::vector<std::string>;
    EXPECT_EQ(calls("keyTangent -wt 1 n.a;"), (Calls{"curve n_a"}));
    EXPECT_EQ(calls("setAttr n_b.pre 3;"), (Calls{"curve n_b"}));
    MFnAnimCurve fn = curve("n_a");
    g_calls.clear();
    fn.setPostInfinityType(MFnAnimCurve::kCycle);
    fn.setValue(0, 4.0);  // outside a command: reported at once
    EXPECT_EQ(g_calls, (Calls{"curve n_a", "curve n_a", "keys n_a"}));
}

}  // namespace kttest
