// The viewport's MEL commands: panels, cameras, pictures, their errors, and the viewport
// as the runner starts it (or cannot).
#include "UiTesting.h"

#include "PngSize.h"
#include "RunHost.h"
#include "ui/viewport/PngFile.h"

#include <maya/MUiMessage.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace kttest {

namespace {

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string tempDir() {
    char dir[] = "/tmp/kthost-ui-XXXXXX";
    return ::mkdtemp(dir) ? dir : "/tmp";
}

}  // namespace

class ViewportCommandTest : public ViewportTest {
  protected:
    void TearDown() override {
        ViewportTest::TearDown();
        if (!m_dir.empty()) std::system(("rm -rf " + shellQuote(m_dir)).c_str());
    }
    const std::string& dir() {
        if (m_dir.empty()) m_dir = tempDir();
        return m_dir;
    }

  private:
    std::string m_dir;
};

TEST_F(ViewportCommandTest, PanelCommandsNameAndChangeThePanels) {
    EXPECT_EQ(strings("getPanel -type modelPanel").size(), 4u);
    EXPECT_TRUE(strings("getPanel -type scriptedPanel").empty());
    EXPECT_EQ(str("getPanel -typeOf modelPanel2"), "modelPanel");
    mel("setFocus modelPanel2");
    EXPECT_EQ(str("getPanel -wf"), "modelPanel2");
    EXPECT_EQ(str("getPanel -underPointer"), "modelPanel2");
    mel("lookThru side");
    EXPECT_EQ(str("modelPanel -q -cam modelPanel2"), "side");
    mel("lookThru top modelPanel3");
    EXPECT_EQ(str("lookThru -q modelPanel3"), "top");
    mel("modelPanel -e -cam perspShape modelPanel1");
    EXPECT_EQ(str("modelPanel -q -cam modelPanel1"), "persp");
    EXPECT_EQ(str("modelEditor -q -da modelPanel4"), "wireframe");
    mel("modelEditor -e -displayAppearance flatShaded modelPanel4");
    EXPECT_EQ(str("modelEditor -q -displayAppearance modelPanel4"), "flatShaded");
}

TEST_F(ViewportCommandTest, IsolateSelectShowsOnlyWhatWasSelected) {
    mel("polyCube -n a; move -r 3 0 0 a; polyCube -n b; move -r -3 0 0 b; select a;");
    mel("isolateSelect -state 1 modelPanel4; select -cl");
    EXPECT_EQ(num("isolateSelect -q -state modelPanel4"), 1);
    refresh();
    EXPECT_TRUE(colorNear(3, 0.5, 0.5, {0, 0.016, 0.376, 1}));
    EXPECT_FALSE(colorNear(-3, 0.5, 0.5, {0, 0.016, 0.376, 1}));
    refresh("modelPanel2");  // other panels are not isolated
    EXPECT_TRUE(colorNear(-3, 0.5, 0.5, {0, 0.016, 0.376, 1}, 1, "modelPanel2"));
    mel("isolateSelect -state 0 modelPanel4");
    refresh();
    EXPECT_TRUE(colorNear(-3, 0.5, 0.5, {0, 0.016, 0.376, 1}));
}

TEST_F(ViewportCommandTest, ViewFitFramesTheSelectionAndUndoes) {
    mel("polyCube -n far; move 40 10 -30 far; select far");
    const auto before = project(40, 10, -30);
    mel("viewFit");
    const auto after = project(40, 10, -30);
    EXPECT_NEAR(after[0], 480, 1e-6);
    EXPECT_NEAR(after[1], 270, 1e-6);
    // The cube now fills the view: its corners lie inside the port, the farthest of them
    // near its upper or lower edge.
    double reach = 0;
    for (double dx : {-0.5, 0.5})
        for (double dy : {-0.5, 0.5})
            for (double dz : {-0.5, 0.5}) {
                const auto corner = project(40 + dx, 10 + dy, -30 + dz);
                EXPECT_TRUE(corner[0] > 0 && corner[0] < 960 && corner[1] > 0 && corner[1] < 540);
                reach = std::max(reach, std::abs(corner[1] - 270));
            }
    EXPECT_GT(reach, 135);
    mel("undo");
    EXPECT_NEAR(project(40, 10, -30)[0], before[0], 1e-6);
    // An orthographic view fits its width.
    mel("select far; viewFit modelPanel2");
    EXPECT_NEAR(project(40, 10, -30, "modelPanel2")[0], 480, 1e-6);
    EXPECT_LT(num("camera -q -ow front"), 5);
}

TEST_F(ViewportCommandTest, SnapshotWritesWhatThePanelShows) {
    mel("spaceLocator; move 0 0 0.45; select -cl");
    const std::string file = dir() + "/shot.png";
    EXPECT_EQ(str("hostSnapshot -panel modelPanel1 -refresh -file \"" + file + "\""), file);
    EXPECT_EQ(pngSize(file), (std::array<int, 2>{960, 540}));
    // -probe without -refresh reads the last picture; with it, a new one. Zoomed in ten
    // times, the locator's X arm crosses a pixel that showed only background before.
    mel("camera -e -ow 3 top");
    const auto p = project(0.35, 0, 0.45, "modelPanel1");
    const int x = static_cast<int>(p[0]), y = static_cast<int>(p[1]);
    EXPECT_TRUE(sameColor(probe(x, y, "modelPanel1"), background())) << rgbaText(probe(x, y, "modelPanel1"));
    mel("hostSnapshot -panel modelPanel1 -refresh");
    EXPECT_TRUE(colorNear(0.35, 0, 0.45, {0, 0.016, 0.376, 1}, 1, "modelPanel1"));
}

TEST_F(ViewportCommandTest, PlayblastWritesEveryFrameThroughTheSamePath) {
    static int postRenders = 0;
    postRenders = 0;
    const MCallbackId id = MUiMessage::add3dViewPostRenderMsgCallback(
        "modelPanel4", [](const MString&, void*) { ++postRenders; });
    mel("currentTime 7");
    const std::string base = dir() + "/blast";
    EXPECT_EQ(str("playblast -format image -filename \"" + base +
                  "\" -startTime 1 -endTime 3 -widthHeight 320 200 -viewer 0 -percent 100"),
              base + ".####.png");
    for (const char* frame : {".0001.png", ".0002.png", ".0003.png"})
        EXPECT_EQ(pngSize(base + frame), (std::array<int, 2>{320, 200})) << frame;
    EXPECT_FALSE(exists(base + ".0004.png"));
    EXPECT_EQ(postRenders, 3);
    EXPECT_NE(output().find("Playblast frame 2 of 1-3: " + base + ".0002.png\n"), std::string::npos)
        << output();
    // Time and port size are as they were.
    EXPECT_EQ(num("currentTime -q"), 7);
    EXPECT_EQ(panel().width, 960);
    // The package's default percent is 50.
    mel("playblast -format image -filename \"" + base + "half\" -st 1 -et 1 -wh 320 200 -v 0");
    EXPECT_EQ(pngSize(base + "half.0001.png"), (std::array<int, 2>{160, 100}));
    MMessage::removeCallback(id);
}

TEST_F(ViewportCommandTest, ContactSheetLaysTheFramesOutInRowsTopFirst) {
    const std::string base = dir() + "/f";
    mel("playblast -format image -filename \"" + base + "\" -st 1 -et 3 -wh 40 20 -percent 100 -v 0;"
        "playblast -format image -filename \"" + base + "big\" -st 1 -et 1 -wh 41 20 -percent 100 -v 0;");
    const std::string sheet = dir() + "/sheet.png";
    EXPECT_EQ(str("hostContactSheet -file \"" + sheet + "\" -columns 2 -gap 3 \"" + base + ".0001.png\" \"" +
                  base + ".0002.png\" \"" + base + ".0003.png\""),
              sheet);
    EXPECT_EQ(pngSize(sheet), (std::array<int, 2>{2 * 40 + 3 * 3, 2 * 20 + 3 * 3}));
    // The first picture's bottom-left pixel lands one gap in from the left, one row of
    // pictures and two gaps up from the bottom; the empty fourth place shows the background.
    int w = 0, h = 0;
    std::vector<unsigned char> frame, laid;
    std::string why;
    ASSERT_TRUE(kthost::readPng(base + ".0001.png", w, h, frame, why)) << why;
    ASSERT_TRUE(kthost::readPng(sheet, w, h, laid, why)) << why;
    auto pixel = [](const std::vector<unsigned char>& rgba, int width, int x, int y) {
        return std::vector<unsigned char>(rgba.begin() + (y * width + x) * 4, rgba.begin() + (y * width + x) * 4 + 4);
    };
    for (int y : {0, 10, 19})
        for (int x : {0, 20, 39}) EXPECT_EQ(pixel(laid, w, 3 + x, 3 + 20 + 3 + y), pixel(frame, 40, x, y)) << x << " " << y;
    EXPECT_EQ(pixel(laid, w, 3 + 40 + 3 + 20, 3 + 10), pixel(laid, w, 0, 0));
    const struct {
        std::string command, message;
    } cases[] = {
        {"hostContactSheet -file \"" + sheet + "\" \"" + base + ".0001.png\" \"" + base + "big.0001.png\"",
         "hostContactSheet: picture 2 is 41 x 20, the first 40 x 20"},
        {"hostContactSheet -file \"" + sheet + "\" \"" + base + ".missing.png\"", "hostContactSheet: Cannot read"},
        {"hostContactSheet -file \"" + sheet + "\" -columns 0 \"" + base + ".0001.png\"",
         "hostContactSheet: -columns must be 1 to 64 and -gap 0 to 256"},
        {"hostContactSheet \"" + base + ".0001.png\"", "hostContactSheet: name the sheet with -file"},
    };
    for (const auto& c : cases) {
        clearOutput();
        melFails(c.command);
        EXPECT_NE(output().find("// Error: " + c.message), std::string::npos) << c.command << "\n" << output();
    }
}

// Bad input: a clear error and nothing changed.
TEST_F(ViewportCommandTest, BadInputIsRefusedAndChangesNothing) {
    const std::string base = dir() + "/bad";
    const struct {
        std::string command, message;
    } cases[] = {
        {"modelPanel -q -cam nowhere", "modelPanel: Object 'nowhere' not found."},
        {"modelEditor -e -da shiny modelPanel4", "modelEditor: Invalid display appearance 'shiny'"},
        {"modelEditor -q -da nowhere", "modelEditor: Object 'nowhere' not found."},
        {"lookThru nosuchcam", "lookThru: 'nosuchcam' is not a camera."},
        {"lookThru persp nowhere", "lookThru: Object 'nowhere' not found."},
        {"setFocus nowhere", "setFocus: Object 'nowhere' not found."},
        {"camera -e -fl 50 nosuchcam", "camera: 'nosuchcam' is not a camera."},
        {"camera -e -fl 0 persp", "camera: -focalLength must be above 0"},
        {"camera -e -ncp 20000 persp", "camera: the near clip plane must lie before the far clip plane"},
        {"hostSnapshot -panel nowhere -refresh", "hostSnapshot: Object 'nowhere' not found."},
        {"hostSnapshot -probe 960 0", "hostSnapshot: the pixel (960, 0) lies outside the 960 x 540 port of modelPanel4"},
        {"hostSnapshot -probe -1 5", "hostSnapshot: the pixel (-1, 5) lies outside"},
        {"hostSnapshot -refresh -file \"/nonexistent/dir/x.png\"", "hostSnapshot: Cannot write \"/nonexistent/dir/x.png\""},
        {"playblast -format image -filename \"" + base + "\" -wh 0 480 -v 0", "playblast: -widthHeight must be positive (0 x 480)"},
        {"playblast -format image -filename \"" + base + "\" -wh 640 -5 -v 0", "playblast: -widthHeight must be positive"},
        {"playblast -format image -filename \"" + base + "\" -st 10 -et 5 -v 0", "playblast: the start time 10 lies after the end time 5"},
        {"playblast -format image -filename \"/nonexistent/dir/x\" -st 1 -et 2 -v 0", "playblast: Cannot write"},
        {"playblast -format movie -filename \"" + base + "\"", "playblast: only -format image"},
    };
    for (const auto& c : cases) {
        clearOutput();
        melFails(c.command);
        EXPECT_NE(output().find("// Error: " + c.message), std::string::npos) << c.command << "\n" << output();
    }
    EXPECT_EQ(str("modelEditor -q -da modelPanel4"), "wireframe");
    EXPECT_EQ(str("modelPanel -q -cam modelPanel4"), "persp");
    EXPECT_EQ(str("getPanel -wf"), "modelPanel4");
    EXPECT_EQ(num("camera -q -fl persp"), 35);
    EXPECT_DOUBLE_EQ(num("camera -q -ncp persp"), 0.1);
    EXPECT_FALSE(exists(base + ".0001.png"));
    EXPECT_FALSE(exists(base + ".0010.png"));
}

TEST_F(ViewportCommandTest, RefreshRedrawsEveryPanelOrTheCurrentOne) {
    static std::vector<std::string> drawn;
    drawn.clear();
    auto record = [](const MString& panel, void*) { drawn.push_back(panel.str()); };
    std::vector<MCallbackId> ids;
    for (const char* p : {"modelPanel1", "modelPanel2", "modelPanel3", "modelPanel4"})
        ids.push_back(MUiMessage::add3dViewPostRenderMsgCallback(p, record));
    mel("refresh");
    EXPECT_EQ(drawn, (std::vector<std::string>{"modelPanel1", "modelPanel2", "modelPanel3", "modelPanel4"}));
    drawn.clear();
    mel("refresh -cv -f");
    EXPECT_EQ(drawn, std::vector<std::string>{"modelPanel4"});
    for (MCallbackId id : ids) MMessage::removeCallback(id);
}

// The core layers link no GL: only the ui layer does.
TEST(ViewportLinking, CoreLibrariesLinkNoGl) {
    const char* core[] = {"foundation", "dg", "command", "dag", "anim", "geometry", "scene", "plugin"};
    for (const char* layer : core) {
        const std::string lib = binaryDir() + "/lib/libkthost_" + layer + ".so";
        ASSERT_TRUE(exists(lib)) << lib;
        FILE* pipe = ::popen(("ldd " + shellQuote(lib)).c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string deps;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) deps += buffer;
        ::pclose(pipe);
        EXPECT_NE(deps.find("libc.so"), std::string::npos) << lib << "\n" << deps;  // ldd ran
        for (const char* gl : {"libGL.", "libEGL", "libOpenGL", "libGLX", "libGLU", "libpng", "libfreetype"})
            EXPECT_EQ(deps.find(gl), std::string::npos) << layer << " links " << gl << "\n" << deps;
    }
}

TEST(ViewportRunner, WithoutAnEglDisplayTheHostRunsOnWithOneWarning) {
    const std::vector<std::string> noEgl = {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json"};
    HostRun run = runHost({"-c", "print (`getPanel -wf` + \"\\n\"); refresh;"}, noEgl);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("// Warning: The viewport is off: "), 0u) << run.out;
    EXPECT_EQ(run.out.find("// Warning:", 1), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("modelPanel4\n"), std::string::npos) << run.out;
    run = runHost({"-c", "hostSnapshot -refresh"}, noEgl);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("// Error: hostSnapshot: the viewport is off"), std::string::npos) << run.out;
    // Batch never opens the viewport and warns of nothing.
    run = runHost({"-batch", "-c", "refresh; print \"done\\n\";"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "done\n");
}

TEST(ViewportRunner, TheReaderPictureOfTheReadme) {
    const std::string dir = tempDir();
    const HostRun run = runHost({"-c", "loadPlugin ktTools; createNode ktPoseReader; hostSnapshot -refresh -file \"" +
                                           dir + "/reader.png\""});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(pngSize(dir + "/reader.png"), (std::array<int, 2>{960, 540}));
    std::system(("rm -rf " + shellQuote(dir)).c_str());
}

}  // namespace kttest
