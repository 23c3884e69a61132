// The key commands beyond keying: setKeyframe -float / -insert, keyframe -eval and -q -sl,
// the key clipboard (copyKey, pasteKey, cutKey), setInfinity, setDrivenKeyframe and
// bakeResults, each with undo and its errors.
#include "AnimTesting.h"

#include <anim/logic/KeyPaste.h>

namespace kttest {

namespace {

using Strings = std::vector<std::string>;

class KeyEditCommandTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        keyableNode("n");
        keyableNode("m");
        mel("setKeyframe -t 1 -v 0 n.a; setKeyframe -t 5 -v 4 n.a; setKeyframe -t 1 -v 2 n.b;");
    }
    Strings keys(const std::string& target) { return strings("keyframe -q -tc -vc " + target); }
};

TEST_F(KeyEditCommandTest, FloatKeysUnitlessInputCurves) {
    mel("createNode animCurveUU -n shaping;");
    EXPECT_EQ(num("setKeyframe -f 0 -v 0 -f 1 shaping"), 2);
    mel("setKeyframe -f 1 -v 1 shaping;");
    EXPECT_EQ(strings("keyframe -q -fc -vc shaping"), (Strings{"0", "0", "1", "1"}));
    EXPECT_EQ(strings("keyframe -q -ev -f 0.5 -f 1 shaping"), (Strings{"0.5", "1"}));
    mel("undo;");
    EXPECT_EQ(strings("keyframe -q -vc shaping"), (Strings{"0", "0"}));
    // A plug driven by a unitless curve takes -float keys on it.
    mel("setDrivenKeyframe -cd m.a -dv 0 -v 0 m.b; setKeyframe -f 10 -v 3 m.b;");
    EXPECT_EQ(strings("keyframe -q -fc -vc m_b"), (Strings{"0", "0", "10", "3"}));
}

TEST_F(KeyEditCommandTest, InsertKeepsTheCurveShape) {
    const double before = at("n.a", 2);
    EXPECT_EQ(num("setKeyframe -i -t 2 n.a"), 1);
    EXPECT_EQ(strings("keyframe -q -tc n.a"), (Strings{"1", "2", "5"}));
    EXPECT_NEAR(at("n.a", 2), before, 1e-9);
    EXPECT_NEAR(at("n.a", 3.5), num("keyframe -q -ev -t 3.5 n.a"), 1e-9);
    EXPECT_EQ(num("setKeyframe -i -t 2 -at a -at c n"), 0);  // keyed already; c has no curve
    EXPECT_EQ(num("objExists n_c"), 0);
}

TEST_F(KeyEditCommandTest, SelectedKeysStandForTheirCurves) {
    mel("selectKey -t 5 n.a; selectKey -add -t 1 n.b;");
    EXPECT_EQ(strings("keyframe -q -sl"), (Strings{"n_a", "n_b"}));
    EXPECT_EQ(strings("keyframe -q -sl -tc"), (Strings{"5", "1"}));
    mel("keyframe -e -r -vc 2 -sl;");
    EXPECT_EQ(keys("n.a"), (Strings{"1", "0", "5", "6"}));
    EXPECT_EQ(keys("n.b"), (Strings{"1", "4"}));
    mel("selectKey -cl;");
    EXPECT_EQ(strings("keyframe -q -sl"), Strings{});
}

TEST_F(KeyEditCommandTest, PasteOptions) {
    mel("setKeyframe -t 1 -v 9 m.a; setKeyframe -t 20 -v 9 m.a; copyKey n.a;");
    struct Case {
        const char* paste;
        Strings keys;
    } cases[] = {
        {"pasteKey -t 3 m.a", {"1", "9", "3", "0", "7", "4", "24", "9"}},
        {"pasteKey -t 3 -vo 1 -o merge m.a", {"1", "9", "3", "1", "7", "5", "20", "9"}},
        {"pasteKey -t 1 -o replace m.a", {"1", "0", "5", "4", "20", "9"}},
        {"pasteKey -t 3 -c 2 -o replace m.a", {"1", "9", "3", "0", "7", "4", "11", "4", "20", "9"}},
        {"pasteKey -t 10 -o replaceCompletely m.a", {"10", "0", "14", "4"}},
        {"pasteKey -t 2 -to 1 -o replaceCompletely m.a", {"3", "0", "7", "4"}},
    };
    const Strings original = keys("m.a");
    for (const Case& c : cases) {
        mel(c.paste);
        EXPECT_EQ(keys("m.a"), c.keys) << c.paste;
        mel("undo;");
        EXPECT_EQ(keys("m.a"), original) << c.paste;
    }
}

TEST_F(KeyEditCommandTest, ClipboardCarriesCurvesToTheirAttributes) {
    EXPECT_EQ(num("copyKey n"), 2);
    EXPECT_EQ(num("pasteKey -t 10 m"), 2);  // onto m.a and m.b, new curves
    EXPECT_EQ(keys("m.a"), (Strings{"10", "0", "14", "4"}));
    EXPECT_EQ(keys("m.b"), (Strings{"10", "2"}));
    mel("undo;");
    EXPECT_EQ(strings("ls -type animCurve"), (Strings{"n_a", "n_b"}));
    // cutKey fills the clipboard; -clear only removes.
    mel("cutKey -t 5 n.a; pasteKey -t 30 m.c;");
    EXPECT_EQ(keys("m.c"), (Strings{"30", "4"}));
    EXPECT_EQ(keys("n.a"), (Strings{"1", "0"}));
    mel("cutKey -cl n.b; pasteKey -t 40 m.c;");
    EXPECT_EQ(num("objExists n_b"), 0);
    EXPECT_EQ(keys("m.c"), (Strings{"30", "4", "40", "4"}));  // still the earlier cut
    // A closed -time range is the span copied: pasting it inserts that much room.
    mel("copyKey -t \"0:3\" n.a; pasteKey -t 30 m.c;");
    EXPECT_EQ(keys("m.c"), (Strings{"31", "0", "33", "4", "43", "4"}));
}

TEST_F(KeyEditCommandTest, SetInfinitySetsAndQueriesBothSides) {
    mel("setInfinity -pri cycle -poi oscillate n.a;");
    EXPECT_EQ(strings("setInfinity -q -pri n.a"), Strings{"cycle"});
    EXPECT_EQ(strings("setInfinity -q -poi n.a n.b"), (Strings{"oscillate", "constant"}));
    EXPECT_NEAR(at("n.a", 7), at("n.a", 3), 1e-9);  // oscillates back over the keys
    EXPECT_NEAR(at("n.a", -1), at("n.a", 3), 1e-9);
    mel("undo;");
    EXPECT_EQ(strings("setInfinity -q -pri n.a"), Strings{"constant"});
}

TEST_F(KeyEditCommandTest, DrivenKeysFollowTheDriver) {
    mel("setDrivenKeyframe -cd m.a -dv 0 -v 0 m.c; setDrivenKeyframe -cd m.a -dv 10 -v 5 m.c;");
    EXPECT_EQ(str("nodeType m_c"), "animCurveUL");
    EXPECT_EQ(strings("setDrivenKeyframe -q -dr m.c"), Strings{"m.a"});
    mel("setAttr m.a 10;");
    EXPECT_DOUBLE_EQ(num("getAttr m.c"), 5);
    // Without -dv and -v the key is taken from the current values.
    mel("setAttr m.a 20; setAttr m.b 0; setDrivenKeyframe -cd m.a -at b m;");
    EXPECT_EQ(strings("keyframe -q -fc -vc m_b"), (Strings{"20", "0"}));
    mel("undo; undo; undo;");
    EXPECT_EQ(num("objExists m_b"), 0);
    EXPECT_EQ(num("keyframe -q -kc m_c"), 2);
}

TEST_F(KeyEditCommandTest, BakeReplacesWhatDrivesThePlug) {
    mel("setDrivenKeyframe -cd n.a -dv 0 -v 0 m.c; setDrivenKeyframe -cd n.a -dv 4 -v 8 m.c;");
    std::vector<double> expected;
    for (int f = 1; f <= 5; ++f) expected.push_back(at("m.c", f));
    EXPECT_EQ(num("bakeResults -t \"1:5\" -at c m"), 1);
    EXPECT_EQ(strings("ls -type animCurveTL"), Strings{"m_c1"});
    ASSERT_EQ(num("keyframe -q -kc m.c"), 5);
    for (int f = 1; f <= 5; ++f) EXPECT_NEAR(at("m.c", f), expected[f - 1], 1e-9) << f;
    mel("undo;");
    EXPECT_EQ(strings("listConnections -s 1 -d 0 m.c"), Strings{"m_c"});
    // Simulation steps the clock and puts it back; -sampleBy spaces the keys.
    mel("currentTime 3; bakeResults -sm 1 -t \"1:5\" -sb 2 m.c;");
    EXPECT_EQ(strings("keyframe -q -tc m.c"), (Strings{"1", "3", "5"}));
    EXPECT_EQ(num("currentTime -q"), 3);
    // A time curve already driving the plug takes the keys; -pok keeps those outside.
    mel("setKeyframe -t 20 -v 1 m.c; bakeResults -t \"2:4\" -pok 1 m.c;");
    EXPECT_EQ(strings("keyframe -q -tc m.c"), (Strings{"1", "2", "3", "4", "5", "20"}));
}

TEST_F(KeyEditCommandTest, BadInputChangesNothing) {
    mel("createNode animCurveUU -n shaping;");
    const Strings before = keys("n.a");
    struct Case {
        const char* mel;
        const char* error;
    } cases[] = {
        {"setKeyframe shaping", "has a unitless input; give -float"},
        {"keyframe -q -ev -t \"1:5\" n.a", "-eval takes single inputs"},
        {"setInfinity -pri bouncy n.a", "'bouncy' is not an infinity type"},
        {"setInfinity n.a", "give -preInfinite or -postInfinite"},
        {"setDrivenKeyframe n.c", "give the driver plug with -currentDriver"},
        {"setDrivenKeyframe -cd m.b n.a", "is already driven by 'n_a.output'"},
        {"setDrivenKeyframe -cd nobody.a n.c", "No object matches name"},
        {"bakeResults -t \"1:\" n.c", "-time takes a range"},
        {"bakeResults -t \"1:5\" -sb 0 n.c", "-sampleBy must be above 0"},
        {"bakeResults -t \"1:1e9\" -sb 0.001 n.c", "at most a million samples"},
    };
    for (const Case& c : cases) {
        clearOutput();
        melFails(c.mel);
        EXPECT_NE(output().find(c.error), std::string::npos) << c.mel << "\n" << output();
    }
    mel("copyKey n.a;");
    for (const char* c : {"pasteKey -o scaleInsert n.b", "pasteKey -c 0 n.b", "pasteKey shaping"}) {
        melFails(c);
    }
    EXPECT_EQ(keys("n.a"), before);
    EXPECT_EQ(keys("n.b"), (Strings{"1", "2"}));
    EXPECT_EQ(num("keyframe -q -kc shaping"), 0);
    EXPECT_EQ(num("objExists n_c"), 0);
}

// The paste rules on the curve model alone: a kept key and a pasted one at one input.
TEST(KeyPaste, PastedKeysWinWhereTheyLandOnKeptOnes) {
    using namespace kthost::anim;
    Curve target;
    target.addKey(0.0, 1.0);
    target.addKey(1.0, 2.0);
    CopiedKeys copied;
    Curve source;
    source.addKey(5.0, 7.0);
    copied.keys = source.keys();
    copied.start = copied.end = 5.0;
    const Curve merged = pasteKeys(target, copied, {1.0, 0.5, 3}, PasteOption::Merge);
    ASSERT_EQ(merged.numKeys(), 2u);  // copies of a zero-length span paste once
    EXPECT_DOUBLE_EQ(merged.keys()[1].value, 7.5);
    const Curve inserted = pasteKeys(target, copied, {0.5, 0.0, 1}, PasteOption::Insert);
    ASSERT_EQ(inserted.numKeys(), 3u);
    EXPECT_DOUBLE_EQ(inserted.keys()[1].input, 0.5);
    EXPECT_DOUBLE_EQ(inserted.keys()[2].input, 1.0);  // a zero span moves nothing
    EXPECT_EQ(pasteOptionNamed("scaleInsert"), std::nullopt);
}

}  // namespace

}  // namespace kttest
