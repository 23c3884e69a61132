/*
 * Checks the sketch file's text format and the handling of files around it. formatSketchFile
 * writes a fixed header and then marker-led blocks with one value per line; parseSketchFile reads
 * such text leniently and appends the frames it finds. writeSketchFile and readSketchFile connect
 * this text to the disk and to a sketch registered by name. Writer tests compare exact text,
 * reader tests feed damaged or extreme text, and the file tests work in a temporary folder of
 * their own. The last test covers how the path is derived from the scene path and the node name.
 */
#include <sketch/logic/SketchFile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace kt::sketch {
namespace {

namespace fs = std::filesystem;

// Colour, sizes and position are small whole numbers, so the text form loses nothing and a point
// can be compared exactly after a round trip.
PaintPoint whitePixel(float x, float y) {
    PaintPoint p;
    p.color = {1.0f, 1.0f, 1.0f, 1.0f};
    p.brushSize = 3.0f;
    p.portWidth = 960.0f;
    p.portHeight = 540.0f;
    p.x = x;
    p.y = y;
    return p;
}

std::string formatted(const std::vector<PaintFrame>& frames) {
    std::string text;
    formatSketchFile(frames, text);
    return text;
}

// Cuts the header off by its length, which holds only while the output starts with exactly
// sketchFileHeader().
std::string body(const std::vector<PaintFrame>& frames) {
    return formatted(frames).substr(sketchFileHeader().size());
}

// The parser appends to the list it is given, so each call starts with a fresh one.
std::vector<PaintFrame> parsed(std::string_view text) {
    std::vector<PaintFrame> frames;
    parseSketchFile(text, frames);
    return frames;
}

// getline drops the line feed and yields no extra empty line after the final one, so the count
// equals the number of terminated lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A point block whose nine number lines are given as one string each.
std::string pointBlock(const std::vector<std::string>& lines) {
    // The nine lines are four colour channels, the reserved value, brush size, port width, port
    // height and the position list, whose pieces end in a semicolon.
    std::string block = "###Point###\n";
    for (const std::string& line : lines) block += line + "\n";
    return block;
}

// The text form of whitePixel(40, 37).
const std::string kWhitePoint =
    pointBlock({"1", "1", "1", "1", "0", "3", "960", "540", "40,37,0;"});

// ---- Writer ----

TEST(SketchFileWriter, ReproducesTheDocumentedFrameByteForByte) {
    // The initialiser has the reserved value first, but the file has the frame number first: {0,
    // 12} is written as 12, then 0.
    const std::vector<PaintFrame> frames{PaintFrame{0, 12, {whitePixel(40, 37)}}};
    EXPECT_EQ(body(frames),
              "###PointFrame###\n12\n0\n###Point###\n1\n1\n1\n1\n0\n3\n960\n540\n40,37,0;\n");
}

TEST(SketchFileWriter, AnEmptySketchIsExactlyTheHeader) {
    const std::string text = formatted({});
    EXPECT_EQ(text, sketchFileHeader());
    const std::vector<std::string> lines = splitLines(text);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(text.back(), '\n');
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("//", 0), 0u) << line;
    // The opening rule has 76 dashes and the closing one 77, so the two lines are not
    // interchangeable.
    EXPECT_EQ(lines[0], "//" + std::string(76, '-'));
    // The tabs and the blank at the end belong to the line; trimming trailing whitespace would
    // break the match.
    EXPECT_EQ(lines[1], "//  Version:1.0" + std::string(7, '\t') + " ");
    EXPECT_EQ(lines[2], "//  Quillmoor Scrawlbook Data file");
    EXPECT_EQ(lines[4], "//  Name    : Sketch Data File");
    EXPECT_EQ(lines[5].rfind("//  Author  : ", 0), 0u);
    EXPECT_EQ(lines[6], "//  Version : 1.0, Dec 10th 2008");
    // Indices count from 0, while the failure message prints line numbers counted from 1.
    for (int blank : {3, 7, 10, 15}) EXPECT_EQ(lines[blank], "// ") << blank + 1;
    for (int notice : {8, 9, 11, 12, 13, 14}) EXPECT_EQ(lines[notice].rfind("//  ", 0), 0u);
    EXPECT_EQ(lines[16], "//" + std::string(77, '-'));
}

TEST(SketchFileWriter, AFrameWithoutPointsIsThreeLines) {
    EXPECT_EQ(body({PaintFrame{-7, -3, {}}}), "###PointFrame###\n-3\n-7\n");
}

TEST(SketchFileWriter, FloatsTakeSixSignificantDigitsInGeneralNotation) {
    struct Case {
        float value;
        const char* text;
    };
    // General notation switches to an exponent below 1e-4 and from 1e6 on: 0.0001 and 123456 stay
    // plain, while 0.00001 and 1234567 do not. The last one is also rounded to six digits.
    const Case cases[] = {{1.0f, "1"},           {1.0f / 3, "0.333333"},
                          {512.0f, "512"},       {0.7f, "0.7"},
                          {0.00001f, "1e-05"},   {0.0001f, "0.0001"},
                          {123456.0f, "123456"}, {1234567.0f, "1.23457e+06"},
                          {-2.5f, "-2.5"},       {0.0f, "0"}};
    for (const Case& c : cases) {
        PaintPoint p;
        p.color[0] = c.value;
        const std::vector<std::string> lines = splitLines(body({PaintFrame{0, 0, {p}}}));
        // Index 4 is the first colour channel, after the frame marker, the two frame numbers and
        // the point marker.
        EXPECT_EQ(lines[4], c.text) << c.value;
    }
}

TEST(SketchFileWriter, SizeLinesAreTruncatedTowardZero) {
    struct Case {
        float value;
        const char* text;
    };
    // -0.5 must come out as 0 without a sign, and 1e10 is beyond 32 bits, so a plain cast to int
    // would not do. Values that are not finite are written as 0.
    const Case cases[] = {{2.5f, "2"},          {-2.7f, "-2"},
                          {-0.5f, "0"},         {1e10f, "10000000000"},
                          {std::nanf(""), "0"}, {std::numeric_limits<float>::infinity(), "0"}};
    for (const Case& c : cases) {
        PaintPoint p;
        p.brushSize = c.value;
        p.portWidth = c.value;
        p.portHeight = c.value;
        const std::vector<std::string> lines = splitLines(body({PaintFrame{0, 0, {p}}}));
        // Indices 4 to 7 hold the colour and 8 the reserved value, so brush size, port width and
        // port height follow at 9, 10 and 11.
        for (int line : {9, 10, 11}) EXPECT_EQ(lines[line], c.text) << c.value;
    }
}

// ---- Round trip ----

// What a value becomes after six-digit formatting and reading back.
float sixDigits(float value) {
    // Serves as a reference that does not use the project's own formatter or parser. strtof rounds
    // the decimal straight to the nearest float, and the reader has to arrive at the same value.
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return std::strtof(text, nullptr);
}

TEST(SketchFileRoundTrip, ReadingWhatWasWrittenGivesTheSameSketch) {
    // The fixed seed repeats the same engine output on each run, so a failure can be reproduced.
    std::mt19937 random(20081210);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> coordinate(1, 4000);
    std::vector<PaintFrame> frames;
    for (int f = 0; f < 5; ++f) {
        // Frame numbers run -4, -1, 2, 5, 8 with 0, 7, 14, 21 and 28 points, so negative numbers
        // and an empty first frame are covered.
        PaintFrame frame{f * 3 - 4, f % 2 == 0 ? 0 : -f, {}};
        for (int i = 0; i < f * 7; ++i) {
            PaintPoint p;
            p.color = {unit(random), unit(random), unit(random), unit(random)};
            p.brushSize = unit(random) * 40.0f;
            // Values this small are written with an exponent, which takes the reserved field
            // through that branch of writer and reader.
            p.reserved = unit(random) * 1e-6f;
            p.portWidth = 960.5f;
            p.portHeight = 540.0f;
            // Whole coordinates up to 4000 fit in six digits, so x and y must return exactly,
            // unlike the colours, which are compared through sixDigits.
            p.x = static_cast<float>(coordinate(random));
            p.y = static_cast<float>(coordinate(random));
            frame.points.push_back(p);
        }
        frames.push_back(frame);
    }
    frames.push_back(PaintFrame{99, 1, {}});  // an empty frame comes back empty

    const std::vector<PaintFrame> back = parsed(formatted(frames));
    ASSERT_EQ(back.size(), frames.size());
    for (std::size_t f = 0; f < frames.size(); ++f) {
        EXPECT_EQ(back[f].frame, frames[f].frame);
        EXPECT_EQ(back[f].reserved, frames[f].reserved);
        ASSERT_EQ(back[f].points.size(), frames[f].points.size());
        for (std::size_t i = 0; i < frames[f].points.size(); ++i) {
            const PaintPoint& in = frames[f].points[i];
            const PaintPoint& out = back[f].points[i];
            for (int c = 0; c < 4; ++c) EXPECT_EQ(out.color[c], sixDigits(in.color[c]));
            EXPECT_EQ(out.reserved, sixDigits(in.reserved));
            // Size lines are written without their fraction, so a brush of 12.7 returns as 12 and
            // the port width of 960.5 as 960.
            EXPECT_EQ(out.brushSize, std::trunc(in.brushSize));
            EXPECT_EQ(out.portWidth, 960.0f);
            EXPECT_EQ(out.portHeight, 540.0f);
            EXPECT_EQ(out.x, in.x);
            EXPECT_EQ(out.y, in.y);
            EXPECT_EQ(out.z, 0.0f);
        }
    }
    // Six digits read back as the float nearest the decimal, not the original value.
    EXPECT_EQ(sixDigits(1.0f / 3), 0.333333f);
}

TEST(SketchFileRoundTrip, ExtremeValuesSurviveASecondRoundTripUnchanged) {
    PaintPoint p;
    const float inf = std::numeric_limits<float>::infinity();
    p.color = {std::numeric_limits<float>::max(), -inf, std::nanf(""),
               std::numeric_limits<float>::denorm_min()};
    // Such a size is far beyond a 64-bit integer, so it has to be truncated and printed without
    // passing through one.
    p.brushSize = 3e38f;
    p.portWidth = -1e20f;
    p.x = -0.0f;
    // The first pass may change values the format cannot hold, such as infinity becoming 0. From
    // then on, writing and reading must reproduce the text exactly.
    const std::string once = formatted(parsed(formatted({PaintFrame{0, 1, {p}}})));
    EXPECT_EQ(formatted(parsed(once)), once);
    const PaintPoint back = parsed(once)[0].points[0];
    EXPECT_EQ(back.color[0], 3.40282e38f);  // six digits round the largest float down
    EXPECT_EQ(back.color[1], 0.0f);  // written as -inf and nan, which read as text
    EXPECT_EQ(back.color[2], 0.0f);
    EXPECT_EQ(back.brushSize, 3e38f);
    EXPECT_EQ(back.portWidth, -1e20f);
}

// ---- Reader leniency ----

TEST(SketchFileReader, ReadsConsecutiveFramesWithoutLosingOrRepeatingAMarker) {
    // A frame's points end where the next frame marker is met, and that same line must then open
    // the next frame. Frame 2 has no points, so its marker and the one of frame 3 follow each
    // other closely.
    const std::vector<PaintFrame> frames =
        parsed("###PointFrame###\n1\n0\n" + kWhitePoint + "###PointFrame###\n2\n5\n" +
               "###PointFrame###\n3\n0\n" + kWhitePoint);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].frame, 1);
    EXPECT_EQ(frames[0].points.size(), 1u);
    EXPECT_EQ(frames[1].frame, 2);
    EXPECT_EQ(frames[1].reserved, 5);
    EXPECT_TRUE(frames[1].points.empty());
    EXPECT_EQ(frames[2].frame, 3);
    EXPECT_EQ(frames[2].points.size(), 1u);
}

TEST(SketchFileReader, AStrayLineEndsTheFrameAndReadingContinues) {
    // After the stray line no frame is open, so the point behind it is dropped and frame 4 keeps
    // one. Markers must match the whole line: the one with a trailing blank ends frame 5 but opens
    // nothing, and the 6 and 0 after it are skipped.
    const std::vector<PaintFrame> frames = parsed(
        "###PointFrame###\n4\n0\n" + kWhitePoint + "stray\n" + kWhitePoint +  // point outside
        "\n###PointFrame###\n5\n0\n" + kWhitePoint + "###PointFrame### \n6\n0\n");
    ASSERT_EQ(frames.size(), 2u);  // a marker with a trailing blank is no marker
    EXPECT_EQ(frames[0].frame, 4);
    EXPECT_EQ(frames[0].points.size(), 1u);
    EXPECT_EQ(frames[1].frame, 5);
    EXPECT_EQ(frames[1].points.size(), 1u);
}

TEST(SketchFileReader, CarriageReturnLineFeedReadsTheSame) {
    const std::string lf = formatted({PaintFrame{2, 12, {whitePixel(40, 37), whitePixel(41, 37)}}});
    std::string crlf;
    // Markers are matched exactly, so a carriage return left at the end of a line would hide all
    // of them.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(formatted(parsed(crlf)), lf);
}

TEST(SketchFileReader, PositionLinePiecesAndMissingParts) {
    struct Case {
        const char* line;
        float x, y, z;
    };
    // Pieces are separated by semicolons and the last one that is not blank wins; parts beyond the
    // third are ignored. A piece with too few parts fills up with 0, whereas a line without any
    // piece takes over the previous position whole.
    const Case cases[] = {{"5,6,0;7,8,0;", 7, 8, 0},
                          {"5,6,0;7,8,0", 7, 8, 0},
                          {"5,6,1;;", 5, 6, 1},
                          {"5,6,1; ", 5, 6, 1},  // a blank piece is no piece
                          {"5,6;", 5, 6, 0},     // fewer than three parts: the rest is 0
                          {"9", 9, 0, 0},
                          {" +5 , -6e1 ,2,99;", 5, -60, 2},
                          {"x,y,z;", 0, 0, 0},  // text reads as 0
                          {";;", 11, 12, 13},   // no piece: the previous point's position
                          {"", 11, 12, 13}};
    for (const Case& c : cases) {
        // The first point sits at 11, 12, 13, values no case uses, so a position that was carried
        // over is easy to tell from one that was read.
        const std::string text = "###PointFrame###\n1\n0\n" +
                                 pointBlock({"1", "1", "1", "1", "0", "3", "9", "9", "11,12,13;"}) +
                                 pointBlock({"1", "1", "1", "1", "0", "3", "9", "9", c.line});
        const std::vector<PaintFrame> frames = parsed(text);
        ASSERT_EQ(frames.size(), 1u) << c.line;
        ASSERT_EQ(frames[0].points.size(), 2u) << c.line;
        const PaintPoint& p = frames[0].points[1];
        EXPECT_EQ(p.x, c.x) << c.line;
        EXPECT_EQ(p.y, c.y) << c.line;
        EXPECT_EQ(p.z, c.z) << c.line;
    }
}

TEST(SketchFileReader, FirstPointOfAFrameWithoutPositionIsAtTheOrigin) {
    // The carried position ends with its frame: the second frame's point lands at the origin, not
    // at 40, 37 from the frame before.
    const std::vector<PaintFrame> frames =
        parsed("###PointFrame###\n1\n0\n" + kWhitePoint + "###PointFrame###\n2\n0\n" +
               pointBlock({"1", "1", "1", "1", "0", "3", "9", "9", ";"}));
    ASSERT_EQ(frames.size(), 2u);
    const PaintPoint& p = frames[1].points.at(0);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
}

TEST(SketchFileReader, NumberLinesTakeTheirLeadingNumberOrZero) {
    const std::vector<PaintFrame> frames = parsed(
        "###PointFrame###\n  -12xyz\n+7\n" +
        pointBlock({" 0.5abc", "+.25", "junk", "1e-2", "-", "2.9", "1e3", "\t540 ", "1,2,0;"}) +
        "###PointFrame###\n\nnine\n");
    ASSERT_EQ(frames.size(), 2u);
    // Leading blanks and a sign are accepted and reading stops at the first character that does
    // not fit, so "  -12xyz" gives -12.
    EXPECT_EQ(frames[0].frame, -12);
    EXPECT_EQ(frames[0].reserved, 7);
    const PaintPoint& p = frames[0].points.at(0);
    // "+.25" needs no digit before the point, and "junk" has no leading number, so the blue
    // channel is 0.
    EXPECT_EQ(p.color, (Rgba{0.5f, 0.25f, 0.0f, 0.01f}));
    EXPECT_EQ(p.reserved, 0.0f);
    EXPECT_EQ(p.brushSize, 2.9f);  // read as floats; only the writer truncates
    EXPECT_EQ(p.portWidth, 1000.0f);
    EXPECT_EQ(p.portHeight, 540.0f);
    // The line after a frame marker is taken as the number even when blank. It reads as 0 and is
    // not skipped, so "nine" becomes the reserved value, also 0.
    EXPECT_EQ(frames[1].frame, 0);
    EXPECT_EQ(frames[1].reserved, 0);
}

TEST(SketchFileReader, TruncatedFilesKeepEveryCompleteBlock) {
    const std::string frame = "###PointFrame###\n8\n1\n";
    struct Case {
        const char* what;
        std::string text;
        std::size_t frames;
        std::size_t pointsInLast;
    };
    // A point is kept once its position line is there, even without a line feed, and dropped if
    // the text ends earlier. An absent position line therefore differs from an empty one, which
    // still yields a point.
    const Case cases[] = {
        {"after a complete point", frame + kWhitePoint, 1, 1},
        {"after a complete point, no final line feed",
         frame + kWhitePoint.substr(0, kWhitePoint.size() - 1), 1, 1},
        {"inside a point block", frame + kWhitePoint + "###Point###\n1\n1\n0.5\n", 1, 1},
        {"before the position line",
         frame + pointBlock({"1", "1", "1", "1", "0", "3", "960", "540"}), 1, 0},
        {"right after the frame numbers", frame, 1, 0},
        // A cut-off frame block is still a frame, numbered as far as it got, without points.
        {"inside the frame numbers", kWhitePoint + "###PointFrame###\n8\n", 1, 0},
        {"right after the frame marker", "###PointFrame###", 1, 0}};
    for (const Case& c : cases) {
        const std::vector<PaintFrame> frames = parsed(c.text);
        ASSERT_EQ(frames.size(), c.frames) << c.what;
        if (!frames.empty()) {
            EXPECT_EQ(frames.back().points.size(), c.pointsInLast) << c.what;
        }
    }
}

TEST(SketchFileReader, HostileNumbersAreReadWithoutHarm) {
    const std::vector<PaintFrame> frames =
        parsed("###PointFrame###\n99999999999999999999\n-99999999999999999999\n" +
               pointBlock({"1e999", "-1e999", "1e-999", "nan", "-1e-50", "1e50",
                           "1" + std::string(400, '0'), "0." + std::string(400, '0') + "1",
                           "1e39,-inf,1e9999999999999999999;"}));
    ASSERT_EQ(frames.size(), 1u);
    // Integers with too many digits stop at the 32-bit limits instead of wrapping.
    EXPECT_EQ(frames[0].frame, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(frames[0].reserved, std::numeric_limits<std::int32_t>::min());
    const PaintPoint& p = frames[0].points.at(0);
    const float inf = std::numeric_limits<float>::infinity();
    // A decimal too large for a float becomes infinity, although the word "-inf" reads as 0.
    // Values too small, such as 1e-999, become 0.
    EXPECT_EQ(p.color[0], inf);
    EXPECT_EQ(p.color[1], -inf);
    EXPECT_EQ(p.color[2], 0.0f);
    EXPECT_EQ(p.color[3], 0.0f);  // "nan" is text
    EXPECT_EQ(p.reserved, 0.0f);
    // -1e-50 underflows to negative zero. EXPECT_EQ treats both zeros as equal, so the sign needs
    // its own check.
    EXPECT_TRUE(std::signbit(p.reserved));
    EXPECT_EQ(p.brushSize, inf);
    EXPECT_EQ(p.portWidth, inf);
    // The digit 1 after 400 zeros is 1e-401, below the smallest float, just as 1 followed by 400
    // zeros is above the largest.
    EXPECT_EQ(p.portHeight, 0.0f);
    EXPECT_EQ(p.x, inf);
    EXPECT_EQ(p.y, 0.0f);  // "-inf" is text
    // Here the exponent itself is too long for a 32-bit integer; if it wrapped while being read,
    // the result could turn small or negative.
    EXPECT_EQ(p.z, inf);
}

TEST(SketchFileReader, ManyMarkersMakeManyFramesAndNothingElse) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "###PointFrame###\n" + std::to_string(i) + "\n0\n";
    text += "###Point###\n###Point###\n";  // a point marker outside a frame is ignored
    const std::vector<PaintFrame> frames = parsed(text);
    ASSERT_EQ(frames.size(), 100000u);
    EXPECT_EQ(frames.back().frame, 99999);
    // ASSERT stops at the first failure, so a broken parser does not print up to 100000 messages.
    for (const PaintFrame& f : frames) ASSERT_TRUE(f.points.empty());
}

TEST(SketchFileReader, TextWithoutMarkersAppendsNothing) {
    EXPECT_TRUE(parsed(sketchFileHeader()).empty());
    EXPECT_TRUE(parsed("").empty());
    // The explicit length of 21 keeps the two leading zero bytes; built from the literal alone,
    // the string would end at the first of them and be empty. The x after the marker makes that
    // line plain text.
    EXPECT_TRUE(parsed(std::string("\0\0\n###PointFrame###x\n", 21)).empty());
}

// ---- Files ----

class SketchFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder carries the test's name, so tests do not see each other's files, and it is
        // emptied first in case an interrupted run left something behind.
        dir = fs::temp_directory_path() / ("kt_sketch_" + std::string(test->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string contents(const fs::path& path) {
        // Binary mode keeps line ends as they are on disk. A file that cannot be opened yields an
        // empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Stands in for the host's file lookup. The fields are whether the name was accepted, whether
    // the file exists, and the resolved path.
    SketchFileLookup existing(const fs::path& path) const {
        return SketchFileLookup{true, fs::exists(path), path.string()};
    }

    fs::path dir;
};

TEST_F(SketchFiles, WriteReplacesTheFileWithTheFormattedSketch) {
    const fs::path path = dir / "shot_ktPaintNode1.ktpaint";
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the write begins.
    std::ofstream(path) << "old content that is longer than nothing\n";
    ktPaintData data("writer");
    data.frames = {PaintFrame{0, 12, {whitePixel(40, 37)}}};
    ASSERT_TRUE(writeSketchFile(data, path.string()));
    EXPECT_EQ(contents(path), formatted(data.frames));
}

// A write that fails half way (the process may not grow a file past 4 KB) leaves the old file
// whole and no temporary file behind.
TEST_F(SketchFiles, AWriteFailingHalfWayKeepsTheOldFile) {
    const fs::path path = dir / "shot_ktPaintNode1.ktpaint";
    ktPaintData old("old");
    old.frames = {PaintFrame{0, 1, {whitePixel(1, 1)}}};
    ASSERT_TRUE(writeSketchFile(old, path.string()));
    const std::string before = contents(path);

    ktPaintData big("big");
    // One such point takes 39 bytes of text, so 1000 of them come to 39000 bytes and run well past
    // the limit of 4096.
    big.frames = {PaintFrame{0, 2, std::vector<PaintPoint>(1000, whitePixel(5, 5))}};
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writeSketchFile(big, path.string());
    // The limit is lifted before anything is checked, because it applies to the whole process and
    // would also hit later tests. The result is kept in a variable for that reason.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(written);
    EXPECT_EQ(contents(path), before);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path());
    // Exactly one entry may remain, so a leftover temporary file under any name would be noticed.
    EXPECT_EQ(left, std::vector<fs::path>{path});
}

TEST_F(SketchFiles, WriteToAnUnopenablePathFailsQuietly) {
    ktPaintData data("writer");
    EXPECT_FALSE(writeSketchFile(data, (dir / "missing" / "x.ktpaint").string()));
    // The write must not create the absent folder to make the path work.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(SketchFiles, ReadAppendsToTheNamedSketchAndAsksForACanvasReload) {
    const fs::path path = dir / "in.ktpaint";
    const std::vector<PaintFrame> fileFrames{PaintFrame{0, 3, {whitePixel(1, 1)}},
                                             PaintFrame{0, 4, {}}};
    std::ofstream(path, std::ios::binary) << formatted(fileFrames);
    ktPaintData data("reader");
    data.frames = {PaintFrame{0, 3, {}}};
    // New data starts with this flag set, so it is cleared here; otherwise the check after the
    // read would prove nothing.
    data.needsCanvasReload = false;

    // The bare name does not lead to the temporary folder, so the read succeeds only by opening
    // the path from the lookup.
    const SketchReadResult result = readSketchFile("in.ktpaint", existing(path), "reader");
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(result.framesAppended, 2u);
    EXPECT_TRUE(data.needsCanvasReload);
    ASSERT_EQ(data.frames.size(), 3u);  // nothing replaced: frame 3 now repeats
    EXPECT_EQ(data.frames[1].frame, 3);
    EXPECT_EQ(data.frames[1].points.size(), 1u);
}

TEST_F(SketchFiles, AHeaderOnlyFileAppendsNothingButStillAsksForAReload) {
    const fs::path path = dir / "header.ktpaint";
    std::ofstream(path, std::ios::binary) << sketchFileHeader();
    ktPaintData data("headerOnly");
    data.needsCanvasReload = false;
    // A file that was read asks for a reload whatever it contained, so the flag does not tell
    // whether frames were added.
    EXPECT_EQ(readSketchFile(path.string(), existing(path), "headerOnly").framesAppended, 0u);
    EXPECT_TRUE(data.frames.empty());
    EXPECT_TRUE(data.needsCanvasReload);
}

TEST_F(SketchFiles, ReadReportsMissingOrRejectedFilesAndReadsNothing) {
    const fs::path path = dir / "in.ktpaint";
    // The file is valid and holds a frame, so an empty result below comes from the lookup or the
    // sketch name, not from the content.
    std::ofstream(path, std::ios::binary) << formatted({PaintFrame{0, 1, {}}});
    ktPaintData data("reader");
    data.needsCanvasReload = false;

    const SketchReadResult missing = readSketchFile(
        "/no/such.ktpaint", SketchFileLookup{true, false, "/no/such.ktpaint"}, "reader");
    EXPECT_EQ(missing.message, "Anim Paint no file found:/no/such.ktpaint");

    SketchFileLookup rejected = existing(path);
    rejected.nameAccepted = false;
    // The message repeats the name as it was passed in, not the resolved path, and a refused name
    // is reported even though the file exists.
    EXPECT_EQ(readSketchFile("bad path", rejected, "reader").message,
              "Could not load paint data bad path");

    // A sketch name that is not registered gives no message at all. Callers cannot take an empty
    // message as proof that something was read.
    const SketchReadResult unknown = readSketchFile("in.ktpaint", existing(path), "nobody");
    EXPECT_EQ(unknown.message, "");
    EXPECT_EQ(unknown.framesAppended, 0u);

    EXPECT_TRUE(data.frames.empty());
    // None of the three attempts reached a sketch, so the canvas need not be loaded again.
    EXPECT_FALSE(data.needsCanvasReload);
}

// ---- Path beside the scene ----

TEST(SketchFilePath, IsBuiltFromTheScenePathAndNodeName) {
    struct Case {
        const char* scene;
        const char* node;
        const char* path;
    };
    // Only the last dot after the last slash or backslash starts the extension, so "shot.v2.ma"
    // keeps "shot.v2" and the dot in "v1.2" is left alone. When the scene name without its
    // extension or the node name is empty, "error" takes the place of the underscore and node
    // name.
    const Case cases[] = {
        {"/proj/scenes/shot10.ma", "ktPaintNode1", "/proj/scenes/shot10_ktPaintNode1.ktpaint"},
        {"shot.mb", "ktPaintNode1", "shot_ktPaintNode1.ktpaint"},
        {"/proj/shot.v2.ma", "n", "/proj/shot.v2_n.ktpaint"},
        {"/proj/scenes/untitled", "n", "/proj/scenes/untitled_n.ktpaint"},
        {"/proj/v1.2/scene", "n", "/proj/v1.2/scene_n.ktpaint"},  // a dot in a folder name
        {"C:\\proj.v1\\scene", "n", "C:\\proj.v1\\scene_n.ktpaint"},
        {"", "ktPaintNode1", "error.ktpaint"},  // the scene query failed
        {".ma", "n", "error.ktpaint"},
        {"/proj/shot.ma", "", "/proj/shoterror.ktpaint"}};
    for (const Case& c : cases) EXPECT_EQ(sketchFilePath(c.scene, c.node), c.path) << c.scene;
}

}  // namespace
}  // namespace kt::sketch
