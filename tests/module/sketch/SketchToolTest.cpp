// The sketch through the host: strokes of hostMouse into a sketch node, what the viewport then
// shows (probed pixels), and what the exported files hold (fade factors in the stored alpha,
// disc shapes, erased cells), with the node's callbacks around time, save and open.
#include "UiTesting.h"

#include "RunHost.h"
#include "TempFolder.h"

#include <sketch/logic/SketchFile.h>

#include <kthost/Contexts.h>

#include <maya/MCursor.h>

#include <fstream>
#include <iterator>
#include <map>

namespace kttest {

using kt::sketch::PaintFrame;

class SketchToolTest : public ViewportTest {
  protected:
    static void SetUpTestSuite() {
        ViewportTest::SetUpTestSuite();
        ASSERT_TRUE(kthost::runMel("loadPlugin ktTools;"));
    }

    void SetUp() override {
        ViewportTest::SetUp();
        refresh();  // the scene in both buffers before the node captures its background
        mel("currentTime 1; createNode ktPaintNode -n sk");
        ctx = str("ktPaintToolContext");
        mel("ktPaintToolContext -e -pn sk " + ctx + "; setToolTo " + ctx);
    }

    void edit(const std::string& flags) { mel("ktPaintToolContext -e " + flags + " " + ctx); }

    /// One stroke through the given positions: press at the first, a drag at each, release.
    void stroke(const std::vector<std::pair<int, int>>& at, const std::string& panel = "") {
        const std::string where = panel.empty() ? "" : " -panel " + panel;
        const auto xy = [](const std::pair<int, int>& p) {
            return std::to_string(p.first) + " " + std::to_string(p.second);
        };
        mel("hostMouse -press " + xy(at.front()) + where);
        for (const auto& p : at) mel("hostMouse -drag " + xy(p) + where);
        mel("hostMouse -release " + xy(at.back()) + where);
    }

    /// The frames of node `node` as an export writes them.
    std::vector<PaintFrame> exported(const std::string& node = "sk") {
        const std::string path = folder.path() + "/" + node + ".ktpaint";
        mel("ktPaintToolContext -e -pn " + node + " -xp \"" + path + "\" " + ctx);
        return readFile(path);
    }

    static std::vector<PaintFrame> readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        std::vector<PaintFrame> frames;
        kt::sketch::parseSketchFile(text, frames);
        return frames;
    }

    static const PaintFrame* frameNumbered(const std::vector<PaintFrame>& frames, int n) {
        for (const PaintFrame& f : frames)
            if (f.frame == n) return &f;
        return nullptr;
    }

    bool white(int x, int y, const std::string& panel = "modelPanel4") {
        return sameColor(probe(x, y, panel), {1, 1, 1, 1});
    }

    std::string ctx;
    TempFolder folder;
};

TEST_F(SketchToolTest, ADragDrawsAtOnceAndTheReleaseStoresTheDiscAsTheFrame) {
    const Rgba before = probe(300, 300);
    mel("currentTime 10");
    stroke({{100, 100}});
    EXPECT_TRUE(white(100, 100));  // drawn into the front buffer, before any redraw
    const std::vector<PaintFrame> frames = exported();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].frame, 10);
    // Radius 3 at (100, 100): columns 98-102 with 4, 4, 6, 4, 4 rows.
    std::map<int, int> rows;
    for (const auto& p : frames[0].points) {
        ++rows[static_cast<int>(p.x)];
        EXPECT_EQ(p.brushSize, 3.0f);
        EXPECT_EQ(p.portWidth, 960.0f);
        EXPECT_EQ(p.portHeight, 540.0f);
        EXPECT_EQ(p.color, (kt::sketch::Rgba{1, 1, 1, 1}));
    }
    EXPECT_EQ(rows, (std::map<int, int>{{98, 4}, {99, 4}, {100, 6}, {101, 4}, {102, 4}}));

    refresh();  // the node draws the stored frame after the scene
    EXPECT_TRUE(white(100, 97));
    EXPECT_FALSE(white(100, 96));
    EXPECT_TRUE(sameColor(probe(300, 300), before));
}

TEST_F(SketchToolTest, ASecondDragEventStampsDiscsBackToThePreviousPosition) {
    stroke({{100, 100}, {130, 100}});
    refresh();
    // u = 30 / 3 / 2 = 5 centres, 6 pixels apart: discs of radius 3 touching edge to edge.
    for (int x = 100; x <= 130; x += 6) {
        EXPECT_TRUE(white(x, 102)) << x;
        EXPECT_TRUE(white(x - 2, 100)) << x;
    }
    EXPECT_FALSE(white(100, 103));
}

TEST_F(SketchToolTest, TheBrushColourAndASmallBrushSize) {
    edit("-rgba 1 0 0 1 -bs 1");
    stroke({{200, 200}});
    const std::vector<PaintFrame> frames = exported();
    ASSERT_EQ(frames.size(), 1u);
    // Radius 2 disc: columns 199-201 with 2, 4, 2 rows.
    EXPECT_EQ(frames[0].points.size(), 8u);
    EXPECT_EQ(frames[0].points[0].brushSize, 1.0f);  // stored as given
    refresh();
    EXPECT_TRUE(sameColor(probe(200, 200), {1, 0, 0, 1}));
}

TEST_F(SketchToolTest, OnionSkinsFadeAndLeaveTheirFactorInTheStoredAlpha) {
    std::map<int, double> scene;  // what the scene shows where each frame paints
    for (int frame = 7; frame <= 13; ++frame) {
        scene[frame] = probe(40 * frame, 300)[0];
        mel("currentTime " + std::to_string(frame));
        stroke({{40 * frame, 300}});
    }
    mel("setAttr sk.onionEnable 1; currentTime 10");
    refresh();
    const std::map<int, float> fades = {{8, 1.0f / 3}, {9, 2.0f / 3}, {10, 1}, {11, 2.0f / 3}, {12, 1.0f / 3}};
    EXPECT_FALSE(white(40 * 7, 300));  // outside the range: not drawn
    EXPECT_FALSE(white(40 * 13, 300));
    const std::vector<PaintFrame> frames = exported();
    for (const auto& [frame, fade] : fades) {
        const PaintFrame* f = frameNumbered(frames, frame);
        ASSERT_NE(f, nullptr);
        EXPECT_NEAR(f->points[0].color[3], fade, 1e-6) << frame;
        // Source-alpha blending of white over what the scene drew there.
        const double under = scene[frame];
        EXPECT_NEAR(probe(40 * frame, 300)[0], under + (1 - under) * fade, 3.0 / 255) << frame;
    }

    mel("setAttr sk.onionEnable 0; setAttr sk.permanent 1");
    refresh();
    for (int frame = 7; frame <= 13; ++frame) EXPECT_TRUE(white(40 * frame, 300)) << frame;
}

TEST_F(SketchToolTest, ErasingShowsTheBackgroundAndDropsTheCellsAtRelease) {
    const Rgba scene = probe(150, 150);
    stroke({{150, 150}, {170, 150}});
    refresh();
    ASSERT_TRUE(white(150, 150));
    const std::size_t painted = exported()[0].points.size();

    edit("-pm 0");
    refresh();  // captures the background afresh
    mel("hostMouse -press 150 150; hostMouse -drag 150 150");
    EXPECT_TRUE(sameColor(probe(150, 150), scene));  // the saved background, drawn at once
    EXPECT_TRUE(white(170, 150));
    mel("hostMouse -release 150 150");
    const std::vector<PaintFrame> frames = exported();
    EXPECT_EQ(frames[0].points.size(), painted - 22);  // one radius-3 disc of 22 cells
    refresh();
    EXPECT_TRUE(sameColor(probe(150, 150), scene));
    EXPECT_TRUE(white(170, 150));
}

TEST_F(SketchToolTest, AClickWithoutDragCopiesTheCanvasToANewFrame) {
    stroke({{100, 100}});
    mel("currentTime 2");
    mel("hostMouse -press 5 5; hostMouse -release 5 5");
    const std::vector<PaintFrame> frames = exported();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].frame, 2);
    EXPECT_EQ(frames[1].points.size(), frames[0].points.size());

    // The first drag after the time change reloads the canvas from frame 2's own points.
    mel("currentTime 3");
    stroke({{300, 300}});
    const std::vector<PaintFrame> after = exported();
    const PaintFrame* third = frameNumbered(after, 3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->points.size(), 22u);
}

TEST_F(SketchToolTest, TheSketchIsDrawnOnlyInThePanelThatHadTheFocus) {
    stroke({{100, 100}});
    refresh("modelPanel1");
    refresh("modelPanel4");
    EXPECT_TRUE(white(100, 100, "modelPanel4"));
    EXPECT_FALSE(white(100, 100, "modelPanel1"));
}

TEST_F(SketchToolTest, DrawDisableStopsTheRedrawButATimeChangeStillDrawsOnce) {
    stroke({{100, 100}});
    mel("setAttr sk.drawDisable 1");
    refresh();
    EXPECT_FALSE(white(100, 100));
    mel("currentTime 1");
    EXPECT_TRUE(white(100, 100));
}

TEST_F(SketchToolTest, ASingleGatheredPointIsNotDrawn) {
    stroke({{100, 100}});
    const std::string path = folder.path() + "/one.ktpaint";
    // Keep only one point of the frame.
    for (int i = 0; i < 21; ++i) edit("-pn sk -rls 1");
    EXPECT_EQ(exported()[0].points.size(), 1u);
    refresh();
    int whiteNear = 0;
    for (int x = 97; x <= 103; ++x)
        for (int y = 96; y <= 103; ++y) whiteNear += white(x, y);
    EXPECT_EQ(whiteNear, 0);
}

TEST_F(SketchToolTest, FrameEditsOfTheCommand) {
    mel("currentTime 10");
    stroke({{100, 100}});
    mel("currentTime 15");
    stroke({{200, 200}});
    edit("-pn sk -sh 10 5");  // two frames numbered 15 now
    std::vector<PaintFrame> frames = exported();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].frame, 15);
    EXPECT_EQ(frames[1].frame, 15);
    edit("-pn sk -rf 7");  // no frame 7: nothing changes
    EXPECT_EQ(exported().size(), 2u);
    edit("-pn sk -rf 15");  // both go
    EXPECT_TRUE(exported().empty());

    // -clear keeps the canvas: the next stroke on the frame stores the old pixels too.
    stroke({{300, 300}});
    edit("-pn sk -cl");
    EXPECT_TRUE(exported().empty());
    stroke({{400, 300}});
    frames = exported();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].points.size(), 44u + 22u);
}

TEST_F(SketchToolTest, FlagsThatNeedTheNodeDoNothingWithoutIt) {
    stroke({{100, 100}});
    edit("-cl");
    edit("-rf 1");
    EXPECT_EQ(exported().size(), 1u);
}

TEST_F(SketchToolTest, ImportAppendsAndClearRunsBeforeImport) {
    stroke({{100, 100}});
    const std::string path = folder.path() + "/copy.ktpaint";
    edit("-pn sk -xp \"" + path + "\"");
    edit("-pn sk -im \"" + path + "\"");
    EXPECT_EQ(exported().size(), 2u);
    edit("-pn sk -cl -im \"" + path + "\"");
    EXPECT_EQ(exported().size(), 1u);
}

TEST_F(SketchToolTest, BadNamesAndMissingFilesAreClearErrorsAndLoseNothing) {
    stroke({{100, 100}});
    clearOutput();
    melFails("ktPaintToolContext -e -pn nothing -cl " + ctx);
    melFails("ktPaintToolContext -e -pn nothing " + ctx);
    edit("-pn sk -im \"" + folder.path() + "/missing.ktpaint\"");
    EXPECT_NE(output().find("Anim Paint no file found:" + folder.path() + "/missing.ktpaint"),
              std::string::npos);
    EXPECT_EQ(exported().size(), 1u);

    // Sizes and modes are whole numbers: others fail the command and change nothing.
    melFails("ktPaintToolContext -e -bs 4.7 " + ctx);
    melFails("ktPaintToolContext -e -pm -1 " + ctx);
    mel("currentTime 2");
    stroke({{300, 300}});
    const std::vector<PaintFrame> frames = exported();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].points.size(), 22u);  // radius 3, painting
    EXPECT_EQ(frames[1].points[0].brushSize, 3.0f);
}

TEST_F(SketchToolTest, AHostileFileReadsWithinItsOwnSize) {
    const std::string path = folder.write("hostile.ktpaint",
                                          "###PointFrame###\n5\n0\n###Point###\nnan\ninf\n1e999\n1\n0\n"
                                          "99999999999\n-5\n0\n1e30,-1e30,nan;\n###PointFrame###\n");
    edit("-pn sk -im \"" + path + "\"");
    mel("currentTime 5");
    stroke({{100, 100}});  // the reload places no cell for the far-away point
    refresh();
    const std::vector<PaintFrame> frames = exported();
    ASSERT_EQ(frames.size(), 2u);  // the cut-off second block is a frame of its own
    EXPECT_EQ(frames[0].points.size(), 22u);
}

TEST_F(SketchToolTest, PaintingWithoutANodeOrAfterItsRemovalDoesNothing) {
    const std::string unbound = str("ktPaintToolContext");
    mel("setToolTo " + unbound);
    stroke({{100, 100}});
    EXPECT_FALSE(white(100, 100));

    mel("setToolTo " + ctx + "; delete sk");
    stroke({{200, 200}});  // the tool's node and data are gone
    EXPECT_FALSE(white(200, 200));
    // Another node of the same name is not the one the tool was bound to.
    mel("createNode ktPaintNode -n sk");
    stroke({{300, 300}});
    EXPECT_FALSE(white(300, 300));
    edit("-pn sk");
    stroke({{300, 300}});
    EXPECT_TRUE(white(300, 300));
}

TEST_F(SketchToolTest, AnEraseBeyondTheCapturedBackgroundStaysInsideIt) {
    stroke({{100, 100}});
    edit("-pm 0");
    refresh();
    // The port grows after the capture: the erase reads colours inside the captured buffer.
    panel().width = 1200;
    panel().height = 600;
    refresh();
    stroke({{1100, 550}, {1150, 590}});
    EXPECT_FALSE(white(1100, 550));
}

}  // namespace kttest

namespace kttest {

TEST_F(SketchToolTest, EachNodeSavesItsOwnFileAndReadsItBackWhenTheSceneOpens) {
    mel("currentTime 4");
    stroke({{100, 100}});
    mel("createNode ktPaintNode -n other");
    edit("-pn other");
    stroke({{200, 200}, {220, 200}});
    const std::size_t otherPoints = exported("other")[0].points.size();
    const std::string scene = folder.path() + "/shot10.ma";
    clearOutput();
    mel("file -rename \"" + scene + "\"; file -save -type \"mayaAscii\"");
    const std::string skFile = folder.path() + "/shot10_sk.ktpaint";
    const std::string otherFile = folder.path() + "/shot10_other.ktpaint";
    EXPECT_NE(output().find("Scrawlbook Saved to:" + skFile + "\n"), std::string::npos) << output();
    EXPECT_NE(output().find("Scrawlbook Saved to:" + otherFile + "\n"), std::string::npos) << output();
    EXPECT_EQ(readFile(skFile).at(0).points.size(), 22u);
    EXPECT_EQ(readFile(otherFile).at(0).points.size(), otherPoints);

    mel("file -f -new");
    clearOutput();
    mel("file -f -open \"" + scene + "\"");
    EXPECT_NE(output().find("Scrawlbook loading:" + skFile + "\n"), std::string::npos) << output();
    EXPECT_NE(output().find("Scrawlbook loading:" + otherFile + "\n"), std::string::npos) << output();
    edit("-pn sk");
    const std::vector<PaintFrame> frames = exported();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].frame, 4);
    EXPECT_EQ(frames[0].points.size(), 22u);
    // Read once each: the closed scene's nodes went with their callbacks.
    const std::vector<PaintFrame> others = exported("other");
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].points.size(), otherPoints);
    refresh();
    EXPECT_TRUE(white(100, 100));
}

TEST_F(SketchToolTest, ARenamedNodeIsStillLookedUpUnderItsOldName) {
    stroke({{100, 100}});
    mel("rename sk renamed; file -rename \"" + folder.path() + "/s.ma\"");
    clearOutput();
    mel("file -save -type \"mayaAscii\"");
    EXPECT_EQ(output().find("Scrawlbook"), std::string::npos) << output();
    refresh();
    EXPECT_TRUE(white(100, 100));  // the data is still registered under the old name
}

// The node-watch callbacks go with the first removal; a later node registers them again.
TEST_F(SketchToolTest, RemovingANodeRemovesTheTypeWatchUntilTheNextNodeIsMade) {
    mel("createNode ktPaintNode -n second; delete sk");
    mel("delete second");  // not watched: its callbacks stay until it is destroyed
    mel("createNode ktPaintNode -n third");
    edit("-pn third");
    stroke({{100, 100}});
    refresh();
    EXPECT_TRUE(white(100, 100));
}

// Each failing registration of the node's callbacks, in a runner of its own.
TEST(SketchNodeFailures, EachFailingCallbackRegistrationIsReported) {
    struct Case {
        const char* registration;
        const char* err;
    };
    const Case cases[] = {
        {"MDGMessage::addNodeAddedCallback", "Could not register add Paint NOde change callback : (kFailure)"},
        {"MDGMessage::addNodeRemovedCallback", "Could not register add Paint NOde change callback : (kFailure)"},
        {"MUiMessage::add3dViewPostRenderMsgCallback",
         "Could not attach view postrender callback to panel modelPanel4: (kFailure)"},
        {"MEventMessage::addEventCallback", "Could not register time change callback : (kFailure)"},
        {"MSceneMessage::addCallback", "\nAPI error detected in ktPaintNode at line 228\n(kFailure)"},
        // Given twice, the after-open registration fails too.
        {"MSceneMessage::addCallback; hostFault -callback MSceneMessage::addCallback",
         "line 228\n(kFailure): Unexpected Internal Failure\n\nAPI error detected in ktPaintNode at line 231\n"},
    };
    for (const Case& c : cases) {
        const HostRun run = runHost({"-c", std::string("loadPlugin ktTools; hostFault -callback ") +
                                               c.registration + "; createNode ktPaintNode -n sk;"});
        EXPECT_EQ(run.exitCode, 0) << c.registration << run.out << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.registration << "\n" << run.err;
    }
}

// Renamed, the node is not found under its registration name: the redraw reports each onion
// attribute it could not read and draws with the fallbacks (onion off, so the current frame).
TEST(SketchNodeFailures, UnreadableOnionAttributesAreReportedAndFallBack) {
    const HostRun run = runHost(
        {"-c",
         "loadPlugin ktTools; createNode ktPaintNode -n sk; string $c = `ktPaintToolContext`;"
         "ktPaintToolContext -e -pn sk $c; setToolTo $c;"
         "hostMouse -press 100 100; hostMouse -drag 100 100; hostMouse -release 100 100;"
         "rename sk other; hostSnapshot -refresh; float $p[] = `hostSnapshot -probe 100 100`;"
         "print($p[0] + \"\\n\");"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("onionBefore: (kFailure)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("onionAfter: (kFailure)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("onionMult: (kFailure)"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "1\n");
}

TEST(SketchNodeFailures, WithoutItsRenderCallbackTheNodeIsNeverDrawn) {
    const HostRun run = runHost(
        {"-c",
         "loadPlugin ktTools; hostFault -callback MUiMessage::add3dViewPostRenderMsgCallback;"
         "createNode ktPaintNode -n sk; string $c = `ktPaintToolContext`;"
         "ktPaintToolContext -e -pn sk $c; setToolTo $c;"
         "hostMouse -press 100 100; hostMouse -drag 100 100; hostMouse -release 100 100;"
         "hostSnapshot -refresh; float $p[] = `hostSnapshot -probe 100 100`; print($p[0] + \"\\n\");"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_LT(std::stod(run.out), 0.9) << run.out;  // not white after the redraw
}

}  // namespace kttest

namespace kttest {

TEST_F(SketchToolTest, ThePaintModeSetsTheCursorAndATimeChangeReturnsToPainting) {
    MPxContext* tool = kthost::findContext(ctx);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->titleString().str(), "ktPaint Tool");
    EXPECT_EQ(tool->hostCursor(), MCursor::pencilCursor);
    EXPECT_EQ(tool->getImage(MPxContext::kImage1).str(), "marqueeTool.xpm");
    edit("-pm 0");
    EXPECT_EQ(tool->hostCursor(), MCursor::handCursor);
    edit("-pm 2");
    EXPECT_EQ(tool->hostCursor(), MCursor::pencilCursor);
    edit("-pm 0");
    edit("-pm 7");  // another mode keeps the cursor and paints like mode 2
    EXPECT_EQ(tool->hostCursor(), MCursor::handCursor);

    edit("-pm 0");
    stroke({{100, 100}});  // erasing nothing
    EXPECT_TRUE(exported()[0].points.empty());
    mel("currentTime 2");
    stroke({{100, 100}});  // the first drag after the time change paints again
    EXPECT_EQ(tool->hostCursor(), MCursor::pencilCursor);
    EXPECT_EQ(frameNumbered(exported(), 2)->points.size(), 22u);
}

TEST_F(SketchToolTest, PaintModeTwoAfterAnImportKeepsTheCanvasAsItStands) {
    stroke({{100, 100}});
    const std::string path = folder.path() + "/loaded.ktpaint";
    edit("-pn sk -xp \"" + path + "\" -cl");
    mel("hostMouse -press 5 5; hostMouse -release 5 5");  // the canvas holds the disc again
    edit("-pn sk -cl");
    edit("-pn sk -im \"" + path + "\" -pm 2");
    stroke({{300, 300}});  // no reload: the frame gets the canvas, not the loaded points
    const std::vector<PaintFrame> frames = exported();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].points.size(), 44u);
}

TEST_F(SketchToolTest, BindingANodeThatIsNotASketchLeavesTheToolWithoutData) {
    mel("createNode transform -n plain");
    edit("-pn plain");
    stroke({{100, 100}});
    EXPECT_FALSE(white(100, 100));
    edit("-pn plain -cl -rf 1 -rls 1 -sh 1 2");  // data operations without data do nothing
}

TEST_F(SketchToolTest, OnionAndDrawDisableFlagsAreCheckedButChangeNothing) {
    stroke({{100, 100}});
    edit("-on 3 3 0.5 1 -dd 1 1 0.5 0 -sp 4");
    refresh();
    EXPECT_TRUE(white(100, 100));
    melFails("ktPaintToolContext -e -on 3 3 " + ctx);  // missing arguments: the parser says so
}

}  // namespace kttest
