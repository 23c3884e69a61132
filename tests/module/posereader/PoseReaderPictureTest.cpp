// The pose reader as the viewport shows it: pixels of real snapshots where its lines
// project, in their colours. The front view is zoomed to 160 pixels per unit and the reader
// sits at x = 0.5, clear of the grid lines.
#include "UiTesting.h"

namespace kttest {

namespace {

const Rgba kGreen{0, 1, 0, 1}, kDarkGreen{0, 0.8, 0, 1}, kYellow{1, 1, 0, 1}, kWhite{1, 1, 1, 1},
    kLead{0.26, 1, 0.64, 1}, kTemplate{0.47, 0.47, 0.47, 1}, kAffected{0.78, 1, 0.78, 1};
const char* const kFront = "modelPanel2";

}  // namespace

class PoseReaderPictureTest : public ModuleViewportTest {
  protected:
    void SetUp() override {
        ModuleViewportTest::SetUp();
        mel("camera -e -ow 6 front; createNode ktPoseReader -n reader; move 0.5 0 0 transform1; select -cl");
    }

    /// A reader line's colour near a point of the reader's local space.
    bool shows(double x, double y, const Rgba& color) { return colorNear(0.5 + x, y, 0, color, 1, kFront); }

    /// Yellow label pixels right of the label's anchor (0, 1.15, 0).
    int labelPixels() {
        const auto anchor = project(0.5, 1.15, 0, kFront);
        const int x = static_cast<int>(anchor[0]), y = static_cast<int>(anchor[1]);
        return countColor(picture(kFront), 960, x, y - 3, x + 120, y + 12, kYellow);
    }

    void draw(const std::string& setup) {
        mel(setup);
        refresh(kFront);
    }
};

TEST_F(PoseReaderPictureTest, ADormantReaderShowsItsGreenAxisAndNoLabel) {
    draw("");
    EXPECT_TRUE(shows(0, 0.5, kGreen));
    EXPECT_FALSE(shows(0, -0.5, kDarkGreen));  // cone "selected": hidden
    EXPECT_EQ(labelPixels(), 0);
}

TEST_F(PoseReaderPictureTest, SelectingTheReaderDrawsItInTheLeadColourWithConeAndLabel) {
    draw("select reader");
    EXPECT_TRUE(shows(0, 0.5, kLead));
    EXPECT_TRUE(shows(0, -0.5, kLead));  // the 180 degree outer ring lies on the negative axis
    EXPECT_GT(labelPixels(), 20);
}

TEST_F(PoseReaderPictureTest, DisplayStatusesColourTheWholeReader) {
    const struct {
        const char* setup;
        Rgba color;
    } cases[] = {
        {"createNode ktPoseReader -n other; select reader other", kWhite},  // active, not last
        {"setAttr transform1.template 1", kTemplate},
        {"spaceLocator -n driver; connectAttr driver.worldMatrix[0] reader.worldMatrixLiveIn; select driver",
         kAffected},
    };
    for (const auto& c : cases) {
        SetUp();
        draw(c.setup);
        EXPECT_TRUE(shows(0, 0.5, c.color)) << c.setup << " " << rgbaText(colorAt(0.5, 0.5, 0, kFront));
    }
}

TEST_F(PoseReaderPictureTest, DetailDecidesWhatIsDrawn) {
    mel("setAttr reader.drawCone 1; setAttr reader.maxAngle 60; setAttr reader.minAngle 30");
    const struct {
        int detail;
        bool axis, arrow, cone;
    } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, true, false}, {3, true, true, true}};
    for (const auto& c : cases) {
        draw("setAttr reader.drawDetail " + std::to_string(c.detail));
        EXPECT_EQ(shows(0, 0.5, kGreen), c.axis) << c.detail;
        EXPECT_EQ(shows(0.025, 1.05, kGreen), c.arrow) << c.detail;  // an edge of the arrowhead
        EXPECT_EQ(shows(0.6, 0.5, kDarkGreen), c.cone) << c.detail;  // the 60 degree rim, edge on
    }
}

TEST_F(PoseReaderPictureTest, ConeRingsAndTheirExtremes) {
    draw("setAttr reader.drawCone 1; setAttr reader.maxAngle 60; setAttr reader.minAngle 30");
    EXPECT_TRUE(shows(0.6, 0.5, kDarkGreen));    // outer rim at cos 60
    EXPECT_TRUE(shows(0.3, 0.866, kGreen));      // inner rim at cos 30
    draw("setAttr reader.allowRotate 1");
    EXPECT_FALSE(shows(0.6, 0.5, kDarkGreen));
    draw("setAttr reader.allowRotate 0; setAttr reader.maxAngle 180; setAttr reader.minAngle 0");
    EXPECT_TRUE(shows(0, -0.5, kDarkGreen));     // spokes to the collapsed outer ring
}

TEST_F(PoseReaderPictureTest, ReverseTurnsTheAxisDown) {
    draw("setAttr reader.drawReverse 1");
    EXPECT_TRUE(shows(0, -0.5, kGreen));
    EXPECT_FALSE(shows(0, 0.5, kGreen));
}

TEST_F(PoseReaderPictureTest, TranslateRingsCircleTheOrigin) {
    // The ring in the XY plane, radius maxTranslate, through its third vertex of 14.
    const double t = 2.0 / 14 * 6.28318;
    draw("setAttr reader.drawCone 1; setAttr reader.allowTranslate 0.5; setAttr reader.maxTranslate 1");
    EXPECT_TRUE(shows(std::cos(t), std::sin(t), kYellow));
    EXPECT_FALSE(shows(std::cos(t) * 1.5, std::sin(t) * 1.5, kYellow));
    draw("setAttr reader.drawReverse 1");
    EXPECT_TRUE(shows(std::cos(t), std::sin(t), kYellow));
}

TEST_F(PoseReaderPictureTest, TheLabelFollowsDrawTextAndTheWeightColour) {
    draw("setAttr reader.drawText 1");
    EXPECT_GT(labelPixels(), 20);  // weight 1: yellow
    draw("setAttr reader.drawText 0; select reader");
    EXPECT_EQ(labelPixels(), 0);
}

}  // namespace kttest
