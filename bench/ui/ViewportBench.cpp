// The viewport against what a user could write instead, in the same GL context and run:
// redrawing a panel of 1000 pose readers (drawDetail 14, cones on) against a plain
// immediate-mode loop over the same segments, and hostSnapshot -file of a 1920 x 1080 panel
// against glReadPixels plus a plain libpng write of the same buffer. Each benchmark runs
// both sides in every iteration and reports their times and the ratio as counters, after
// checking that both give the same picture or file.
#include <kthost/Output.h>
#include <kthost/Session.h>
#include <kthost/Viewport.h>

#include "posereader/logic/PoseReaderDrawing.h"
#include "ui/CameraView.h"
#include "ui/ColorTables.h"
#include "ui/Panels.h"
#include "ui/viewport/GlViewport.h"
#include "ui/viewport/SceneDrawing.h"

#include <maya/MDagPath.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include <benchmark/benchmark.h>
#include <GL/gl.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using kt::posereader::DrawList;

constexpr int kReaders = 1000;
constexpr int kSide = 32;  // readers on a 32 x 32 lattice (the first 1000 places)

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

kthost::Panel& perspPanel() { return *kthost::Panels::instance().find("modelPanel4"); }

void startHost() {
    static bool started = false;
    if (started) return;
    started = true;
    kthost::setOutputSink([](kthost::OutputChannel, const std::string&) {});
    kthost::startSession();
    kthost::startUi();
    MGlobal::executeCommand("loadPlugin ktTools;");
}

// The readers, each with the world matrix and the segment list its draw emits.
struct ReaderScene {
    std::vector<MMatrix> worlds;
    std::vector<DrawList> lists;

    ReaderScene() {
        startHost();
        MGlobal::executeCommand("file -f -new;");
        std::string mel;
        for (int i = 0; i < kReaders; ++i) {
            const double x = (i % kSide - kSide / 2) * 0.7, z = (i / kSide - kSide / 2) * 0.7;
            char line[256];
            std::snprintf(line, sizeof line,
                          "createNode ktPoseReader -n r%d; move %g 0.5 %g transform%d;"
                          "setAttr r%d.drawCone 1; setAttr r%d.maxAngle 80; setAttr r%d.minAngle 30;",
                          i, x, z, i + 1, i, i, i);
            mel += line;
        }
        mel += "select -cl;";
        MGlobal::executeCommand(MString(mel.c_str()));
        for (int i = 0; i < kReaders; ++i) {
            MSelectionList list;
            list.add(MString(("r" + std::to_string(i)).c_str()));
            MDagPath path;
            list.getDagPath(0, path);
            worlds.push_back(path.inclusiveMatrix());
            kt::posereader::DrawSettings s;
            s.cone = 1;
            s.angle = {30, 80};
            s.weight = 1.0;
            lists.push_back(kt::posereader::poseReaderDrawing(s, kt::posereader::DrawStatus::Other,
                                                              "transform" + std::to_string(i + 1)));
        }
    }
};

// What a user's own loop draws: the same segments, one glBegin per reader, after the same
// clear and camera.
void immediateLoop(const ReaderScene& scene, const kthost::CameraView& cv) {
    kthost::Panel& panel = perspPanel();
    kthost::GlViewport::instance().makeCurrent(panel);
    glViewport(0, 0, panel.width, panel.height);
    const MColor bg = kthost::backgroundColor();
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(&cv.projection.matrix[0][0]);
    glMatrixMode(GL_MODELVIEW);
    for (size_t r = 0; r < scene.lists.size(); ++r) {
        glLoadMatrixd(&cv.view.matrix[0][0]);
        glMultMatrixd(&scene.worlds[r].matrix[0][0]);
        glBegin(GL_LINES);
        for (const auto& s : scene.lists[r].segments) {
            glColor4f(s.color.r, s.color.g, s.color.b, s.color.a);
            glVertex3d(s.from.x, s.from.y, s.from.z);
            glVertex3d(s.to.x, s.to.y, s.to.z);
        }
        glEnd();
    }
    glFinish();
}

void hostRedraw() {
    std::string error;
    kthost::redrawPanel(perspPanel(), error);
    glFinish();
}

// Pixels in the readers' own greens: the part of the picture both sides must agree on.
std::vector<size_t> greenPixels() {
    std::vector<unsigned char> rgba;
    std::string error;
    kthost::readPicture(perspPanel(), rgba, error);
    std::vector<size_t> out;
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i] == 0 && rgba[i + 2] == 0 && (rgba[i + 1] == 255 || rgba[i + 1] == 204)) out.push_back(i / 4);
    return out;
}

void BM_RedrawReaders_vs_ImmediateLoop(benchmark::State& state) {
    static ReaderScene scene;
    kthost::CameraView cv;
    std::string error;
    kthost::cameraView(perspPanel(), cv, error);
    hostRedraw();
    const std::vector<size_t> host = greenPixels();
    immediateLoop(scene, cv);
    if (host.empty() || host != greenPixels()) {
        state.SkipWithError("the host and the loop draw different readers");
        return;
    }
    double hostTime = 0, loopTime = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        hostRedraw();
        hostTime += seconds(t);
        t = Clock::now();
        immediateLoop(scene, cv);
        loopTime += seconds(t);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["host_ms"] = 1e3 * hostTime / n;
    state.counters["loop_ms"] = 1e3 * loopTime / n;
    state.counters["ratio"] = hostTime / loopTime;
    state.counters["segments"] = static_cast<double>(scene.lists.size() * scene.lists[0].segments.size());
}
BENCHMARK(BM_RedrawReaders_vs_ImmediateLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A plain libpng write of a GL read-back, bottom row last as PNG wants.
void plainPngWrite(const std::string& path, int width, int height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = height - 1; row >= 0; --row) png_write_row(png, rgba.data() + static_cast<size_t>(row) * width * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_SnapshotFile_vs_ReadPixelsAndLibpng(benchmark::State& state) {
    startHost();
    MGlobal::executeCommand("file -f -new; polySphere -r 6 -sx 40 -sy 30; polyCube -w 3 -h 9 -d 3; move 8 0 0;"
                            "select -cl; modelEditor -e -da smoothShaded modelPanel4;");
    kthost::Panel& panel = perspPanel();
    panel.width = 1920;
    panel.height = 1080;
    std::string error;
    kthost::redrawPanel(panel, error);
    const std::string hostFile = "/tmp/kthost-bench-snapshot.png", plainFile = "/tmp/kthost-bench-plain.png";
    const MString command(("hostSnapshot -panel modelPanel4 -file \"" + hostFile + "\"").c_str());
    MGlobal::executeCommand(command);
    plainPngWrite(plainFile, panel.width, panel.height);
    if (slurp(hostFile).empty() || slurp(hostFile) != slurp(plainFile)) {
        state.SkipWithError("the snapshot and the plain write differ");
        return;
    }
    double hostTime = 0, plainTime = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        MGlobal::executeCommand(command);
        hostTime += seconds(t);
        t = Clock::now();
        plainPngWrite(plainFile, panel.width, panel.height);
        plainTime += seconds(t);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["snapshot_ms"] = 1e3 * hostTime / n;
    state.counters["plain_ms"] = 1e3 * plainTime / n;
    state.counters["ratio"] = hostTime / plainTime;
    std::remove(hostFile.c_str());
    std::remove(plainFile.c_str());
    kthost::resetPanels();
}
BENCHMARK(BM_SnapshotFile_vs_ReadPixelsAndLibpng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
