// Tool contexts and picking through the runner's mouse: setToolTo, currentCtx and
// contextInfo, events reaching a context with their positions, buttons and modifiers, and
// the select tool's clicks and marquees on locators and on a surface shape's points.
#include "UiTesting.h"

#include "TestContext.h"
#include "TestShape.h"

#include "ui/ColorTables.h"
#include "ui/ToolContexts.h"

namespace kttest {

namespace {

class ToolContextTest : public ViewportTest {
  protected:
    void SetUp() override {
        ViewportTest::SetUp();
        kthost::resetTools();
        TestPaintContext::calls.clear();
    }

    /// A click at the port position of a world point.
    void clickAt(double x, double y, double z, const std::string& flags = "") {
        const auto p = project(x, y, z);
        const std::string at = std::to_string(int(p[0])) + " " + std::to_string(int(p[1]));
        mel("hostMouse -press " + at + " " + flags + "; hostMouse -release " + at + " " + flags);
    }
};

}  // namespace

TEST_F(ToolContextTest, SetToolToSetsUpTheNewToolAndCleansUpTheOld) {
    EXPECT_EQ(str("currentCtx"), "selectSuperContext");
    TestPaintContext::make("testPaint1");
    TestPaintContext::make("testPaint2");
    EXPECT_TRUE(num("contextInfo -exists testPaint1") != 0);
    EXPECT_FALSE(num("contextInfo -exists nothing") != 0);
    EXPECT_EQ(str("contextInfo -c testPaint1"), "testPaint");
    EXPECT_EQ(str("contextInfo -t testPaint1"), "Test Paint Tool");
    mel("setToolTo testPaint1");
    EXPECT_EQ(str("currentCtx"), "testPaint1");
    mel("setToolTo testPaint2");
    EXPECT_EQ(TestPaintContext::calls, (std::vector<std::string>{"toolOnSetup", "toolOffCleanup", "toolOnSetup"}));
    EXPECT_EQ(kthost::findContext("testPaint2")->hostHelpString(), "Drag to paint");
    EXPECT_TRUE(kthost::findContext("testPaint2")->hostCursor() == MCursor::pencilCursor);
    EXPECT_EQ(kthost::findContext("testPaint2")->getImage(MPxContext::kImage1), "marqueeTool.xpm");

    melFails("setToolTo nothing");
    EXPECT_EQ(errors().back(), "setToolTo: Object 'nothing' not found.");
    EXPECT_EQ(str("currentCtx"), "testPaint2");
}

TEST_F(ToolContextTest, MouseEventsReachTheToolWithPositionButtonAndModifiers) {
    TestPaintContext::make("testPaint1");
    mel("setToolTo testPaint1");
    TestPaintContext::calls.clear();
    mel("hostMouse -press 10 20 -shift; hostMouse -drag 11 22; hostMouse -drag 15 30 -ctrl; "
        "hostMouse -release 16 31");
    mel("hostMouse -press 5 6 -button 2; hostMouse -release 5 6 -button 2");
    // Events in another panel enter its region first, and give it the focus.
    mel("hostMouse -panel modelPanel1 -press 1 2; hostMouse -panel modelPanel1 -release 1 2");
    EXPECT_EQ(TestPaintContext::calls,
              (std::vector<std::string>{"enter 10 20 left shift", "press 10 20 left shift", "drag 11 22 left",
                                        "drag 15 30 left ctrl", "release 16 31 left", "press 5 6 middle",
                                        "release 5 6 middle", "enter 1 2 left", "press 1 2 left",
                                        "release 1 2 left"}));
    EXPECT_EQ(str("getPanel -wf"), "modelPanel1");
}

TEST_F(ToolContextTest, MouseEventsOutOfOrderAreErrors) {
    TestPaintContext::make("testPaint1");
    mel("setToolTo testPaint1");
    TestPaintContext::calls.clear();
    const struct {
        const char* mel;
        const char* error;
    } cases[] = {
        {"hostMouse -drag 1 1", "hostMouse: -drag without a -press in modelPanel4."},
        {"hostMouse -release 1 1", "hostMouse: -release without a -press in modelPanel4."},
        {"hostMouse -press 1 1 -panel modelPanel9", "hostMouse: Object 'modelPanel9' not found."},
        {"hostMouse -press 1 1 -button 3", "hostMouse: -button is 1 (left) or 2 (middle)"},
        {"hostMouse -press 1 1 -drag 2 2", "hostMouse: give one of -press, -drag and -release"},
    };
    for (const auto& c : cases) {
        melFails(c.mel);
        EXPECT_EQ(errors().back(), c.error) << c.mel;
    }
    EXPECT_TRUE(TestPaintContext::calls.empty());
    mel("hostMouse -press 1 1");
    melFails("hostMouse -drag 1 1 -panel modelPanel1");
    EXPECT_EQ(errors().back(), "hostMouse: -drag without a -press in modelPanel1.");
    melFails("hostMouse -press 2 2");
    EXPECT_EQ(errors().back(), "hostMouse: a button is already down in modelPanel4.");
}

TEST_F(ToolContextTest, ClicksAndMarqueesPickLocators) {
    mel("spaceLocator; spaceLocator -p 3 0 0; select -cl");
    clickAt(0, 0, 0);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"locator1"});
    clickAt(3, 0, 0, "-shift");
    EXPECT_EQ(strings("ls -sl"), (std::vector<std::string>{"locator1", "locator2"}));
    clickAt(0, 0, 0, "-shift");
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"locator2"});
    clickAt(3, 0, 0, "-ctrl");
    EXPECT_TRUE(strings("ls -sl").empty());
    // A marquee over both picks both; a click on empty space clears.
    const auto a = project(-1.5, -1, 0), b = project(4.5, 1, 0);
    mel("hostMouse -press " + std::to_string(int(a[0])) + " " + std::to_string(int(a[1])) +
        "; hostMouse -drag 500 300; hostMouse -release " + std::to_string(int(b[0])) + " " +
        std::to_string(int(b[1])));
    EXPECT_EQ(strings("ls -sl"), (std::vector<std::string>{"locator1", "locator2"}));
    mel("hostMouse -press 5 5; hostMouse -release 5 5");
    EXPECT_TRUE(strings("ls -sl").empty());
    // Each click that changed the selection undoes as a select; one that changed nothing
    // leaves no step.
    mel("hostMouse -press 5 5; hostMouse -release 5 5; undo");
    EXPECT_EQ(strings("ls -sl"), (std::vector<std::string>{"locator1", "locator2"}));
    mel("undo; undo");
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"locator2"});
    mel("redo");
    EXPECT_TRUE(strings("ls -sl").empty());
}

TEST_F(ToolContextTest, ALocatorIsPickedWhereverItsLinesReach) {
    // Its centre is far from the click, its long X line runs under it.
    mel("spaceLocator -p 0 0 0; setAttr locatorShape1.localScaleX 8; move 6 0 0 locator1; select -cl");
    clickAt(0, 0, 0);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"locator1"});
    mel("select -cl");
    clickAt(0, 2, 0);
    EXPECT_TRUE(strings("ls -sl").empty());
}

TEST_F(ToolContextTest, ClicksPickASurfaceShapeAndItsPoints) {
    registerTestShape();
    mel("createNode testShape; select -cl");
    clickAt(2, 0, 0);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"transform1"});
    // Hilited through its selected points, a click picks the point under it.
    mel("select -r testShape1.vtx[0]");
    clickAt(2, 0, 0);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"transform1.vtx[2]"});
    clickAt(3, 0, 0, "-shift");
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"transform1.vtx[2:3]"});
    // Shift again takes the point out, ctrl deselects it.
    clickAt(2, 0, 0, "-shift");
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"transform1.vtx[3]"});
    clickAt(3, 0, 0, "-ctrl");
    EXPECT_TRUE(strings("ls -sl").empty());
    mel("select -r testShape1.vtx[2:3]");
    mel("hostMouse -press 5 5; hostMouse -release 5 5");
    EXPECT_TRUE(strings("ls -sl").empty());
}

TEST_F(ToolContextTest, ComponentModePicksThePointsOfHilitedObjects) {
    registerTestShape();
    mel("createNode testShape; select -r transform1; selectMode -component");
    EXPECT_EQ(num("selectMode -q -component"), 1);
    EXPECT_TRUE(strings("ls -sl").empty());
    MSelectionList hilited;
    MGlobal::getHiliteList(hilited);
    EXPECT_EQ(hilited.length(), 1u);
    clickAt(1, 0, 0);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"transform1.vtx[1]"});
    // Unhilited, the shape is picked whole again; back in object mode the hilited objects
    // are selected.
    mel("select -cl; hilite -u transform1");
    clickAt(1, 0, 0);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"transform1"});
    mel("select -cl; hilite transform1; selectMode -object");
    EXPECT_EQ(num("selectMode -q -object"), 1);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"transform1"});
    MGlobal::getHiliteList(hilited);
    EXPECT_EQ(hilited.length(), 0u);
}

TEST_F(ToolContextTest, SelectTypeDecidesWhatPicksMaySelect) {
    registerTestShape();
    mel("spaceLocator -p 3 0 0; createNode testShape; select -cl");
    // The test shape is picked as a mesh, its points as components.
    mel("selectType -lc false -p 0");
    EXPECT_EQ(num("selectType -q -locator"), 0);
    EXPECT_EQ(num("selectType -q -polymesh"), 0);
    EXPECT_EQ(num("selectType -q -vertex"), 1);
    clickAt(3, 0, 0);
    clickAt(1, 0, 0);
    EXPECT_TRUE(strings("ls -sl").empty());
    mel("undo");
    EXPECT_EQ(num("selectType -q -lc"), 1);
    clickAt(3, 0, 0);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"locator1"});
    // Hilited, with components off: nothing there to pick, so the click clears.
    mel("selectType -p true; hilite transform1; selectType -alc false");
    clickAt(1, 0, 0);
    EXPECT_TRUE(strings("ls -sl").empty());
    mel("selectType -alc true");
    clickAt(1, 0, 0);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"transform1.vtx[1]"});
    melFails("selectType -q");
    EXPECT_EQ(errors().back(), "selectType: give a selection type flag");
}

// Made through a plug-in's context command, a context keeps its command: -e and -q of
// that context reach the command that made it.
TEST_F(ToolContextTest, ContextCommandsEditAndQueryTheContextTheyMade) {
    mel(std::string("loadPlugin \"") + KT_TEST_PLUGIN_DIR + "/testTools.so\"");
    EXPECT_EQ(str("testPaintCtx -bs 5"), "testPaintCtx1");
    EXPECT_EQ(str("testPaintCtx myPaint"), "myPaint");
    mel("testPaintCtx -e -bs 9 myPaint");
    EXPECT_EQ(num("testPaintCtx -q -bs myPaint"), 9);
    EXPECT_EQ(num("testPaintCtx -q -bs testPaintCtx1"), 5);
    EXPECT_EQ(str("contextInfo -c myPaint"), "testPaint");
    EXPECT_EQ(str("contextInfo -t myPaint"), "Test Paint Tool");
    mel("setToolTo myPaint; hostMouse -press 3 4; hostMouse -release 3 4");
    EXPECT_EQ(str("currentCtx"), "myPaint");
    melFails("testPaintCtx -e -bs 1 nothing");
    EXPECT_EQ(errors().back(), "Object 'nothing' not found.");
    mel("setToolTo selectSuperContext");
}

TEST_F(ToolContextTest, ComponentModePicksTheVerticesOfHilitedMeshes) {
    mel("polyCube; select -r pCube1; selectMode -component");
    clickAt(0.5, 0.5, 0.5);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"pCube1.vtx[3]"});
    refresh();
    const MColor hilite = kthost::statusColor(M3dView::kHilite);
    EXPECT_TRUE(colorNear(0.5, 0.5, 0.5, {1, 1, 1, 1}));
    EXPECT_TRUE(colorNear(-0.5, 0.5, 0.5, {hilite.r, hilite.g, hilite.b, 1}));
    // A marquee around the cube picks all eight vertices.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int corner = 0; corner < 8; ++corner) {
        const auto p = project(corner & 1 ? 0.5 : -0.5, corner & 2 ? 0.5 : -0.5, corner & 4 ? 0.5 : -0.5);
        x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]), x1 = std::max(x1, p[0]), y1 = std::max(y1, p[1]);
    }
    mel("hostMouse -press " + std::to_string(int(x0) - 3) + " " + std::to_string(int(y0) - 3) +
        "; hostMouse -release " + std::to_string(int(x1) + 3) + " " + std::to_string(int(y1) + 3));
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"pCube1.vtx[0:7]"});
}

// An 8-unit cube: corners 2 (-4 4 4) and 3 (4 4 4) make edge 2 on the front of the top,
// 3 and 5 (4 4 -4) make edge 4 on its right; face 1 is the top.
TEST_F(ToolContextTest, ComponentModePicksAndDrawsEdgesAndFacesAsTheMaskAllows) {
    mel("polyCube -w 8 -h 8 -d 8; select -r pCube1; selectMode -component");
    EXPECT_EQ(num("selectType -q -pe"), 0);
    EXPECT_EQ(num("selectType -q -pf"), 0);
    clickAt(0, 4, 4);
    EXPECT_TRUE(strings("ls -sl").empty());
    mel("selectType -pe 1");
    clickAt(0, 4, 4);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"pCube1.e[2]"});
    clickAt(4, 4, 0, "-shift");
    EXPECT_EQ(strings("ls -sl"), (std::vector<std::string>{"pCube1.e[2]", "pCube1.e[4]"}));
    clickAt(0, 4, 4, "-ctrl");
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"pCube1.e[4]"});
    refresh();
    const MColor active = kthost::statusColor(M3dView::kActiveComponent), hilite = kthost::statusColor(M3dView::kHilite);
    EXPECT_TRUE(colorNear(4, 4, 0, {active.r, active.g, active.b, 1}));
    EXPECT_FALSE(colorNear(0, 4, 4, {active.r, active.g, active.b, 1}));
    EXPECT_TRUE(colorNear(0, 4, 4, {hilite.r, hilite.g, hilite.b, 1}));
    // A click on a corner takes the vertex over the edges through it.
    clickAt(4, 4, 4);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"pCube1.vtx[3]"});
    // A marquee around the cube takes every edge.
    mel("selectType -pv 0");
    const auto low = project(-4, -4, 4), high = project(4, 4, -4);
    const auto corner = [](double v, int pad) { return std::to_string(int(v) + pad); };
    const std::string marquee = "hostMouse -press " + corner(std::min(low[0], high[0]), -40) + " " +
                                corner(std::min(low[1], high[1]), -40) + "; hostMouse -release " +
                                corner(std::max(low[0], high[0]), 40) + " " + corner(std::max(low[1], high[1]), 40);
    mel(marquee);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"pCube1.e[0:11]"});
    // Faces: a click takes the nearest under it, the marquee every one.
    mel("selectType -pe 0 -pf 1; select -cl");
    refresh();
    EXPECT_FALSE(colorNear(0, 4, 0, {active.r, active.g, active.b, 1}));
    clickAt(0, 4, 0);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"pCube1.f[1]"});
    refresh();
    EXPECT_TRUE(colorNear(0, 4, 0, {active.r, active.g, active.b, 1}));
    // Shaded, the selected face still shows over its fill.
    mel("modelEditor -e -displayAppearance smoothShaded modelPanel4");
    refresh();
    EXPECT_TRUE(colorNear(0, 4, 0, {active.r, active.g, active.b, 1}));
    mel("modelEditor -e -displayAppearance wireframe modelPanel4");
    mel(marquee);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"pCube1.f[0:5]"});
}

}  // namespace kttest
