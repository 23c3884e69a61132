// The trail's sampling step as the viewport shows it: ticks mark the samples, so a half-frame
// step puts a tick between two frames' ticks, and a step below half a frame samples every frame.
// The front view is zoomed to 80 pixels per unit; the object rises 0.2 per frame along x = 0.5.
#include "UiTesting.h"

namespace kttest {
namespace {

const Rgba kLine{0, 0, 0.8, 1}, kTick{1, 0.63, 0, 1};
const char* const kFront = "modelPanel2";

class TrailSamplingPicture : public ModuleViewportTest {
  protected:
    void SetUp() override {
        ModuleViewportTest::SetUp();
        mel("camera -e -ow 12 front; createNode transform -n ball;"
            "setKeyframe -t 1 -v 0.5 -at tx -itt linear -ott linear ball;"
            "setKeyframe -t 1 -v -2 -at ty -itt linear -ott linear ball;"
            "setKeyframe -t 11 -v 0 -at ty -itt linear -ott linear ball;"
            "createNode KinetrailShape -n trail;"
            "connectAttr ball.worldMatrix[0] trail.inputMatrix;"
            "connectAttr ball.parentMatrix[0] trail.inputPMatrix;"
            "connectAttr ball.tx trail.inputCurveX; connectAttr ball.ty trail.inputCurveY; select -cl");
    }
    // What shows half a frame after frame 2 (y = -1.7) and at frame 3 (y = -1.6).
    bool tickBetweenFrames() { return colorNear(0.5, -1.7, 0, kTick, 1, kFront); }
    bool tickAtAFrame() { return colorNear(0.5, -1.6, 0, kTick, 1, kFront); }
};

TEST_F(TrailSamplingPicture, TimeStepsBelowHalfAFrameSampleEveryFrame) {
    struct Case {
        const char* step;
        bool between;
    } cases[] = {{"0", false}, {"0.3", false}, {"0.5", true}, {"1", false}};
    for (const Case& c : cases) {
        mel(std::string("setAttr trail.timeStep ") + c.step + ";");
        refresh(kFront);
        EXPECT_TRUE(tickAtAFrame()) << c.step;
        EXPECT_EQ(tickBetweenFrames(), c.between) << c.step;
        if (!c.between) {
            EXPECT_TRUE(colorNear(0.5, -1.7, 0, kLine, 0, kFront)) << c.step;
        }
    }
}

}  // namespace
}  // namespace kttest
