// The sketch file's host side: the scene path through MEL, the file object, the messages.
#include "sketch/SketchFileIO.h"
#include "sketch/logic/PaintData.h"

#include "HostFixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace kttest {

using namespace kt::sketch;

class SketchFileIO : public HostTest {};

TEST_F(SketchFileIO, PathFollowsTheSceneName) {
    // The path is derived from the current scene name, so the scene is renamed before anything is
    // asked.
    mel("file -rename \"/proj/scenes/shot10.ma\";");
    EXPECT_EQ(sketchFilePathFor("ktPaintNode1").str(), "/proj/scenes/shot10_ktPaintNode1.ktpaint");
    // An empty node name puts "error" directly after the scene name, without the underscore.
    EXPECT_EQ(sketchFilePathFor("").str(), "/proj/scenes/shot10error.ktpaint");
}

TEST_F(SketchFileIO, WritesAndReadsBackThroughTheFileObject) {
    const std::string path = "/tmp/kt_sketch_io_test.ktpaint";
    {
        // The source lives in an inner block, so it is destroyed and unregistered before the file
        // is read back.
        ktPaintData data("ioSource");
        PaintFrame frame;
        frame.frame = 12;
        PaintPoint p{};
        p.x = 40;
        p.y = 37;
        p.color = {1, 1, 1, 1};
        p.brushSize = 3;
        p.portWidth = 960;
        p.portHeight = 540;
        frame.points.push_back(p);
        data.frames.push_back(frame);
        writeSketchFileTo(data, MString(path.c_str()));
    }
    ktPaintData target("ioTarget");
    // The reader looks its sketch up by name, so the target has to exist before this call.
    readSketchFileFrom(MString(path.c_str()), "ioTarget");
    ASSERT_EQ(target.frames.size(), 1u);
    EXPECT_EQ(target.frames[0].frame, 12);
    ASSERT_EQ(target.frames[0].points.size(), 1u);
    EXPECT_EQ(target.frames[0].points[0].portWidth, 960);
    std::remove(path.c_str());
}

TEST_F(SketchFileIO, AMissingFileIsReportedAndReadsNothing) {
    ktPaintData target("ioMissing");
    readSketchFileFrom("/tmp/no/such/sketch.ktpaint", "ioMissing");
    // The host adds the line feed; the message itself ends with the path.
    EXPECT_EQ(output(), "Anim Paint no file found:/tmp/no/such/sketch.ktpaint\n");
    EXPECT_TRUE(target.frames.empty());
}

}  // namespace kttest
