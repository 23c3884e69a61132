// currentUnit: the user-interface units of values and times, and keys kept on their frames.
#include "AnimTesting.h"

#include <maya/MAngle.h>
#include <maya/MDistance.h>

namespace kttest {

class UnitsTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        keyableNode("n");
        mel("addAttr -ln r -at doubleAngle -k 1 n;");
    }
};

TEST_F(UnitsTest, UnitsChangeWhatCommandsReadAndWrite) {
    struct Case {
        const char* flags;
        MDistance::Unit linear;
        MAngle::Unit angle;
        double c, r;  // n.c set to 2 cm and n.r to 90 degrees, read back in the new units
    } cases[] = {
        {"-l mm", MDistance::kMillimeters, MAngle::kDegrees, 20, 90},
        {"-l meter -a rad", MDistance::kMeters, MAngle::kRadians, 0.02, 1.5707963267948966},
        {"-l in -a min", MDistance::kInches, MAngle::kAngMinutes, 2 / 2.54, 5400},
    };
    for (const Case& c : cases) {
        mel("currentUnit -l cm -a deg; setAttr n.c 2; setAttr n.r 90;");
        mel(std::string("currentUnit ") + c.flags + ";");
        EXPECT_EQ(MDistance::uiUnit(), c.linear) << c.flags;
        EXPECT_EQ(MAngle::uiUnit(), c.angle) << c.flags;
        EXPECT_NEAR(num("getAttr n.c"), c.c, 1e-12) << c.flags;
        EXPECT_NEAR(num("getAttr n.r"), c.r, 1e-9) << c.flags;
    }
    EXPECT_EQ(str("currentUnit -q -l"), "in");
    EXPECT_EQ(str("currentUnit -q -l -f"), "inch");
    EXPECT_EQ(str("currentUnit -q -a -f"), "minute");
    mel("setAttr n.c 1;");  // one inch
    mel("currentUnit -l cm;");
    EXPECT_NEAR(num("getAttr n.c"), 2.54, 1e-12);
}

TEST_F(UnitsTest, ANewTimeUnitKeepsKeysAndTheClockOnTheirFrames) {
    mel("setKeyframe -t 12 -v 1 n.a; setKeyframe -t 24 -v 3 n.a; currentTime 18;"
        "playbackOptions -min 6 -max 30;");
    const double middle = num("getAttr n.a");
    mel("currentUnit -t ntsc;");
    EXPECT_EQ(MTime::uiUnit(), MTime::kNTSCFrame);
    EXPECT_EQ(strings("keyframe -q -tc n.a"), (std::vector<std::string>{"12", "24"}));
    EXPECT_EQ(num("currentTime -q"), 18);
    EXPECT_EQ(num("playbackOptions -q -max"), 30);
    EXPECT_NEAR(num("getAttr n.a"), middle, 1e-12);  // the same frame of the same curve
    mel("undo;");
    EXPECT_EQ(str("currentUnit -q -t"), "film");
    EXPECT_EQ(curve("n_a").time(1), MTime(1.0, MTime::kSeconds));
    mel("redo;");
    EXPECT_EQ(curve("n_a").time(1), MTime(24.0, MTime::kNTSCFrame));

    // Without updating the animation the keys keep their seconds.
    mel("currentUnit -t film; currentUnit -t pal -ua false;");
    EXPECT_EQ(strings("keyframe -q -tc n.a"), (std::vector<std::string>{"12.5", "25"}));
}

// A key keeps its frame exactly, not within rounding: the curve is its key's value there.
TEST_F(UnitsTest, ANewTimeUnitPutsKeysExactlyOnTheirFrames) {
    mel("setKeyframe -t 1 -v 0 n.a; setKeyframe -t 10 -v 9 n.a;");
    mel("currentUnit -t ntsc;");
    EXPECT_EQ(curve("n_a").evaluate(MTime(10.0, MTime::kNTSCFrame)), 9.0);
    mel("currentUnit -t pal;");
    EXPECT_EQ(curve("n_a").evaluate(MTime(10.0, MTime::kPALFrame)), 9.0);
}

TEST_F(UnitsTest, UnknownUnitsAreRefused) {
    for (const char* bad : {"currentUnit -l furlong", "currentUnit -a grad -l mm",
                            "currentUnit -t 7fps", "currentUnit"}) {
        clearOutput();
        melFails(bad);
        EXPECT_FALSE(errors().empty()) << bad;
    }
    EXPECT_EQ(str("currentUnit -q -l"), "cm");
    EXPECT_EQ(str("currentUnit -q -a"), "deg");
    EXPECT_EQ(str("currentUnit -q -t"), "film");
}

}  // namespace kttest
