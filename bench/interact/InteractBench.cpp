// Interaction against what a user could write instead, in the same run:
// a click pick (hostMouse press and release with the select tool) in a scene of 10,000
// locators against one GL_SELECT pass drawing the same locators in a plain loop, narrowed
// to the same pick square; and move -r of 100,000 mesh vertices against copying the point
// array once. Both sides run in every iteration; the ratio counter is the host's time over
// the baseline's, after checking that both give the same answer.
#include <kthost/Output.h>
#include <kthost/Session.h>
#include <kthost/Viewport.h>

#include "PairedRun.h"

#include "ui/CameraView.h"
#include "ui/Panels.h"
#include "ui/ToolContexts.h"
#include "ui/viewport/GlViewport.h"

#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <string>
#include <vector>

namespace {

constexpr int kSide = 100;  // 100 x 100 locators, one unit apart
constexpr int kPickBox = 7;

void startHost() {
    static bool started = false;
    if (started) return;
    started = true;
    kthost::setOutputSink([](kthost::OutputChannel, const std::string&) {});
    kthost::startSession();
    kthost::startUi();
}

kthost::Panel& topPanel() { return *kthost::Panels::instance().find("modelPanel1"); }

// The plain loop: every locator's three lines under its world matrix, one name each, in one
// GL_SELECT pass; the closest hit's index, or -1.
int plainPick(const kthost::CameraView& cv, const std::vector<MMatrix>& worlds, int x, int y,
              std::vector<GLuint>& buffer) {
    const kthost::Panel& panel = topPanel();
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double w = kPickBox, cx = x, cy = y;
    glTranslated((panel.width - 2 * cx) / w, (panel.height - 2 * cy) / w, 0);
    glScaled(panel.width / w, panel.height / w, 1.0);
    glMultMatrixd(&cv.projection.matrix[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glInitNames();
    glPushName(0);
    for (size_t i = 0; i < worlds.size(); ++i) {
        const MMatrix m = worlds[i] * cv.view;
        glLoadMatrixd(&m.matrix[0][0]);
        glLoadName(static_cast<GLuint>(i + 1));
        glBegin(GL_LINES);
        glVertex3d(-1, 0, 0), glVertex3d(1, 0, 0);
        glVertex3d(0, -1, 0), glVertex3d(0, 1, 0);
        glVertex3d(0, 0, -1), glVertex3d(0, 0, 1);
        glEnd();
    }
    const GLint hits = glRenderMode(GL_RENDER);
    int best = -1;
    GLuint bestDepth = ~0U;
    for (GLint h = 0, at = 0; h < hits; ++h) {
        if (buffer[at + 1] < bestDepth && buffer[at] > 0) bestDepth = buffer[at + 1], best = int(buffer[at + 3]) - 1;
        at += 3 + static_cast<GLint>(buffer[at]);
    }
    return best;
}

void BM_ClickPick10000Locators_vs_PlainSelectPass(benchmark::State& state) {
    startHost();
    MGlobal::executeCommand("file -f -new");
    kthost::resetPanels();
    kthost::resetTools();
    // The top view shows 30 units across; fit the lattice with an orthographic width of 110.
    MGlobal::executeCommand("camera -e -ow 110 top; setFocus modelPanel1");
    std::vector<MMatrix> worlds;
    for (int i = 0; i < kSide * kSide; ++i) {
        const double px = i % kSide - kSide / 2.0, pz = i / kSide - kSide / 2.0;
        MGlobal::executeCommand(MString(("spaceLocator -p 0 0 0; move " + std::to_string(px) + " 0 " +
                                         std::to_string(pz)).c_str()));
        MMatrix m;
        m.matrix[3][0] = px, m.matrix[3][2] = pz;
        worlds.push_back(m);
    }
    kthost::CameraView cv;
    std::string why;
    if (!kthost::cameraView(topPanel(), cv, why)) return state.SkipWithError(why.c_str());
    // A locator off the lattice's centre; its place in the top view.
    const int target = 37 * kSide + 61;
    double fx = 0, fy = 0;
    cv.project(MPoint(0, 0, 0) * worlds[target], fx, fy);
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    const MString click(("hostMouse -panel modelPanel1 -press " + at + "; hostMouse -panel modelPanel1 -release " + at).c_str());
    std::vector<GLuint> buffer(4 * worlds.size() + 16);

    MGlobal::executeCommand(click);
    MStringArray picked;
    MGlobal::executeCommand("ls -sl", picked);
    kthost::GlViewport::instance().makeCurrent(topPanel());
    const int plain = plainPick(cv, worlds, x, y, buffer);
    const std::string expected = "locator" + std::to_string(target + 1);
    if (picked.length() != 1 || picked[0].str() != expected || plain != target)
        return state.SkipWithError("the host and the plain pass pick different locators");
    ktbench::runPaired(
        state, "plain_over_host", [&] { MGlobal::executeCommand(click); },
        [&] {
            kthost::GlViewport::instance().makeCurrent(topPanel());
            benchmark::DoNotOptimize(plainPick(cv, worlds, x, y, buffer));
        });
    state.counters["locators"] = static_cast<double>(worlds.size());
}
BENCHMARK(BM_ClickPick10000Locators_vs_PlainSelectPass)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MoveRelative100000Vertices_vs_CopyPoints(benchmark::State& state) {
    startHost();
    MGlobal::executeCommand("file -f -new");
    MGlobal::executeCommand("polyPlane -sx 316 -sy 316 -w 10 -h 10 -ch 0");
    MSelectionList list;
    list.add("pPlaneShape1");
    MDagPath path;
    list.getDagPath(0, path);
    MFnMesh mesh(path);
    MPointArray before;
    mesh.getPoints(before);
    const unsigned int n = before.length();
    const MString move(("move -r 0 0.5 0 pPlane1.vtx[0:" + std::to_string(n - 1) + "]").c_str());
    MGlobal::executeCommand(move);
    MPointArray after;
    mesh.getPoints(after);
    if (n < 100000 || after.length() != n || after[n / 2].y != before[n / 2].y + 0.5)
        return state.SkipWithError("the move did not move every vertex");
    std::vector<MPoint> source(&before[0], &before[0] + n), copy;
    double moveTotal = 0, copyTotal = 0;
    for (auto _ : state) {
        copyTotal += ktbench::secondsOf([&] {
            copy = source;
            benchmark::DoNotOptimize(copy.data());
        });
        const double seconds = ktbench::secondsOf([&] { MGlobal::executeCommand(move); });
        moveTotal += seconds;
        state.SetIterationTime(seconds);
        MGlobal::executeCommand("flushUndo");  // the undo queue would hold every iteration's points
    }
    state.counters["copy_over_move"] = copyTotal / moveTotal;
    state.counters["baseline_ms"] = 1e3 * copyTotal / static_cast<double>(state.iterations());
    state.counters["vertices"] = n;
}
BENCHMARK(BM_MoveRelative100000Vertices_vs_CopyPoints)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
