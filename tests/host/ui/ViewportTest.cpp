// The offscreen viewport through the API: panels and cameras, buffers, the drawing order
// and display statuses (probed in real pictures), render callbacks, text and picking.
#include "UiTesting.h"

#include "dg/NodeType.h"
#include "dg/PluginBaseTypes.h"
#include "ui/DisplayStatus.h"

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MUiMessage.h>

#include <GL/gl.h>
#include <pthread.h>

#include <stdexcept>

namespace kttest {

namespace {

const Rgba kDormant{0, 0.016, 0.376, 1}, kActive{1, 1, 1, 1}, kLead{0.263, 1, 0.639, 1},
    kTemplate{0.471, 0.471, 0.471, 1}, kActiveTemplate{1, 0.69, 0.69, 1},
    kAffected{0.784, 0, 0.784, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1},
    kYellow{1, 1, 0, 1}, kBlack{0, 0, 0, 1};

// A locator whose draw changes GL state, leaves an attribute push and a glBegin open, and
// throws: the next object must still draw normally.
struct UnrulyLocator : MPxLocatorNode {
    static MStatus initialize() { return MS::kSuccess; }
    void draw(M3dView&, const MDagPath&, M3dView::DisplayStyle, M3dView::DisplayStatus) override {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glLineWidth(9);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glBegin(GL_LINES);
        throw std::runtime_error("boom");
    }
};

// Widens lines and returns without putting the width back.
struct WideningLocator : MPxLocatorNode {
    static MStatus initialize() { return MS::kSuccess; }
    void draw(M3dView&, const MDagPath&, M3dView::DisplayStyle, M3dView::DisplayStatus) override {
        glLineWidth(9);
    }
};

// Draws its local X axis in red.
struct RedLineLocator : MPxLocatorNode {
    static MStatus initialize() { return MS::kSuccess; }
    void draw(M3dView& view, const MDagPath&, M3dView::DisplayStyle, M3dView::DisplayStatus) override {
        view.beginGL();
        view.setDrawColor(13, M3dView::kDormantColors);
        glBegin(GL_LINES);
        glVertex3d(0, 0, 0);
        glVertex3d(1, 0, 0);
        glEnd();
        view.endGL();
    }
};

// Keeps the path and status each of its draws is given.
struct PathRecordingLocator : MPxLocatorNode {
    static std::vector<std::string>& drawn() {
        static std::vector<std::string> paths;
        return paths;
    }
    static MStatus initialize() { return MS::kSuccess; }
    void draw(M3dView&, const MDagPath& path, M3dView::DisplayStyle, M3dView::DisplayStatus status) override {
        drawn().push_back(path.fullPathName().str() + (status == M3dView::kLead ? " lead" : ""));
    }
};

template <typename T>
void registerLocator(const char* name, unsigned int id) {
    kthost::NodeTypeRegistry& registry = kthost::NodeTypeRegistry::instance();
    if (registry.find(name)) return;
    auto type = std::make_unique<kthost::NodeType>();
    type->name = name;
    type->id = MTypeId(id);
    type->kind = MPxNode::kLocatorNode;
    type->apiType = kthost::pluginApiType(MPxNode::kLocatorNode);
    type->creator = [] { return new T; };
    type->pluginName = "testPlugin";
    ASSERT_TRUE(registry.registerType(std::move(type), kthost::pluginBaseType(MPxNode::kLocatorNode),
                                      T::initialize));
}

M3dView viewOf(const char* panel) {
    M3dView view;
    EXPECT_TRUE(M3dView::getM3dViewFromModelPanel(panel, view)) << panel;
    return view;
}

}  // namespace

TEST_F(ViewportTest, PanelsStartAsThePackageStartsThem) {
    EXPECT_EQ(strings("getPanel -all"),
              (std::vector<std::string>{"modelPanel1", "modelPanel2", "modelPanel3", "modelPanel4"}));
    EXPECT_EQ(str("getPanel -wf"), "modelPanel4");
    const char* cameras[] = {"top", "front", "side", "persp"};
    for (int i = 0; i < 4; ++i) {
        const std::string panel = "modelPanel" + std::to_string(i + 1);
        EXPECT_EQ(str("modelPanel -q -cam " + panel), cameras[i]);
        M3dView view = viewOf(panel.c_str());
        EXPECT_EQ(view.portWidth(), 960);
        EXPECT_EQ(view.portHeight(), 540);
        MDagPath camera;
        ASSERT_TRUE(view.getCamera(camera));
        EXPECT_EQ(camera.partialPathName().str(), std::string(cameras[i]) + "Shape");
    }
    EXPECT_EQ(M3dView::numberOf3dViews(), 4u);
    M3dView active = M3dView::active3dView();
    MDagPath camera;
    ASSERT_TRUE(active.getCamera(camera));
    EXPECT_EQ(camera.partialPathName().str(), "perspShape");
}

// Where world points land in each default camera: the perspective camera looks at the
// origin; the orthographic ones show 30 units across 960 pixels (32 per unit).
TEST_F(ViewportTest, DefaultCamerasProjectAsThePackageFramesThem) {
    struct Case {
        const char* panel;
        double x, y, z, px, py;
    };
    const Case cases[] = {
        {"modelPanel4", 0, 0, 0, 480, 270},  {"modelPanel1", 1, 0, 0, 512, 270},
        {"modelPanel1", 0, 0, -1, 480, 302}, {"modelPanel2", 1, 0, 0, 512, 270},
        {"modelPanel2", 0, 1, 0, 480, 302},  {"modelPanel3", 0, 0, -1, 512, 270},
        {"modelPanel3", 0, 1, 0, 480, 302},
    };
    for (const Case& c : cases) {
        const auto p = project(c.x, c.y, c.z, c.panel);
        EXPECT_NEAR(p[0], c.px, 1e-6) << c.panel << " " << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR(p[1], c.py, 1e-6) << c.panel << " " << c.x << " " << c.y << " " << c.z;
    }
    // The perspective view: a 35 mm lens on the 1.41732 inch wide film gate fills the port
    // width; one unit along the camera's right at the centre of interest.
    const double pixelsPerUnit = 960 / (2 * 44.82186966202994 * 1.41732 * 25.4 / 2 / 35.0);
    const auto right = project(std::sqrt(0.5), 0, -std::sqrt(0.5));
    EXPECT_NEAR(right[0] - 480, pixelsPerUnit, 1e-6);
}

TEST_F(ViewportTest, CameraAttributesChangeThePicture) {
    const double before = project(std::sqrt(0.5), 0, -std::sqrt(0.5))[0] - 480;
    mel("camera -e -fl 70 persp");
    EXPECT_NEAR(project(std::sqrt(0.5), 0, -std::sqrt(0.5))[0] - 480, 2 * before, 1e-6);
    EXPECT_DOUBLE_EQ(num("camera -q -fl persp"), 70);
    mel("undo");
    EXPECT_DOUBLE_EQ(num("camera -q -fl persp"), 35);

    mel("camera -e -o 1 -ow 15 persp");
    EXPECT_NEAR(project(std::sqrt(0.5), 0, -std::sqrt(0.5))[0] - 480, 64, 1e-6);
    mel("camera -e -o 0 persp");

    mel("camera -e -ow 15 top");
    EXPECT_NEAR(project(1, 0, 0, "modelPanel1")[0], 544, 1e-6);

    // The grid axes cross at the origin; a far clip plane before it clips them away.
    refresh();
    EXPECT_TRUE(colorNear(0, 0, 0, kBlack));
    mel("camera -e -fcp 40 persp");
    refresh();
    EXPECT_FALSE(colorNear(0, 0, 0, kBlack));
    mel("camera -e -fcp 10000 -ncp 50 persp");
    refresh();
    EXPECT_FALSE(colorNear(0, 0, 0, kBlack));
    mel("camera -e -ncp 0.1 persp");

    mel("camera -e -p 0 0 50 -rot 0 0 0 persp");
    const auto centre = project(0, 0, 0);
    EXPECT_NEAR(centre[0], 480, 1e-6);
    EXPECT_NEAR(centre[1], 270, 1e-6);
    EXPECT_EQ(std::vector<double>({0, 0, 50}), [&] {
        MDoubleArray a;
        MGlobal::executeCommand("camera -q -p persp", a);
        return std::vector<double>(a.begin(), a.end());
    }());
}

// The panel's surface has one colour buffer: every draw-buffer name draws what the user
// sees at once, GL_BACK reads what the last redraw drew, and a redraw replaces it all.
TEST_F(ViewportTest, DrawBufferNamesAllDrawWhatThePanelShows) {
    M3dView view = viewOf("modelPanel4");
    const struct {
        GLenum buffer;
        Rgba color;
    } cases[] = {{GL_FRONT, kRed}, {GL_BACK, kGreen}, {GL_FRONT_AND_BACK, kBlue}};
    for (const auto& c : cases) {
        refresh();
        ASSERT_TRUE(view.beginGL());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDrawBuffer(c.buffer);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glColor3d(c.color[0], c.color[1], c.color[2]);
        glRectd(-1, -1, -0.9, -0.9);
        glDrawBuffer(GL_BACK);
        view.endGL();
        // Shown without a redraw, and read back from GL_BACK too.
        EXPECT_TRUE(sameColor(probe(5, 5), c.color)) << rgbaText(probe(5, 5));
        ASSERT_TRUE(view.beginGL());
        glReadBuffer(GL_BACK);
        float pixel[4];
        glReadPixels(5, 5, 1, 1, GL_RGBA, GL_FLOAT, pixel);
        EXPECT_TRUE(sameColor({pixel[0], pixel[1], pixel[2], 1}, c.color));
        view.endGL();
    }
    refresh();
    EXPECT_TRUE(sameColor(probe(5, 5), background()));
    // Taking another panel's view makes its surface the one GL reads, without beginGL.
    mel("camera -e -fcp 50 top");
    refresh("modelPanel1");
    viewOf("modelPanel1");
    float pixel[4];
    glReadBuffer(GL_BACK);
    glReadPixels(480, 270, 1, 1, GL_RGBA, GL_FLOAT, pixel);
    EXPECT_TRUE(sameColor({pixel[0], pixel[1], pixel[2], 1}, background()));  // the grid is clipped away
    viewOf("modelPanel4");
    glReadPixels(480, 270, 1, 1, GL_RGBA, GL_FLOAT, pixel);
    EXPECT_FALSE(sameColor({pixel[0], pixel[1], pixel[2], 1}, background()));  // the grid axes cross here
}

// Mesh wires by display status: dormant, active (selected, not last), lead (last),
// template, active template, active affected.
TEST_F(ViewportTest, MeshWiresDrawInTheirDisplayStatusColour) {
    mel("polyCube -n a; move -r 3 0 0 a; polyCube -n b; move -r -3 0 0 b; spaceLocator -n driver;"
        "select -cl;");
    const struct {
        const char* setup;
        Rgba a, b;
    } cases[] = {
        {"select -cl", kDormant, kDormant},
        {"select a b", kActive, kLead},
        {"select b a", kLead, kActive},
        {"select -cl; setAttr a.template 1", kTemplate, kDormant},
        {"select a", kActiveTemplate, kDormant},
        {"setAttr a.template 0; connectAttr driver.tx b.tz; select driver", kDormant, kAffected},
    };
    for (const auto& c : cases) {
        mel(c.setup);
        refresh();
        // Each cube's front top edge, in its world place.
        EXPECT_TRUE(colorNear(3, 0.5, 0.5, c.a)) << c.setup << " a " << rgbaText(colorAt(3, 0.5, 0.5));
        EXPECT_TRUE(colorNear(-3, 0.5, 0.5, c.b)) << c.setup << " b " << rgbaText(colorAt(-3, 0.5, 0.5));
    }
    EXPECT_EQ(M3dView::displayStatus(path("b")), M3dView::kActiveAffected);
}

TEST_F(ViewportTest, HiddenObjectsAreNotDrawn) {
    const char* cases[] = {"setAttr a.visibility 0", "setAttr aShape.intermediateObject 1",
                           "group -n g a; setAttr g.visibility 0"};
    for (const char* hide : cases) {
        kthost::resetScene();
        mel("polyCube -n a; move -r 3 0 0 a; select -cl");
        refresh();
        ASSERT_TRUE(colorNear(3, 0.5, 0.5, kDormant)) << hide;
        mel(hide);
        refresh();
        EXPECT_FALSE(colorNear(3, 0.5, 0.5, kDormant)) << hide;
    }
}

// The scene walk keeps its place in a stack of its own: a hierarchy deeper than a small
// thread stack could recurse through is still walked to its shape.
TEST_F(ViewportTest, AHierarchyDeeperThanTheCallStackIsStillWalked) {
    const int depth = 2000;
    mel("string $p = `createNode transform`; for ($i = 1; $i < " + std::to_string(depth) +
        "; $i++) $p = `createNode transform -p $p`; spaceLocator -n deep; parent -r deep $p; select -cl");
    struct Walk {
        kthost::ShapeList list;
        static void* run(void* self) {
            static_cast<Walk*>(self)->list = kthost::shapesToDraw(kthost::currentSelection(), nullptr);
            return nullptr;
        }
    } walk;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 128 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, &Walk::run, &walk), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    ASSERT_EQ(walk.list.shapes.size(), 1u);
    EXPECT_EQ(walk.list.shapes[0].path().length(), static_cast<unsigned>(depth + 2));
    EXPECT_EQ(walk.list.shapes[0].path().partialPathName(), MString("deepShape"));
}

TEST_F(ViewportTest, ShadedAppearanceLightsMeshesGrey) {
    mel("polyCube -n a -w 4 -h 4 -d 4; select -cl");
    refresh();
    const Rgba wire = colorAt(0, 2, 0);  // inside the top face: the grid or the background
    mel("modelEditor -e -da smoothShaded modelPanel4");
    refresh();
    const Rgba lit = colorAt(0, 2, 0);
    EXPECT_FALSE(sameColor(lit, wire));
    EXPECT_FALSE(sameColor(lit, background()));
    EXPECT_NEAR(lit[0], lit[1], 1e-6);  // grey
    EXPECT_NEAR(lit[1], lit[2], 1e-6);
    EXPECT_GT(lit[0], 0.1);
    EXPECT_EQ(viewOf("modelPanel4").displayStyle(), M3dView::kGouraudShaded);
}

TEST_F(ViewportTest, BuiltinLocatorsDrawACross) {
    mel("spaceLocator -n loc; move 2 0 2 loc; select -cl");
    refresh();
    EXPECT_TRUE(colorNear(2, 0.5, 2, kDormant));
    EXPECT_TRUE(colorNear(2.5, 0, 2, kDormant));
}

TEST_F(ViewportTest, APluginDrawThatThrowsLeavesTheNextObjectDrawingNormally) {
    registerLocator<UnrulyLocator>("testUnrulyLocator", 0x7F301);
    registerLocator<RedLineLocator>("testRedLineLocator", 0x7F302);
    mel("createNode testUnrulyLocator; createNode testRedLineLocator -n red; move 0 2 0 transform2;"
        "select -cl");
    refresh();
    EXPECT_NE(output().find("draw failed: boom"), std::string::npos) << output();
    expectErrors();
    // The red line lies where its world matrix puts it, one pixel wide.
    EXPECT_TRUE(colorNear(0.5, 2, 0, kRed));
    const auto p = project(0.5, 2, 0);
    EXPECT_FALSE(sameColor(probe(static_cast<int>(p[0]), static_cast<int>(p[1]) + 4), kRed));
}

// What plug-in draws leave behind goes no further than the plug-ins: the host's own drawing
// after them (here a post-render callback) starts from the state before them.
TEST_F(ViewportTest, StateLeftByPluginDrawsEndsWithThem) {
    registerLocator<WideningLocator>("testWideningLocator", 0x7F304);
    mel("createNode testWideningLocator; select -cl");
    auto post = [](const MString&, void*) {
        glColor3d(1, 0, 0);
        glBegin(GL_LINES);
        glVertex3d(0, 2, 0);
        glVertex3d(1, 2, 0);
        glEnd();
    };
    const MCallbackId id = MUiMessage::add3dViewPostRenderMsgCallback("modelPanel4", post);
    refresh();
    EXPECT_TRUE(MMessage::removeCallback(id));
    EXPECT_TRUE(colorNear(0.5, 2, 0, kRed));
    const auto p = project(0.5, 2, 0);
    EXPECT_FALSE(sameColor(probe(static_cast<int>(p[0]), static_cast<int>(p[1]) + 4), kRed));
}

// A shape under two parents draws once per instance, each draw given the path the scene
// walk came by and that path's own status.
TEST_F(ViewportTest, PluginDrawsGetThePathOfEachInstance) {
    registerLocator<PathRecordingLocator>("testPathLocator", 0x7F303);
    mel("group -em -n outer; createNode transform -n inner -p outer;"
        "createNode testPathLocator -n rec -p inner; createNode transform -n other;"
        "parent -add -s rec other; select -r other");
    PathRecordingLocator::drawn().clear();
    refresh();
    EXPECT_EQ(PathRecordingLocator::drawn(), (std::vector<std::string>{"|outer|inner|rec", "|other|rec lead"}));
}

TEST_F(ViewportTest, RenderCallbacksRunAroundTheSceneWithTheCameraLoaded) {
    static std::vector<std::string> calls;
    calls.clear();
    auto pre = [](const MString& panel, void*) { calls.push_back("pre " + panel.str()); };
    auto post = [](const MString& panel, void*) {
        calls.push_back("post " + panel.str());
        glColor3d(1, 1, 0);
        glPointSize(5);
        glBegin(GL_POINTS);
        glVertex3d(0, 1, 0);
        glEnd();
    };
    MStatus status;
    const MCallbackId a = MUiMessage::add3dViewPreRenderMsgCallback("modelPanel4", pre, nullptr, &status);
    EXPECT_TRUE(status);
    const MCallbackId b = MUiMessage::add3dViewPostRenderMsgCallback("modelPanel4", post);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    refresh();
    refresh("modelPanel1");
    EXPECT_EQ(calls, (std::vector<std::string>{"pre modelPanel4", "post modelPanel4"}));
    EXPECT_TRUE(sameColor(colorAt(0, 1, 0), kYellow));
    EXPECT_TRUE(MMessage::removeCallback(a));
    EXPECT_TRUE(MMessage::removeCallback(b));
    refresh();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(sameColor(colorAt(0, 1, 0), kYellow));

    EXPECT_EQ(MUiMessage::add3dViewPostRenderMsgCallback("noSuchPanel", post, nullptr, &status), 0u);
    EXPECT_FALSE(status);
}

// kLeft starts the text at the point, kRight ends it there, kCenter centres it.
TEST_F(ViewportTest, DrawTextAlignsAsThePackageDoes) {
    static M3dView::TextPosition alignment;
    auto post = [](const MString& panel, void*) {
        M3dView view;
        M3dView::getM3dViewFromModelPanel(panel, view);
        view.setDrawColor(MColor(1, 1, 0));
        view.drawText("MMMM", MPoint(0, 0, 0), alignment);
    };
    const MCallbackId id = MUiMessage::add3dViewPostRenderMsgCallback("modelPanel4", post);
    const auto origin = project(0, 0, 0);
    const int x = static_cast<int>(origin[0]), y = static_cast<int>(origin[1]);
    const struct {
        M3dView::TextPosition position;
        bool left, right;
    } cases[] = {{M3dView::kLeft, false, true}, {M3dView::kRight, true, false}, {M3dView::kCenter, true, true}};
    for (const auto& c : cases) {
        alignment = c.position;
        refresh();
        const std::vector<unsigned char> rgba = picture();
        const int leftCount = countColor(rgba, 960, x - 60, y - 2, x - 1, y + 12, kYellow);
        const int rightCount = countColor(rgba, 960, x + 1, y - 2, x + 60, y + 12, kYellow);
        EXPECT_EQ(leftCount > 0, c.left) << c.position << " " << leftCount;
        EXPECT_EQ(rightCount > 0, c.right) << c.position << " " << rightCount;
        // The baseline passes through the point: nothing of "M" hangs below it.
        EXPECT_EQ(countColor(rgba, 960, x - 60, y - 6, x + 60, y - 1, kYellow), 0);
    }
    MMessage::removeCallback(id);
}

TEST_F(ViewportTest, ViewAndWorldCoordinatesRoundTrip) {
    M3dView view = viewOf("modelPanel4");
    short x = 0, y = 0;
    ASSERT_TRUE(view.worldToView(MPoint(0, 0, 0), x, y));
    EXPECT_NEAR(x, 480, 1);  // the port centre, give or take rounding
    EXPECT_NEAR(y, 270, 1);
    EXPECT_FALSE(view.worldToView(MPoint(1000, 0, -1000), x, y));  // outside the port
    MPoint nearPoint, farPoint;
    ASSERT_TRUE(view.viewToWorld(480, 270, nearPoint, farPoint));
    const MVector ray = (farPoint - nearPoint).normal();
    const MVector toOrigin = (MPoint(0, 0, 0) - nearPoint);
    EXPECT_LT((toOrigin - ray * (toOrigin * ray)).length(), 1e-6);
    MMatrix projection, modelView;
    EXPECT_TRUE(view.projectionMatrix(projection));
    EXPECT_TRUE(view.modelViewMatrix(modelView));
    const MPoint clip = MPoint(0, 0, 0) * modelView * projection;
    EXPECT_NEAR(clip.x / clip.w, 0, 1e-9);
}

TEST_F(ViewportTest, SelectCountsHitsInsideThePickRegion) {
    M3dView view = viewOf("modelPanel4");
    const auto origin = project(0, 0, 0);
    auto hits = [&](double x, double y) {
        panel().pickRegion = kthost::PickRegion{x - 2, y - 2, 4, 4};
        view.beginGL();
        MMatrix projection, modelView;
        view.projectionMatrix(projection);
        view.modelViewMatrix(modelView);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(&projection.matrix[0][0]);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(&modelView.matrix[0][0]);
        EXPECT_TRUE(view.beginSelect());
        EXPECT_TRUE(view.selectMode());
        glBegin(GL_POINTS);
        glVertex3d(0, 0, 0);
        glEnd();
        const int n = view.endSelect();
        view.endGL();
        return n;
    };
    EXPECT_EQ(hits(origin[0], origin[1]), 1);
    EXPECT_EQ(hits(origin[0] + 50, origin[1]), 0);
    EXPECT_FALSE(view.selectMode());
}

TEST_F(ViewportTest, ColourTablesHoldThePaletteAndRefuseOtherIndices) {
    M3dView view = viewOf("modelPanel4");
    MStatus status;
    const MColor lead = view.colorAtIndex(19, M3dView::kActiveColors, &status);
    EXPECT_TRUE(status);
    EXPECT_FLOAT_EQ(lead.g, 1.0F);
    EXPECT_FLOAT_EQ(view.colorAtIndex(19, M3dView::kDormantColors).r, lead.r);
    view.colorAtIndex(32, M3dView::kActiveColors, &status);
    EXPECT_FALSE(status);
    EXPECT_FALSE(view.setDrawColor(40, M3dView::kDormantColors));
    EXPECT_FLOAT_EQ(view.colorAtIndex(0, M3dView::kBackgroundColor).r, 0.631F);
}

TEST_F(ViewportTest, AViewBoundToNoPanelRefusesEveryCall) {
    M3dView view;
    MStatus status;
    EXPECT_FALSE(view.beginGL());
    EXPECT_FALSE(view.drawText("x", MPoint()));
    EXPECT_FALSE(view.refresh());
    EXPECT_EQ(view.portWidth(&status), 0);
    EXPECT_FALSE(status);
    EXPECT_FALSE(M3dView::getM3dViewFromModelPanel("noSuchPanel", view));
    EXPECT_FALSE(M3dView::get3dView(4, view));
}

}  // namespace kttest
