// The trail as the viewport shows it and as clicks and marquees pick it: pixels of real
// snapshots where keys, samples, ticks, numbers and triad arms project, in their colours.
// The front view is zoomed to 80 pixels per unit. The animated transform `ball` rises
// along x = 0.5 (clear of the grid lines) from y = -2 at frame 1 through 0 at 11 to 2 at 21,
// with linear tangents; a trail sampled every 5 frames has its keys at y = -2, 0, 2, ticks
// at y = -1 and 1, one unit apart per sample, and each key's handles 0.2 below and above it.
#include "UiTesting.h"

#include "dg/PlugAccess.h"
#include "ui/SurfaceShapeUi.h"

#include <maya/MDrawInfo.h>
#include <maya/MDrawRequestQueue.h>
#include <maya/MPxSurfaceShapeUI.h>

namespace kttest {

namespace {

const Rgba kLine{0, 0, 0.8, 1}, kKey{1, 1, 0, 1}, kTick{1, 0.63, 0, 1}, kTriadX{0.6, 0.149, 0, 1},
    kSelected{1, 1, 1, 1}, kSelectedNeighbour{0.149, 0, 0.263, 1};
const char* const kFront = "modelPanel2";

// The picks put the trail's components under its transform's name.
std::vector<std::string> vtx(std::initializer_list<const char*> items) {
    std::vector<std::string> out;
    for (const char* i : items) out.push_back(std::string("transform1.vtx[") + i + "]");
    return out;
}

}  // namespace

class TrailPictureTest : public ModuleViewportTest {
  protected:
    void SetUp() override {
        ModuleViewportTest::SetUp();
        mel("camera -e -ow 12 front;"
            "createNode transform -n ball;"
            "setKeyframe -t 1 -v 0.5 -at tx -itt linear -ott linear ball;"
            "setKeyframe -t 1 -v -2 -at ty -itt linear -ott linear ball;"
            "setKeyframe -t 11 -v 0 -at ty -itt linear -ott linear ball;"
            "setKeyframe -t 21 -v 2 -at ty -itt linear -ott linear ball;"
            "createNode KinetrailShape -n trail;"
            "connectAttr ball.worldMatrix[0] trail.inputMatrix;"
            "connectAttr ball.parentInverseMatrix[0] trail.inputPIMatrix;"
            "connectAttr ball.parentMatrix[0] trail.inputPMatrix;"
            "connectAttr ball.tx trail.inputCurveX; connectAttr ball.ty trail.inputCurveY;"
            "connectAttr ball.tz trail.inputCurveZ; connectAttr ball.rx trail.inputCurveRX;"
            "connectAttr ball.ry trail.inputCurveRY; connectAttr ball.rz trail.inputCurveRZ;"
            "connectAttr ball.rotateOrder trail.rotateOrder;"
            "setAttr trail.timeStep 5; select -cl");
    }

    void draw(const std::string& setup = "") {
        if (!setup.empty()) mel(setup);
        refresh(kFront);
    }
    bool shows(double x, double y, const Rgba& color, int radius = 1) {
        return colorNear(x, y, 0, color, radius, kFront);
    }
    /// Pixels of `color` in the text box that starts right of a point's mark.
    int textPixels(double x, double y, const Rgba& color) {
        const auto p = project(x, y, 0, kFront);
        const int px = static_cast<int>(p[0]), py = static_cast<int>(p[1]);
        return countColor(picture(kFront), 960, px + 7, py - 1, px + 45, py + 13, color);
    }
    /// Clicks at a world point of the front view.
    void clickAt(double x, double y) {
        const auto p = project(x, y, 0, kFront);
        const std::string at = std::to_string(static_cast<int>(p[0])) + " " + std::to_string(static_cast<int>(p[1]));
        mel("hostMouse -panel " + std::string(kFront) + " -press " + at + "; hostMouse -panel " +
            kFront + " -release " + at);
    }
    void marquee(double x0, double y0, double x1, double y1) {
        const auto a = project(x0, y0, 0, kFront), b = project(x1, y1, 0, kFront);
        const auto xy = [](const std::array<double, 2>& p) {
            return std::to_string(static_cast<int>(p[0])) + " " + std::to_string(static_cast<int>(p[1]));
        };
        const std::string panel = std::string(" -panel ") + kFront;
        mel("hostMouse" + panel + " -press " + xy(a) + "; hostMouse" + panel + " -drag " + xy(b) +
            "; hostMouse" + panel + " -release " + xy(b));
    }
};

TEST_F(TrailPictureTest, KeysTicksAndLineShowInTheirColours) {
    draw();
    for (double y : {-2.0, 0.0, 2.0}) EXPECT_TRUE(shows(0.5, y, kKey)) << y;
    for (double y : {-1.0, 1.0}) EXPECT_TRUE(shows(0.5, y, kTick)) << y;
    EXPECT_TRUE(shows(0.5, -1.5, kLine));
    EXPECT_TRUE(shows(0.5, 0.5, kLine));
    // Nothing beyond the keys: the trail runs over the key range only.
    EXPECT_FALSE(shows(0.5, 2.6, kLine, 2));
}

TEST_F(TrailPictureTest, SpeedColoursFollowTheSpeedRange) {
    // One unit per sample, halfway through the range 0 ... 2: halfway from red to green.
    draw("setAttr trail.speedFromColor 1 0 0; setAttr trail.speedToColor 0 1 0; setAttr trail.speedMax 2");
    EXPECT_TRUE(shows(0.5, -1.5, kLine)) << "speedDisplay off keeps the line colour";
    draw("setAttr trail.speedDisplay 4");
    EXPECT_TRUE(shows(0.5, -1.5, {0.5, 0.5, 0, 1})) << rgbaText(colorAt(0.5, -1.5, 0, kFront));
    EXPECT_FALSE(shows(0.5, -1.5, kLine));
}

TEST_F(TrailPictureTest, FrameNumbersShowWithShowNumbersOrWhileHilited) {
    draw();
    EXPECT_EQ(textPixels(0.5, 0, kKey), 0);
    draw("hilite transform1");
    EXPECT_GT(textPixels(0.5, 0, kKey), 5);
    draw("hilite -u transform1; setAttr trail.showNumbers 1");
    EXPECT_GT(textPixels(0.5, 0, kKey), 5);
}

TEST_F(TrailPictureTest, OnlySpeedUnitsDrawSpeedNumbers) {
    // The numbers take the colour left current: the ticks'.
    const struct {
        int code;
        bool numbers;
    } cases[] = {{0, false}, {4, false}, {8, false}, {12, true}, {16, true}, {20, true}, {24, true}};
    for (const auto& c : cases) {
        draw("setAttr trail.speedDisplay " + std::to_string(c.code));
        EXPECT_EQ(textPixels(0.5, -1, kTick) > 5, c.numbers) << c.code;
    }
}

TEST_F(TrailPictureTest, DrawOverKeepsTheTrailVisibleBehindGeometry) {
    mel("modelEditor -e -da smoothShaded modelPanel2;"
        "polyPlane -n wall -w 4 -h 8 -sx 1 -sy 1 -ax 0 0 1; move 0.5 0 3 wall; select -cl");
    draw();
    EXPECT_FALSE(shows(0.5, 0, kKey));
    EXPECT_FALSE(shows(0.5, -1.5, kLine));
    draw("setAttr trail.drawOver 1");
    EXPECT_TRUE(shows(0.5, 0, kKey));
    EXPECT_TRUE(shows(0.5, -1.5, kLine));
    // The wall still hides what is drawn after the trail: the depth function is put back.
    EXPECT_FALSE(shows(2.2, 0, background()));
}

TEST_F(TrailPictureTest, TriadStylesDrawArmsBackwardForwardOrAsStrips) {
    // Rotation keys at the first and last key; the X arms point along +x, five units long.
    mel("setKeyframe -t 1 -v 0 -at rz ball; setKeyframe -t 21 -v 0 -at rz ball");
    const struct {
        int style;
        bool forward, backward, strip;
    } cases[] = {
        {0, false, false, false}, {4, true, false, false}, {2, false, true, false},
        {8, false, false, true},  {14, true, true, true},
    };
    for (const auto& c : cases) {
        draw("setAttr trail.rDrawStyle " + std::to_string(c.style));
        EXPECT_EQ(shows(3.0, -2, kTriadX), c.forward) << c.style;
        EXPECT_EQ(shows(-2.0, -2, kTriadX), c.backward) << c.style;
        EXPECT_EQ(shows(5.5, 0, kTriadX), c.strip) << c.style;
    }
}

TEST_F(TrailPictureTest, ClickingTheTrailSelectsItsTransform) {
    draw();
    clickAt(0.5, -1.5);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"transform1"});
    clickAt(3, 1);
    EXPECT_TRUE(strings("ls -sl").empty());
}

TEST_F(TrailPictureTest, HilitedClicksAndMarqueesPickKeys) {
    draw("hilite transform1");
    clickAt(0.5, 0);
    EXPECT_EQ(strings("ls -sl"), vtx({"1"}));
    // The selected key offers its handles, which lie on the line near it.
    marquee(0.2, -2.3, 0.8, 0.3);
    EXPECT_EQ(strings("ls -sl"), vtx({"0:1", "4", "7"}));
    mel("select -cl");
    draw("hilite transform1");
    marquee(0.2, -2.3, 0.8, 0.3);
    EXPECT_EQ(strings("ls -sl"), vtx({"0:1"}));
}

TEST_F(TrailPictureTest, AKeyAndItsFlatHandleOverlapAndTheHandleWins) {
    // Flat tangents put every handle on its key; handles are tested first and win the tie.
    mel("keyTangent -itt flat -ott flat ball; setAttr trail.tangentsAlways 1");
    draw("hilite transform1");
    clickAt(0.5, 0);
    EXPECT_EQ(strings("ls -sl"), vtx({"4"}));
    // Without tangentsAlways and nothing selected, no handle is offered: the key wins.
    mel("select -cl; setAttr trail.tangentsAlways 0");
    draw("hilite transform1");
    clickAt(0.5, 0);
    EXPECT_EQ(strings("ls -sl"), vtx({"1"}));
}

TEST_F(TrailPictureTest, WithOneSampleOnlyTheKeyIsDrawn) {
    draw("cutKey -t 11 -t 21 -at ty ball");
    EXPECT_TRUE(shows(0.5, -2, kKey));
    EXPECT_FALSE(shows(0.5, -1.5, kLine, 2));
}

TEST_F(TrailPictureTest, HandlesShowForEveryKeyOrForSelectedComponents) {
    draw();
    EXPECT_FALSE(shows(0.5, 0.2, kKey));
    draw("setAttr trail.tangentsAlways 1");
    EXPECT_TRUE(shows(0.5, 0.2, kKey));
    EXPECT_TRUE(shows(0.5, -0.2, kKey));

    // A selected key in white with its handles in the second selection colour; a selected
    // handle in white with the key's other handle.
    draw("setAttr trail.tangentsAlways 0; select -r trail.vtx[1]");
    EXPECT_TRUE(shows(0.5, 0, kSelected));
    EXPECT_TRUE(shows(0.5, 0.2, kSelectedNeighbour));
    EXPECT_TRUE(shows(0.5, -0.2, kSelectedNeighbour));
    draw("select -r trail.vtx[7]");
    EXPECT_TRUE(shows(0.5, 0.2, kSelected));
    EXPECT_TRUE(shows(0.5, -0.2, kSelectedNeighbour));
}

TEST_F(TrailPictureTest, HandlesArePickableOnlyWhereTheyAreShown) {
    // Key 0's out-handle lies on the line: unoffered, the click falls through to the trail.
    draw("hilite transform1");
    clickAt(0.5, -1.8);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"transform1"});
    draw("select -r trail.vtx[0]");
    clickAt(0.5, -1.8);
    EXPECT_EQ(strings("ls -sl"), vtx({"6"}));
}

TEST_F(TrailPictureTest, DrawRequestsCarryTheirTokenAndTheStatusColour) {
    MPxSurfaceShapeUI* ui = kthost::surfaceShapeUi(*kthost::nodeOf(node("trail")));
    ASSERT_NE(ui, nullptr);
    M3dView view;
    ASSERT_TRUE(M3dView::getM3dViewFromModelPanel(kFront, view));
    const auto requests = [&](M3dView::DisplayStatus status) {
        MDrawRequestQueue queue;
        ui->getDrawRequests(MDrawInfo(path("trail"), view, status, M3dView::kWireFrame), false, queue);
        std::vector<MDrawRequest> out;
        while (!queue.isEmpty()) out.push_back(queue.remove());
        return out;
    };
    const struct {
        M3dView::DisplayStatus status;
        int token, color;
        M3dView::ColorTable table;
    } cases[] = {
        {M3dView::kActive, 0x4, 15, M3dView::kActiveColors},
        {M3dView::kDormant, 0x4, 4, M3dView::kDormantColors},
        {M3dView::kHilite, 0x8004, 17, M3dView::kActiveColors},
        {M3dView::kLead, 0x4, 18, M3dView::kActiveColors},
        {M3dView::kActiveAffected, 0x4, 8, M3dView::kActiveColors},
    };
    mel("setAttr trail.rDrawStyle 4");
    for (const auto& c : cases) {
        const auto queue = requests(c.status);
        ASSERT_EQ(queue.size(), 1u) << c.status;
        EXPECT_EQ(queue[0].token(), c.token) << c.status;
        EXPECT_EQ(queue[0].color(), c.color) << c.status;
        EXPECT_EQ(queue[0].colorTable(), c.table) << c.status;
    }

    // Selected components add a second request with them, in the active table's white.
    mel("setAttr trail.showNumbers 1; setAttr trail.tangentsAlways 1; select -r trail.vtx[1]");
    const auto queue = requests(M3dView::kHilite);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].token(), 0x8804);
    EXPECT_EQ(queue[1].token(), 0x801);
    EXPECT_EQ(queue[1].color(), 16);
    EXPECT_TRUE(queue[1].component().hasFn(MFn::kSingleIndexedComponent));
    EXPECT_EQ(queue[1].drawData().geometry(), queue[0].drawData().geometry());
}

TEST_F(TrailPictureTest, TheEndKeysHaveNoOuterHandlesAndALoneTrailDrawsNothing) {
    draw("setAttr trail.tangentsAlways 1");
    EXPECT_FALSE(shows(0.5, -2.2, kKey));
    EXPECT_FALSE(shows(0.5, 2.2, kKey));
    EXPECT_TRUE(shows(0.5, 1.8, kKey));
    // Nothing connected: no keys, no samples, nothing drawn and nothing picked.
    draw("delete ball");
    for (double y : {-2.0, -1.5, 0.0, 2.0}) EXPECT_FALSE(shows(0.5, y, kKey, 2) || shows(0.5, y, kLine, 2)) << y;
    clickAt(0.5, 0);
    EXPECT_TRUE(strings("ls -sl").empty());
}

}  // namespace kttest
