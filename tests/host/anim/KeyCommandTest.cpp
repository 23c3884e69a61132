// The key commands from MEL: main paths, undo and redo, and bad input that changes nothing.
#include "AnimTesting.h"

namespace kttest {

using Strings = std::vector<std::string>;

class KeyCommandTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        keyableNode("n");
    }
    // Every key of every curve in the scene as "curve:time=value", for before/after checks.
    std::string allKeys() {
        std::string out;
        for (const std::string& c : strings("ls -type animCurve")) {
            const Strings tv = strings("keyframe -q -tc -vc " + c);
            out += c + ":";
            for (size_t i = 0; i + 1 < tv.size(); i += 2) out += tv[i] + "=" + tv[i + 1] + " ";
            for (const std::string& t : strings("keyTangent -q -itt " + c)) out += t + " ";
        }
        return out;
    }
};

TEST_F(KeyCommandTest, SetKeyframeKeysNamedPlugsAttributesOrEveryKeyableOne) {
    EXPECT_EQ(num("setKeyframe -t 5 -v 2 n.a"), 1);
    EXPECT_EQ(num("setKeyframe -t 5 -t 9 -at b -at c n"), 4);
    EXPECT_EQ(num("setKeyframe -t 12 n"), 3);  // a, b and c: the keyable ones
    EXPECT_EQ(strings("ls -type animCurve"), (Strings{"n_a", "n_b", "n_c"}));
    EXPECT_EQ(str("nodeType n_c"), "animCurveTL");
    EXPECT_EQ(strings("keyframe -q -tc n.a"), (Strings{"5", "12"}));
    EXPECT_EQ(strings("keyframe -q -vc n.a"), (Strings{"2", "2"}));  // the value it had
    mel("select -r n; setKeyframe -t 20 -v 7 -at a;");               // the selection
    EXPECT_EQ(num("keyframe -q -kc n.a"), 3);
    EXPECT_EQ(num("getAttr -t 20 n.a"), 7);
}

TEST_F(KeyCommandTest, SetKeyframeOptions) {
    mel("setKeyframe -t 1 -v 0 -itt linear -ott step n.a; setKeyframe -t 10 -v 5 -bd 1 n.a;");
    EXPECT_EQ(strings("keyTangent -q -itt n.a"), (Strings{"linear", "clamped"}));
    EXPECT_EQ(strings("keyTangent -q -ott n.a"), (Strings{"step", "clamped"}));
    EXPECT_EQ(num("getAttr n_a.kbd[1]"), 1);
    mel("setKeyframe -t 1 -v 3 n.a;");  // an existing key takes the value, keeps its types
    EXPECT_EQ(strings("keyframe -q -vc n.a"), (Strings{"3", "5"}));
    EXPECT_EQ(strings("keyTangent -q -ott n.a"), (Strings{"step", "clamped"}));
    // Switches and integers hold their value between keys.
    mel("addAttr -ln on -at bool -k 1 n; setKeyframe -t 1 -v 0 n.on; setKeyframe -t 10 -v 1 n.on;");
    EXPECT_EQ(num("getAttr -t 9 n.on"), 0);
    EXPECT_EQ(strings("keyTangent -q -ott n.on")[0], "step");
}

TEST_F(KeyCommandTest, KeyframeQueries) {
    mel("setKeyframe -t 1 -v 0 n.a; setKeyframe -t 5 -v 4 n.a; setKeyframe -t 9 -v 1 n.a;"
        "setKeyframe -t 3 -v 2 n.c; currentUnit -l mm;");
    EXPECT_EQ(num("keyframe -q -kc n"), 4);
    EXPECT_EQ(strings("keyframe -q -n n"), (Strings{"n_a", "n_c"}));
    EXPECT_EQ(strings("keyframe -q -t \"2:6\" -tc n.a"), (Strings{"5"}));
    EXPECT_EQ(strings("keyframe -q -t \":5\" -iv n.a"), (Strings{"0", "1"}));
    EXPECT_EQ(strings("keyframe -q -in 2 -vc n.a"), (Strings{"1"}));
    EXPECT_EQ(strings("keyframe -q -vc n.c"), (Strings{"20"}));  // millimetres now
    EXPECT_EQ(strings("keyframe -q -at a -tc -vc n"), (Strings{"1", "0", "5", "4", "9", "1"}));
    EXPECT_EQ(strings("keyframe -q -t 5 -t 9 -tc n.a"), (Strings{"5", "9"}));
}

TEST_F(KeyCommandTest, KeyframeEditsTimesAndValuesAndUndoes) {
    mel("setKeyframe -t 1 -v 0 n.a; setKeyframe -t 5 -v 4 n.a; setKeyframe -t 9 -v 1 n.a;");
    const std::string before = allKeys();
    mel("keyframe -e -t 5 -vc 6 n.a;");
    EXPECT_EQ(strings("keyframe -q -vc n.a"), (Strings{"0", "6", "1"}));
    mel("keyframe -e -r -vc 1 n.a;");
    EXPECT_EQ(strings("keyframe -q -vc n.a"), (Strings{"1", "7", "2"}));
    mel("keyframe -e -r -tc 2 -in \"1:2\" n.a;");
    EXPECT_EQ(strings("keyframe -q -tc n.a"), (Strings{"1", "7", "11"}));
    mel("keyframe -e -t 1 -tc 20 -option over n.a;");  // over the other keys
    EXPECT_EQ(strings("keyframe -q -tc -vc n.a"), (Strings{"7", "7", "11", "2", "20", "1"}));
    mel("undo; undo; undo; undo;");
    EXPECT_EQ(allKeys(), before);
    mel("redo; redo;");
    EXPECT_EQ(strings("keyframe -q -vc n.a"), (Strings{"1", "7", "2"}));
}

TEST_F(KeyCommandTest, KeyTangentEditsAndQueries) {
    mel("setKeyframe -t 1 -v 0 n.a; setKeyframe -t 11 -v 10 n.a; setKeyframe -t 21 -v 0 n.a;");
    mel("keyTangent -t 11 -itt linear -ott flat n.a;");
    EXPECT_EQ(strings("keyTangent -q -itt n.a"), (Strings{"clamped", "linear", "clamped"}));
    EXPECT_EQ(strings("keyTangent -q -t 11 -ott n.a"), (Strings{"flat"}));
    EXPECT_NEAR(num("keyTangent -q -t 11 -ia n.a"), 45, 1e-9);  // 10 per 10 frames
    mel("keyTangent -e -index 1 -l false n.a; keyTangent -index 1 -ia 30 n.a;");
    EXPECT_NEAR(num("keyTangent -q -index 1 -ia n.a"), 30, 1e-9);
    EXPECT_NEAR(num("keyTangent -q -index 1 -oa n.a"), 0, 1e-9);  // unlocked: left alone
    EXPECT_EQ(strings("keyTangent -q -l n.a"), (Strings{"1", "0", "1"}));
    mel("keyTangent -index 2 -wl 0 n.a;");
    EXPECT_EQ(strings("keyTangent -q -wl n.a"), (Strings{"1", "1", "0"}));
    mel("undo; undo; undo;");
    EXPECT_EQ(strings("keyTangent -q -l n.a"), (Strings{"1", "1", "1"}));
    EXPECT_NEAR(num("keyTangent -q -index 1 -ia n.a"), 45, 1e-9);
}

TEST_F(KeyCommandTest, CutKeyRemovesKeysAndEmptyCurves) {
    mel("setKeyframe -t 1 -v 0 n.a; setKeyframe -t 5 -v 4 n.a; setKeyframe -t 9 -v 1 n.a;"
        "setKeyframe -t 1 -v 3 n.b; currentTime 5;");
    EXPECT_EQ(num("cutKey -t \"4:6\" n.a"), 1);
    EXPECT_EQ(strings("keyframe -q -tc n.a"), (Strings{"1", "9"}));
    EXPECT_EQ(num("cutKey -cl -at b n"), 1);
    EXPECT_EQ(num("objExists n_b"), 0);  // a curve without keys goes
    EXPECT_EQ(num("getAttr n.b"), 3);    // and the plug keeps its value
    mel("setAttr n.b 8;");               // no longer driven
    mel("undo; undo;");
    EXPECT_EQ(num("objExists n_b"), 1);
    EXPECT_EQ(num("isConnected n_b.output n.b"), 1);
    EXPECT_EQ(strings("keyframe -q -vc n.b"), (Strings{"3"}));
    mel("undo;");
    EXPECT_EQ(strings("keyframe -q -tc n.a"), (Strings{"1", "5", "9"}));
    mel("redo; redo;");
    EXPECT_EQ(num("objExists n_b"), 0);
    EXPECT_EQ(num("keyframe -q -kc n.a"), 2);
}

TEST_F(KeyCommandTest, SelectedKeysAreWhatSelectedFlagsWorkOn) {
    mel("setKeyframe -t 1 -v 0 n.a; setKeyframe -t 5 -v 4 n.a; setKeyframe -t 9 -v 1 n.a;"
        "setKeyframe -t 2 -v 0 n.b;");
    EXPECT_EQ(num("selectKey -t \"4:10\" n.a"), 2);
    EXPECT_EQ(strings("keyframe -q -sl -tc n"), (Strings{"5", "9"}));
    EXPECT_EQ(strings("keyframe -q -sl -n n"), (Strings{"n_a"}));
    mel("selectKey -add -t 2 n.b; selectKey -rm -t 9 n.a;");
    EXPECT_EQ(strings("keyframe -q -sl -tc n"), (Strings{"5", "2"}));
    mel("keyframe -e -sl -r -tc 1 n;");  // moved keys stay selected
    EXPECT_EQ(strings("keyframe -q -sl -tc n"), (Strings{"6", "3"}));
    mel("selectKey -cl;");
    EXPECT_EQ(num("keyframe -q -sl -kc n"), 0);
    mel("undo;");
    EXPECT_EQ(num("keyframe -q -sl -kc n"), 2);
}

TEST_F(KeyCommandTest, BadInputIsRefusedAndChangesNothing) {
    mel("setKeyframe -t 1 -v 0 n.a; setKeyframe -t 5 -v 4 n.a; setKeyframe -t 9 -v 1 n.a;"
        "createNode -n d testDoubler; connectAttr n.b d.input; addAttr -ln m -at message n;");
    const std::string before = allKeys();
    struct Case {
        const char* mel;
        const char* error;  // a piece of the reported error
    } cases[] = {
        {"setKeyframe -t 2 nobody.a", "No object matches name"},
        {"setKeyframe -t 2 -at nothing n", "has no attribute 'nothing'"},
        {"setKeyframe -t 2 d.input", "driven by another connection"},
        {"setKeyframe -t 2 n.m", "holds no number"},
        {"setKeyframe -t 2 -itt wobbly n.a", "'wobbly' is not a tangent type"},
        {"setKeyframe -t abc n.a", "expected a number"},
        {"select -cl; setKeyframe", "No objects were named or selected"},
        {"keyframe -e -t 1 -tc 7 n.a", "would take key"},
        {"keyframe -e -t 1 -tc 5 -option over n.a", "same input"},
        {"keyframe -e -tc 3 n.a", "same input"},
        {"keyframe -e -t \"5:1\" -vc 1 n.a", "ends before it starts"},
        {"keyframe -e -in x -vc 1 n.a", "not an index range"},
        {"keyframe -e -option insert -tc 3 n.a", "use move or over"},
        {"keyframe -e n.a", "give -tc, -fc or -vc"},
        {"keyframe -q n.a", "give -q one of"},
        {"keyTangent -ia 120 n.a", "within +-90 degrees"},
        {"keyTangent -iw -2 n.a", "must be positive"},
        {"keyTangent -ott nope n.a", "'nope' is not a tangent type"},
        {"keyTangent n.a", "give a tangent flag"},
        {"cutKey -t \"a:b\" n.a", "is not a range"},
        {"selectKey -t \"1:2:3\" n.a", "is not a range"},
    };
    for (const Case& c : cases) {
        clearOutput();
        melFails(c.mel);
        EXPECT_NE(output().find(c.error), std::string::npos) << c.mel << "\n" << output();
        EXPECT_EQ(allKeys(), before) << c.mel;
    }
    EXPECT_EQ(strings("ls -type animCurve"), (Strings{"n_a"}));
}

}  // namespace kttest
