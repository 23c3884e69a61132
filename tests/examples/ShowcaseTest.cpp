// The README's main job, played as a user plays it: its figures and the pictures it writes.
#include "PngSize.h"
#include "RunHost.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

namespace kttest {
namespace {

TEST(Showcase, PrintsItsFiguresAndWritesItsPictures) {
    TempFolder folder;
    HostRun run = runHost({std::string(KT_SOURCE_DIR) + "/examples/showcase.mel", "--", folder.path()});
    if (run.out.find("The viewport is off") != std::string::npos) GTEST_SKIP() << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const char* figure :
         {"elbow ring at frame 48 lies 0.43 from the joint (0.5 at rest)",
          "elbow ring at frame 48 0.43 without, 0.5 with it",
          "mirrorData pairs 182 of 210 points across Z",
          "enters the forearm at (-0.5, 2, 0) and leaves at (0.5, 2, 0)",
          "elbow ring at frame 48 0.43 without the corrective, 0.5 with it",
          "moving key 2 on the trail by 0.5 up sets ball.ty at frame 17 from 1.7 to 2.2",
          "1 trail, ball.ty at frame 17 2.2",
          "one drag of its rotate ring turns the wrist to (0, 0, -40), undo brings it back to (0, 0, 0)",
          "onion skins 2 before and 2 after; frame 12's ring shows (1, 0.451, 0.102)",
          "the sketch read back, frame 12's ring (1, 0.451, 0.102)",
          "wrote 10 files in "})
        EXPECT_NE(run.out.find(figure), std::string::npos) << figure << "\n" << run.out;
    for (const char* still : {"trail.png", "sketch.png", "manipulator.png", "corrective-on.png", "corrective-off.png", "pose-reader.png"})
        EXPECT_EQ(pngSize(folder.path() + "/" + still), (std::array<int, 2>{960, 540})) << still;
    EXPECT_EQ(pngSize(folder.path() + "/contact-sheet.png"),
              (std::array<int, 2>{4 * 480 + 5 * 4, 2 * 270 + 3 * 4}));
    for (const char* frame : {"arm.0001.png", "arm.0024.png", "arm.0048.png"})
        EXPECT_EQ(pngSize(folder.path() + "/frames/" + frame), (std::array<int, 2>{480, 270}))
            << frame;
    for (const char* file : {"showcase.ma", "showcase_wristSketch.ktpaint"})
        EXPECT_TRUE(std::ifstream(folder.path() + "/" + file).good()) << file;
}

}  // namespace
}  // namespace kttest
