// The clock: time changes and their callbacks, the time node, the playback and animation
// ranges, and what a new scene starts with.
#include "AnimTesting.h"

#include <maya/MDGMessage.h>
#include <maya/MEventMessage.h>
#include <maya/MStringArray.h>

#include <algorithm>

namespace kttest {

namespace {

// What the callbacks saw, in order: who ran and the value of n.a at that moment.
std::vector<std::string> g_log;

double plugValue(const char* name) {
    MSelectionList list;
    MPlug p;
    list.add(name);
    list.getPlug(0, p);
    return p.asDouble();
}

void onTimeChange(MTime& time, void*) {
    g_log.push_back("dg " + std::to_string(time.value()) + " " + std::to_string(plugValue("n.a")));
}

void onTimeEvent(void*) {
    g_log.push_back("event " + std::to_string(MAnimControl::currentTime().value()) + " " +
                    std::to_string(plugValue("n.a")));
}

// Removes the callbacks a test added, whatever happens in it.
struct Callbacks {
    std::vector<MCallbackId> ids;
    ~Callbacks() {
        for (MCallbackId id : ids) MMessage::removeCallback(id);
        g_log.clear();
    }
};

}  // namespace

class TimeTest : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        keyableNode("n");
        mel("setKeyframe -t 1 -v 0 -itt linear -ott linear n.a;"
            "setKeyframe -t 11 -v 10 -itt linear -ott linear n.a;");
    }
};

TEST_F(TimeTest, ATimeChangeDirtiesTheSceneThenCallsBackInOrder) {
    Callbacks callbacks;
    callbacks.ids.push_back(MEventMessage::addEventCallback("timeChanged", onTimeEvent));
    callbacks.ids.push_back(MDGMessage::addTimeChangeCallback(onTimeChange));
    mel("currentTime 4;");
    ASSERT_TRUE(MAnimControl::setCurrentTime(MTime(6.0)));
    EXPECT_EQ(g_log, (std::vector<std::string>{"dg 4.000000 3.000000", "event 4.000000 3.000000",
                                               "dg 6.000000 5.000000", "event 6.000000 5.000000"}));
    EXPECT_EQ(num("currentTime -q"), 6);
}

TEST_F(TimeTest, UpdateOffMovesTheClockWithoutTellingTheScene) {
    Callbacks callbacks;
    callbacks.ids.push_back(MDGMessage::addTimeChangeCallback(onTimeChange));
    EXPECT_NEAR(num("getAttr n.a"), 0, 1e-12);
    EXPECT_EQ(num("currentTime -u false 8"), 8);
    EXPECT_TRUE(g_log.empty());
    EXPECT_NEAR(num("getAttr n.a"), 0, 1e-12);  // not re-evaluated
    mel("currentTime -e 9;");
    EXPECT_NEAR(num("getAttr n.a"), 8, 1e-12);
    EXPECT_EQ(g_log.size(), 1u);
}

TEST_F(TimeTest, SettingTheTimeNodeMovesTheClock) {
    mel("setAttr time1.outTime 3;");
    EXPECT_EQ(num("currentTime -q"), 3);
    EXPECT_NEAR(num("getAttr n.a"), 2, 1e-12);
    mel("undo;");
    EXPECT_EQ(num("currentTime -q"), 1);
    EXPECT_EQ(num("getAttr time1.outTime"), 1);
    EXPECT_EQ(num("getAttr time1.unwarpedTime"), 1);
}

TEST_F(TimeTest, TheAnimationRangeAlwaysHoldsThePlaybackRange) {
    struct Case {
        const char* edit;
        double min, max, start, end;
    } cases[] = {
        // a new scene: playback 1–24 inside animation 1–48
        {"", 1, 24, 1, 48},
        {"-min 10", 10, 24, 1, 48},
        {"-min 30", 30, 30, 1, 48},  // the end follows the start past it
        {"-max 60", 1, 60, 1, 60},   // the animation range widens
        {"-min -5 -max 5", -5, 5, -5, 48},
        {"-ast 10", 10, 24, 10, 48},  // the playback range shrinks into it
        {"-aet 12", 1, 12, 1, 12},
        {"-ast 50", 50, 50, 50, 50},
    };
    for (const Case& c : cases) {
        kthost::resetScene();
        mel(std::string("playbackOptions ") + c.edit + ";");
        EXPECT_EQ(num("playbackOptions -q -min"), c.min) << c.edit;
        EXPECT_EQ(num("playbackOptions -q -max"), c.max) << c.edit;
        EXPECT_EQ(num("playbackOptions -q -ast"), c.start) << c.edit;
        EXPECT_EQ(num("playbackOptions -q -aet"), c.end) << c.edit;
        EXPECT_EQ(MAnimControl::minTime(), MTime(c.min)) << c.edit;
        EXPECT_EQ(MAnimControl::animationEndTime(), MTime(c.end)) << c.edit;
    }
}

TEST_F(TimeTest, RangeSettersRefuseRangesThatEndBeforeTheyStart) {
    EXPECT_EQ(MAnimControl::setMinMaxTime(MTime(10.0), MTime(5.0)), MS::kInvalidParameter);
    EXPECT_EQ(MAnimControl::setAnimationStartEndTime(MTime(10.0), MTime(5.0)),
              MS::kInvalidParameter);
    EXPECT_EQ(MAnimControl::setPlaybackBy(0), MS::kInvalidParameter);
    ASSERT_TRUE(MAnimControl::setMinMaxTime(MTime(5.0), MTime(100.0)));
    ASSERT_TRUE(MAnimControl::setPlaybackBy(2));
    EXPECT_EQ(MAnimControl::animationEndTime(), MTime(100.0));
    EXPECT_EQ(num("playbackOptions -q -by"), 2);

    clearOutput();
    for (const char* bad :
         {"playbackOptions -min 10 -max 5", "playbackOptions -by -1", "playbackOptions -min abc",
          "playbackOptions -q", "currentTime", "currentTime abc", "currentTime 1 2"}) {
        melFails(bad);
        EXPECT_FALSE(errors().empty()) << bad;
    }
    EXPECT_EQ(num("playbackOptions -q -min"), 5);
    EXPECT_EQ(num("playbackOptions -q -max"), 100);
    EXPECT_EQ(num("currentTime -q"), 1);
}

TEST_F(TimeTest, ANewSceneStartsAtFrameOneInFilmUnits) {
    mel("currentTime 30; playbackOptions -min 5 -max 7; currentUnit -t ntsc -l m;");
    kthost::resetScene();
    EXPECT_EQ(num("currentTime -q"), 1);
    EXPECT_EQ(num("playbackOptions -q -max"), 24);
    EXPECT_EQ(num("playbackOptions -q -aet"), 48);
    EXPECT_EQ(str("currentUnit -q -t"), "film");
    EXPECT_EQ(str("currentUnit -q -l"), "cm");
    EXPECT_EQ(strings("ls -type time"), std::vector<std::string>{"time1"});
}

TEST_F(TimeTest, EventsAreKnownByName) {
    MStringArray names;
    MEventMessage::getEventNames(names);
    for (const char* event : {"timeChanged", "playbackRangeChanged", "timeUnitChanged"})
        EXPECT_NE(std::find(names.begin(), names.end(), MString(event)), names.end()) << event;
    MStatus status;
    EXPECT_EQ(MEventMessage::addEventCallback("noSuchEvent", onTimeEvent, nullptr, &status), 0u);
    EXPECT_EQ(status, MS::kInvalidParameter);
}

}  // namespace kttest
