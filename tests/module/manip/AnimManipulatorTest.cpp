// The animation manipulator through the host: the tool on real transforms and joints,
// dragged with hostManip as mouse events drag it, its settings, rebuilds, followers,
// warnings, undo, and its callbacks gone once the tool is off.
#include "RunHost.h"
#include "UiTesting.h"

#include "ui/manip/ManipState.h"
#include "ui/viewport/ManipDrawing.h"

#include <kthost/Contexts.h>

#include <maya/MPxManipContainer.h>

#include <maya/MCallbackIdArray.h>
#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MMessage.h>

#include <random>

namespace kttest {

namespace {

using Vec = std::vector<double>;

constexpr double kTol = 1e-6;
const double kPi = std::acos(-1.0);

}  // namespace

class AnimManipulatorTest : public ViewportTest {
  protected:
    static void SetUpTestSuite() {
        ViewportTest::SetUpTestSuite();
        loadModuleForSuite();
    }

    void TearDown() override {
        kthost::runMel("setToolTo selectSuperContext;");
        ViewportTest::TearDown();
    }

    /// A new tool (its construction resets the settings), edited with `flags`, made current.
    std::string activate(const std::string& flags = "") {
        const std::string name = str("ktAnimManipulatorContext");
        if (!flags.empty()) mel("ktAnimManipulatorContext -e " + flags + " " + name);
        mel("setToolTo " + name);
        return name;
    }

    Vec doubles(const std::string& source) {
        MDoubleArray r;
        EXPECT_TRUE(MGlobal::executeCommand(MString(source.c_str()), r)) << source << "\n" << output();
        return Vec(r.begin(), r.end());
    }
    Vec attr(const std::string& plug) { return doubles("getAttr " + plug); }
    Vec manipValue(const std::string& container, const std::string& flag) {
        return doubles("hostManip -q -container " + container + " -" + flag);
    }
    void drag(const std::string& container, const std::string& flag, const Vec& v) {
        std::ostringstream s;
        s.precision(17);
        s << "hostManip -container " << container << " -" << flag << " " << v[0] << " " << v[1] << " " << v[2];
        mel(s.str());
    }
    std::vector<std::string> containers() { return strings("hostManip -list"); }

    static void expectNear(const Vec& actual, const Vec& expected, double tol = kTol) {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tol) << "component " << i;
    }
    /// A node's world matrix as the host composes it.
    MMatrix world(const std::string& name) { return path(name).inclusiveMatrix(); }
    /// The XYZ angles (degrees) of a matrix's rotation.
    static Vec degrees(const MMatrix& m) {
        MEulerRotation e;
        e = m;
        return {e.x * 180 / kPi, e.y * 180 / kPi, e.z * 180 / kPi};
    }
};

TEST_F(AnimManipulatorTest, TheToolNamesItselfAndStartsWithTheDefaultSettings) {
    const std::string tool = activate();
    EXPECT_EQ(str("contextInfo -c " + tool), "ktAnimManipulator");
    EXPECT_EQ(str("contextInfo -t " + tool), "Quillmoor Manipulator");
    EXPECT_EQ(kthost::findContext(tool)->hostHelpString().str(), "Move the object using the manipulator");
    const struct {
        const char* flags;
        const char* result;
    } queries[] = {
        {"-m", "2"}, {"-rm", "0"}, {"-p", "1"}, {"-camera", "persp"}, {"-dm", "0"}, {"-mm", "1"},
        // With several query flags the last one in the order m, rm, p, c, dm, mm answers.
        {"-c -m", "persp"}, {"-mm -m", "1"}, {"-dm -rm", "0"},
    };
    for (const auto& q : queries)
        EXPECT_EQ(str(std::string("ktAnimManipulatorContext -q ") + q.flags + " " + tool), q.result) << q.flags;
    mel("ktAnimManipulatorContext -e -m 3 -rm 1 -p 0 -c top -dm 2 -mm off " + tool);
    EXPECT_EQ(str("ktAnimManipulatorContext -q -m " + tool), "3");
    EXPECT_EQ(str("ktAnimManipulatorContext -q -c " + tool), "top");
    EXPECT_EQ(str("ktAnimManipulatorContext -q -mm " + tool), "0");
    // The settings are the process's: a new tool resets them for every tool.
    str("ktAnimManipulatorContext");
    EXPECT_EQ(str("ktAnimManipulatorContext -q -m " + tool), "2");
}

TEST_F(AnimManipulatorTest, NothingSelectedMeansNoManipulators) {
    mel("polyCube -n box; select box");
    activate();
    EXPECT_EQ(containers(), std::vector<std::string>{"ktAnimManipulator1"});
    mel("select -cl");
    EXPECT_TRUE(containers().empty());
}

TEST_F(AnimManipulatorTest, TheRotatePivotNotTheOriginFollowsTheTriad) {
    mel("createNode transform -n box; setAttr box.rotatePivot 1 2 0; setAttr box.rotatePivotTranslate 0 0 1;"
        "setAttr box.translate 3 0 0; setAttr box.rotateY 90; select box");
    activate();
    const Vec pivot = manipValue("ktAnimManipulator1", "triadPoint");
    // rp (1, 2, 0) turned about itself stays; rpt and translate move it.
    expectNear(pivot, {4, 2, 1});
    drag("ktAnimManipulator1", "triadPoint", {pivot[0] + 1, pivot[1], pivot[2]});
    expectNear(attr("box.translate"), {4, 0, 0});
    expectNear(manipValue("ktAnimManipulator1", "triadPoint"), {5, 2, 1});
}

// Seeded random transforms and joints with pivots, rotate axes, joint orients and every
// rotate order, under a turned and moved parent: after a drag the host's own composition
// puts the rotate pivot at the triad and turns the object to the rotate manipulator (in
// object mode its orientation, in world mode by its increment, about a custom pivot with
// the rotate pivot swung around it).
TEST_F(AnimManipulatorTest, DragsLandWhereTheHostComposesTheObject) {
    std::mt19937 rng(2013);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto triple = [&](double r) {
        std::ostringstream s;
        s << uniform(-r, r) << " " << uniform(-r, r) << " " << uniform(-r, r);
        return s.str();
    };
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const bool joint = k % 2 == 1;
        mel("file -f -new; createNode transform -n parent; setAttr parent.translate " + triple(4) +
            "; setAttr parent.rotate " + triple(90));
        mel(joint ? "select -cl; joint -n obj; parent obj parent; setAttr obj.jointOrient " + triple(60)
                  : "createNode transform -n obj -p parent; setAttr obj.rotatePivot " + triple(2) +
                        "; setAttr obj.rotatePivotTranslate " + triple(1));
        mel("setAttr obj.rotateAxis " + triple(40) + "; setAttr obj.rotateOrder " + std::to_string(k % 6) +
            "; setAttr obj.rotate " + triple(80) + "; setAttr obj.translate " + triple(3) + "; select obj");
        activate();
        const Vec target{uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)};
        drag("ktAnimManipulator1", "triadPoint", target);
        expectNear(doubles("xform -q -ws -rp obj"), target, 1e-6);
        const MEulerRotation turn(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
        const MMatrix wanted = world("obj") * turn.asMatrix();
        drag("ktAnimManipulator1", "rotation", degrees(wanted));
        expectNear(degrees(world("obj")), degrees(wanted), 1e-5);
        expectNear(doubles("xform -q -ws -rp obj"), target, 1e-6);  // the pivot stays
        // World mode: the manipulator's value is a world increment.
        mel("setToolTo selectSuperContext");
        activate("-rm 1");
        const MEulerRotation increment(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
        const MMatrix turned = world("obj") * increment.asMatrix();
        drag("ktAnimManipulator1", "rotation", degrees(increment.asMatrix()));
        expectNear(degrees(world("obj")), degrees(turned), 1e-5);
        // About a custom pivot q: the rotate pivot swings about q by the turn.
        mel("setToolTo selectSuperContext");
        activate("-p 2");
        const Vec q{uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)};
        drag("ktAnimManipulator1", "directionEnd", q);
        const Vec p0 = doubles("xform -q -ws -rp obj");
        const MMatrix before = world("obj");
        const MMatrix after = before * MEulerRotation(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).asMatrix();
        drag("ktAnimManipulator1", "rotation", degrees(after));
        expectNear(degrees(world("obj")), degrees(after), 1e-5);
        auto rotationOnly = [](MMatrix m) {
            m(3, 0) = m(3, 1) = m(3, 2) = 0;
            for (int r = 0; r < 3; ++r) {
                const double n = std::sqrt(m(r, 0) * m(r, 0) + m(r, 1) * m(r, 1) + m(r, 2) * m(r, 2));
                for (int c = 0; c < 3; ++c) m(r, c) /= n;
            }
            return m;
        };
        const MVector swung = MVector(p0[0] - q[0], p0[1] - q[1], p0[2] - q[2]) *
                              (rotationOnly(before).inverse() * rotationOnly(after));
        expectNear(doubles("xform -q -ws -rp obj"), {q[0] + swung.x, q[1] + swung.y, q[2] + swung.z}, 1e-5);
        mel("setToolTo selectSuperContext");
    }
}

TEST_F(AnimManipulatorTest, AJointsRotationExcludesItsJointOrient) {
    mel("select -cl; joint -n j1; setAttr j1.jointOrient 0 0 90; setAttr j1.rotateX 30; select j1");
    activate();
    // The rotate manipulator starts at the joint's whole orientation...
    expectNear(manipValue("ktAnimManipulator1", "rotation"), degrees(world("j1")));
    // ... and turning it by 20 degrees about the world Z axis gives rotate values that,
    // composed with the orient, make that world orientation.
    MEulerRotation turn(0, 0, 20 * kPi / 180);
    const MMatrix wanted = world("j1") * turn.asMatrix();
    drag("ktAnimManipulator1", "rotation", degrees(wanted));
    const Vec r = attr("j1.rotate");
    const MMatrix composed = MEulerRotation(r[0] * kPi / 180, r[1] * kPi / 180, r[2] * kPi / 180).asMatrix() *
                             MEulerRotation(0, 0, kPi / 2).asMatrix();
    expectNear(degrees(composed), degrees(wanted));
    EXPECT_NEAR(attr("j1.jointOrientZ")[0], 90, kTol);
}

TEST_F(AnimManipulatorTest, WorldModeAppliesEachIncrementToTheCurrentOrientation) {
    mel("createNode transform -n box; setAttr box.rotateOrder 2; setAttr box.rotateX 30; select box");
    activate("-rm 1");
    expectNear(manipValue("ktAnimManipulator1", "rotation"), {0, 0, 0});
    for (int step = 1; step <= 2; ++step) {
        drag("ktAnimManipulator1", "rotation", {0, 0, 10});
        // The manipulator goes back to zero after each pass: the next value is a new increment.
        expectNear(manipValue("ktAnimManipulator1", "rotation"), {0, 0, 0});
        const MMatrix expected = MEulerRotation(kPi / 6, 0, 0).asMatrix() *
                                 MEulerRotation(0, 0, step * 10 * kPi / 180).asMatrix();
        expectNear(degrees(world("box")), degrees(expected));
    }
}

TEST_F(AnimManipulatorTest, ACustomPivotSwingsTheTargetAroundItAndOutlivesTheManipulator) {
    mel("createNode transform -n box; setAttr box.translate 2 0 0; select box");
    activate("-p 2");
    // The direction manipulator's end is the custom pivot (a process-wide value: where it
    // starts before any was placed is tested in a process of its own).
    drag("ktAnimManipulator1", "directionEnd", {0, 0, 0});
    drag("ktAnimManipulator1", "rotation", {0, 0, 90});
    expectNear(attr("box.translate"), {0, 2, 0});
    expectNear(attr("box.rotate"), {0, 0, 90});
    // A new selection starts with its direction pointing at the same custom pivot.
    mel("createNode transform -n other; setAttr other.translate 0 0 5; select other");
    expectNear(manipValue(containers().at(0), "directionEnd"), {0, 0, 0});
}

TEST_F(AnimManipulatorTest, SpaceModesOrientTheTriad) {
    mel("createNode transform -n parent; setAttr parent.rotateY 90; createNode transform -n child -p parent;"
        "setAttr child.rotateX 45; createNode transform -n ref; setAttr ref.rotateZ 30;"
        "select child ref");
    const struct {
        int mode;
        const char* of;  // the node whose world rotation the triad takes, or none
    } cases[] = {{0, "child"}, {1, "parent"}, {2, nullptr}, {4, "ref"}, {7, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Pivot mode 0 with multi mode on: one manipulator per object.
        activate("-p 0 -m " + std::to_string(c.mode));
        ASSERT_EQ(containers().size(), 2u);
        kthost::LiveContainer* live = kthost::findContainer("ktAnimManipulator1");
        ASSERT_TRUE(live);
        const MVector orientation = live->container->hostState().children.at(0)->orientation;
        const Vec got{orientation.x * 180 / kPi, orientation.y * 180 / kPi, orientation.z * 180 / kPi};
        expectNear(got, c.of ? degrees(world(c.of)) : Vec{0, 0, 0});
        mel("setToolTo selectSuperContext");
    }
}

TEST_F(AnimManipulatorTest, OneManipulatorDragsTheOtherSelectedObjectsAlong) {
    mel("createNode transform -n a; setAttr a.translate 0 1 0; createNode transform -n b; setAttr b.translate 0 2 0;"
        "createNode transform -n c; select a b c");
    activate();
    EXPECT_EQ(containers().size(), 1u);
    const MMatrix aBefore = world("a"), bBefore = world("b"), cBefore = world("c");
    drag("ktAnimManipulator1", "rotation", {0, 0, 90});
    drag("ktAnimManipulator1", "triadPoint", {1, 0, 0});
    // The followers keep their place relative to c, as if they were its children.
    const MMatrix rel = cBefore.inverse() * world("c");
    EXPECT_TRUE((aBefore * rel).isEquivalent(world("a"), 1e-9));
    EXPECT_TRUE((bBefore * rel).isEquivalent(world("b"), 1e-9));
    expectNear(attr("a.translate"), {0, 0, 0});
}

TEST_F(AnimManipulatorTest, WithoutMultiModeFollowersCopyTheMoveAndTurnInPlace) {
    mel("createNode transform -n a; setAttr a.translate 5 0 0; createNode transform -n c; select a c");
    activate("-p 0 -mm off -m 1");
    drag("ktAnimManipulator1", "triadPoint", {0, 3, 0});
    expectNear(attr("a.translate"), {5, 3, 0});
    drag("ktAnimManipulator1", "rotation", {0, 0, 90});
    expectNear(attr("a.translate"), {5, 3, 0});
    expectNear(attr("a.rotate"), {0, 0, 90});
}

TEST_F(AnimManipulatorTest, MultiModeGivesEachObjectItsOwnManipulator) {
    mel("createNode transform -n a; setAttr a.translate 1 0 0; createNode transform -n b;"
        "setAttr b.translate 2 0 0; createNode transform -n c; setAttr c.translate 3 0 0; select a b c");
    activate("-p 0");
    const std::vector<std::string> all = containers();
    ASSERT_EQ(all.size(), 3u);
    for (int i = 0; i < 3; ++i) expectNear(manipValue(all[i], "triadPoint"), {i + 1.0, 0, 0});
    drag(all[0], "triadPoint", {1, 5, 0});
    expectNear(attr("a.translate"), {1, 5, 0});
    expectNear(attr("b.translate"), {2, 0, 0});
}

TEST_F(AnimManipulatorTest, SelectionsItCannotManipulateAreWarnedAbout) {
    mel("polyCube -n box");
    activate();
    const struct {
        const char* selection;
        std::vector<std::string> warnings;
        size_t manipulators;
    } cases[] = {
        // Once per pass for the last item.
        {"select box time1",
         {"Object in selection list is not a dag node.", "Object in selection list is not a dag node."}, 0},
        {"select boxShape", {"Object cannot be manipulated: boxShape"}, 0},
        {"select box.vtx[0]", {"Object cannot be manipulated: boxShape"}, 0},
        // A follower that cannot follow stops the connection of the manipulator.
        {"select boxShape box",
         {"Object cannot be manipulated: boxShape", "Error connecting manipulator to object: box"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        clearOutput();
        expectErrors();
        mel(c.selection);
        std::vector<std::string> warnings;
        std::istringstream lines(output());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("// Warning: ", 0) == 0) warnings.push_back(line.substr(12));
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(containers().size(), c.manipulators);
    }
}

TEST_F(AnimManipulatorTest, AChangeOfTimeRebuildsTheManipulatorsWhereTheObjectsAreNow) {
    mel("createNode transform -n box; setKeyframe -t 1 -v 0 box.tx; setKeyframe -t 10 -v 9 box.tx;"
        "currentTime 1; select box");
    activate();
    expectNear(manipValue("ktAnimManipulator1", "triadPoint"), {0, 0, 0});
    mel("currentTime 10");
    expectNear(manipValue("ktAnimManipulator1", "triadPoint"), {9, 0, 0});
}

TEST_F(AnimManipulatorTest, ADragUndoesAsOneStep) {
    mel("createNode transform -n box; select box");
    activate();
    mel("hostManip -container ktAnimManipulator1 -press");
    drag("ktAnimManipulator1", "triadPoint", {1, 0, 0});
    drag("ktAnimManipulator1", "triadPoint", {2, 0, 0});
    mel("hostManip -container ktAnimManipulator1 -release");
    drag("ktAnimManipulator1", "triadPoint", {2, 4, 0});  // a value change on its own
    expectNear(attr("box.translate"), {2, 4, 0});
    mel("undo");
    expectNear(attr("box.translate"), {2, 0, 0});
    mel("undo");
    expectNear(attr("box.translate"), {0, 0, 0});
    mel("redo");
    expectNear(attr("box.translate"), {2, 0, 0});
}

TEST_F(AnimManipulatorTest, NoCallbackOutlivesTheTool) {
    mel("createNode transform -n box; select box");
    const std::string tool = activate("-m 3 -c persp");
    MObject camera = node("persp");
    MCallbackIdArray ids;
    MMessage::nodeCallbacks(camera, ids);
    EXPECT_EQ(ids.length(), 1u);
    // The camera callback keeps the triad turned like the camera's own rotation.
    mel("setAttr persp.rotateY 10");
    const MVector turned = kthost::findContainer("ktAnimManipulator1")->container->hostState().children.at(0)->orientation;
    expectNear({turned.x, turned.y, turned.z}, {attr("persp.rx")[0] * kPi / 180, 10 * kPi / 180, 0});
    mel("setToolTo selectSuperContext");
    MMessage::nodeCallbacks(camera, ids);
    EXPECT_EQ(ids.length(), 0u);
    EXPECT_TRUE(containers().empty());
    // Selection and time changes reach no tool now.
    mel("select -cl; select box; currentTime 5; setAttr persp.rotateY 20");
    EXPECT_TRUE(containers().empty());
}

TEST_F(AnimManipulatorTest, ADeletedTargetTakesItsManipulatorWithIt) {
    mel("createNode transform -n box; select box");
    activate();
    mel("delete box");
    EXPECT_TRUE(containers().empty());
    mel("undo; select box");
    EXPECT_EQ(containers().size(), 1u);
}

TEST_F(AnimManipulatorTest, UnreadableFlagValuesChangeNothing) {
    const std::string tool = activate();
    melFails("ktAnimManipulatorContext -e -m notANumber " + tool);
    melFails("ktAnimManipulatorContext -e -mm " + tool);
    EXPECT_EQ(str("ktAnimManipulatorContext -q -m " + tool), "2");
    EXPECT_EQ(str("ktAnimManipulatorContext -q -mm " + tool), "1");
}

TEST_F(AnimManipulatorTest, TheMouseDragsATriadArrowAlongItsAxisAndARingAboutItsAxis) {
    mel("createNode transform -n box; select box");
    activate();
    auto mouse = [&](const char* action, const std::array<double, 2>& at, const std::string& panel) {
        mel(std::string("hostMouse -panel ") + panel + " -" + action + " " + std::to_string(std::lround(at[0])) + " " +
            std::to_string(std::lround(at[1])));
    };
    // Halfway along the X arrow, dragged to where x = 2 lies further out.
    mouse("press", project(3, 0, 0), "modelPanel4");
    mouse("drag", project(5, 0, 0), "modelPanel4");
    mouse("release", project(5, 0, 0), "modelPanel4");
    const Vec t = attr("box.translate");
    EXPECT_NEAR(t[0], 2, 0.05);  // whole pixels
    EXPECT_EQ(t[1], 0);
    EXPECT_EQ(t[2], 0);
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"box"});
    // In the front view the Z ring faces the camera: a quarter turn along it.
    M3dView view = kthost::ViewAccess::bind(&panel("modelPanel2"));
    const double r = kthost::manipUnit(view, MPoint(t[0], 0, 0));
    auto onRing = [&](double degrees) {
        const double a = degrees * kPi / 180;
        return project(t[0] + r * std::cos(a), r * std::sin(a), 0, "modelPanel2");
    };
    mouse("press", onRing(45), "modelPanel2");
    mouse("drag", onRing(90), "modelPanel2");
    mouse("drag", onRing(135), "modelPanel2");
    mouse("release", onRing(135), "modelPanel2");
    EXPECT_NEAR(attr("box.rotateZ")[0], 90, 1.0);
    mel("undo");
    EXPECT_NEAR(attr("box.rotateZ")[0], 0, kTol);
}

TEST_F(AnimManipulatorTest, TheViewportShowsTheRotateRingsAndTheTriad) {
    mel("polyCube -n box; select box");
    activate();
    refresh();
    // Red is drawn only by the X arrow and the X ring; none shows without the tool.
    const Rgba red{0.9, 0.1, 0.1, 1};
    const int withTool = countColor(picture(), 960, 0, 0, 960, 540, red);
    mel("setToolTo selectSuperContext");
    refresh();
    EXPECT_GT(withTool, 100);
    EXPECT_EQ(countColor(picture(), 960, 0, 0, 960, 540, red), 0);
}

}  // namespace kttest


namespace kttest {
namespace {

std::string missing(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos ? "" : "'" + needle + "' not in:\n" + haystack;
}

// Rows 4 and 5 stop the load (and steps 4 and 5 the unload) with the API-error report at
// the lines the module has always reported.
TEST(AnimManipulatorRegistration, AFailingRowOrStepIsReportedAtItsLine) {
    const std::string load = "print(catch(`loadPlugin ktTools`));";
    const std::string unload = "loadPlugin ktTools; hostFault -deregister ";
    const struct {
        std::string script;
        const char* report;
    } cases[] = {
        {"hostFault -register ktAnimManipulatorContext -kind context;" + load, "line 162"},
        {"hostFault -register ktAnimManipulator -kind node;" + load, "line 166"},
        {unload + "ktAnimManipulatorContext -kind context; print(catch(`unloadPlugin ktTools`));", "line 330"},
        {unload + "ktAnimManipulator -kind node; print(catch(`unloadPlugin ktTools`));", "line 333"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const HostRun run = runHost({"-c", c.script});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(missing(run.out, "1"), "");
        EXPECT_EQ(missing(run.err, std::string("\nAPI error detected in pluginMain at ") + c.report +
                                       "\n(kFailure): Unexpected Internal Failure\n"),
                  "");
    }
}

// In a fresh process no custom pivot has been placed: pivot mode 2 shows the direction
// manipulator with its direction left alone.
TEST(AnimManipulatorProcess, PivotModeTwoBeforeAnyCustomPivotLeavesTheDirectionAlone) {
    const HostRun run = runHost({"-c",
                                 "loadPlugin ktTools; createNode transform -n box; setAttr box.translate 1 2 3;"
                                 "select box; string $t = `ktAnimManipulatorContext`;"
                                 "ktAnimManipulatorContext -e -p 2 $t; setToolTo $t;"
                                 "print(`hostManip -q -container ktAnimManipulator1 -directionEnd`);"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // The start is the pivot, the direction the manipulator's own (0, 0, 1).
    EXPECT_EQ(run.out, "1\n2\n4\n");
}

// A camera name that names nothing, or no DAG node: the triad keeps its orientation, the
// failure is reported, and the manipulator still works.
TEST(AnimManipulatorProcess, SpaceModeThreeWithoutACameraReportsAndCarriesOn) {
    for (const char* camera : {"noSuchCamera", "time1"}) {
        SCOPED_TRACE(camera);
        const HostRun run = runHost({"-c", std::string("loadPlugin ktTools; createNode transform -n box; select box;"
                                                       "string $t = `ktAnimManipulatorContext`;"
                                                       "ktAnimManipulatorContext -e -m 3 -c ") +
                                               camera +
                                               " $t; setToolTo $t;"
                                               "hostManip -container ktAnimManipulator1 -triadPoint 0 1 0;"
                                               "print(`getAttr box.ty`);"});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out, "1");
        EXPECT_EQ(missing(run.err, "\nAPI error detected in ktAnimManipulator at line "), "");
    }
}

}  // namespace
}  // namespace kttest
