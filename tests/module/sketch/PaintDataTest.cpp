/*
 * Exercises the sketch data object: the name registry, edits on the frame list, the sparse canvas,
 * the points gathered for drawing and the background colour lookup. Data runs in a loop:
 * reloadCanvas copies stored points onto the canvas, paintCell changes cells there, and
 * storeCanvas writes the painted cells back into frames. Frame numbers may repeat in a list, and
 * the edits, the reload and the store act on all frames that carry the number. Data objects enter
 * a process-wide registry when constructed and leave it when destroyed, so the tests keep them in
 * locals or fixture members.
 */
#include <sketch/logic/PaintData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace kt::sketch {
namespace {

// The three colour channels differ, so a swapped channel shows up in a comparison. The position is
// only stored in the point; paintCell takes its cell indices separately, which is why callers give
// the same numbers twice.
PaintPoint pixel(float x, float y, float alpha = 1.0f) {
    PaintPoint p;
    p.color = {0.25f, 0.5f, 0.75f, alpha};
    p.brushSize = 3.0f;
    p.portWidth = 960.0f;
    p.portHeight = 540.0f;
    p.x = x;
    p.y = y;
    return p;
}

// The aggregate begins with the reserved value, so the frame number is the second initialiser.
// Swapping the two would number each of these frames 0.
PaintFrame frameOf(std::int32_t number, std::vector<PaintPoint> points = {}) {
    return PaintFrame{0, number, std::move(points)};
}

// Keeps list order and repeats, so one comparison shows both a changed order and a merged or
// dropped frame.
std::vector<std::int32_t> frameNumbers(const ktPaintData& data) {
    std::vector<std::int32_t> numbers;
    for (const PaintFrame& f : data.frames) numbers.push_back(f.frame);
    return numbers;
}

// ---- Registry ----

TEST(PaintDataRegistry, NewDataIsEmptyAndRegisteredUnderItsName) {
    ktPaintData data("ktPaintNode1");
    EXPECT_EQ(findPaintData("ktPaintNode1"), &data);
    EXPECT_EQ(findPaintData("ktpaintnode1"), nullptr);  // names are case-sensitive
    // A prefix of a registered name must not match either.
    EXPECT_EQ(findPaintData("ktPaintNode"), nullptr);
    EXPECT_TRUE(data.frames.empty());
    EXPECT_TRUE(data.canvas().empty());
    EXPECT_FALSE(data.backgroundCaptured);
    EXPECT_FALSE(data.resetPaintModePending);
    // The flag starts set, so a first drag event in paint mode 0 or 1 loads the stored frame
    // before it paints.
    EXPECT_TRUE(data.needsCanvasReload);
}

TEST(PaintDataRegistry, FindsTheFirstOfEqualNamesAndUnregistersInOrder) {
    ktPaintData first("same");
    ktPaintData other("other");
    ktPaintData second("same");
    EXPECT_EQ(findPaintData("same"), &first);

    // Unregistering by name takes out one entry, the earliest: first, other, second becomes other,
    // second, and the lookup then falls through to the second object.
    unregisterPaintData("same");
    EXPECT_EQ(findPaintData("same"), &second);
    const std::vector<ktPaintData*> expected{&other, &second};
    EXPECT_EQ(paintDataRegistry(), expected);

    unregisterPaintData("never registered");
    EXPECT_EQ(paintDataRegistry(), expected);
}

TEST(PaintDataRegistry, DestroyedDataLeavesNoDanglingEntry) {
    // Held by pointer so that the object can be destroyed in the middle of the test, while the
    // registry is still there to be asked.
    auto data = std::make_unique<ktPaintData>("shortLived");
    data.reset();
    EXPECT_EQ(findPaintData("shortLived"), nullptr);
    // This also relies on earlier tests in the same process having destroyed their data objects.
    EXPECT_TRUE(paintDataRegistry().empty());
}

// Converting an out-of-range double or NaN to an integer is undefined in C++, so the function has
// to settle those inputs first: NaN becomes 0 and 1e12 stops at the largest 32-bit value.
// Truncation differs from floor below zero, where -3.7 gives -3 and not -4.
TEST(PaintDataRegistry, FrameFromTimeTruncatesTowardZeroAndSaturates) {
    struct Case {
        double time;
        std::int32_t frame;
    };
    const Case cases[] = {{12.9, 12},
                          {-3.7, -3},
                          {0.0, 0},
                          {std::nan(""), 0},
                          {1e12, std::numeric_limits<std::int32_t>::max()},
                          {-1e12, std::numeric_limits<std::int32_t>::min()}};
    for (const Case& c : cases) EXPECT_EQ(frameFromTime(c.time), c.frame) << c.time;
}

// ---- Frame edits: every frame carrying the number is affected ----

class PaintFrameEdits : public ::testing::Test {
  protected:
    // Frame 5 occurs at indices 0, 2 and 3 with two, one and no points; frame 7 at index 1 is the
    // bystander that edits of frame 5 must leave alone.
    PaintFrameEdits() {
        data.frames = {frameOf(5, {pixel(1, 1), pixel(2, 2)}), frameOf(7, {pixel(3, 3)}),
                       frameOf(5, {pixel(4, 4)}), frameOf(5)};
    }
    ktPaintData data{"edits"};
};

TEST_F(PaintFrameEdits, ClearFramesEmptiesFramesAndDragPixelsButKeepsTheCanvas) {
    data.dragPixels = {{1, 1, 0}};
    // Filling the frame list does not touch the canvas, so this one cell is all that the later
    // store can find.
    ASSERT_TRUE(data.paintCell(2, 2, pixel(2, 2)));
    data.clearFrames();
    EXPECT_TRUE(data.frames.empty());
    EXPECT_TRUE(data.dragPixels.empty());

    // Storing again brings back what the canvas still holds.
    data.storeCanvas(5, FrameTemplate{});
    // The cleared list had no frame 5 left, so the store appended a new one.
    ASSERT_EQ(data.frames.size(), 1u);
    ASSERT_EQ(data.frames[0].points.size(), 1u);
    EXPECT_EQ(data.frames[0].points[0].x, 2.0f);
}

TEST_F(PaintFrameEdits, RemoveFrameRemovesEveryRepeatAndKeepsTheOrder) {
    // With 9 at the end the list is 5, 7, 5, 5, 9, so removal has to close gaps before, between
    // and after the frames it keeps.
    data.frames.push_back(frameOf(9));
    data.removeFrame(5);
    EXPECT_EQ(frameNumbers(data), (std::vector<std::int32_t>{7, 9}));
    data.removeFrame(42);
    EXPECT_EQ(frameNumbers(data), (std::vector<std::int32_t>{7, 9}));
}

TEST_F(PaintFrameEdits, RemoveLastPointShortensEveryRepeatThatHasPoints) {
    data.removeLastPoint(5);
    // A frame whose last point goes stays in the list as an empty frame; only removeFrame drops
    // entries.
    ASSERT_EQ(data.frames.size(), 4u);
    ASSERT_EQ(data.frames[0].points.size(), 1u);
    EXPECT_EQ(data.frames[0].points[0].x, 1.0f);  // the last point went, not the first
    EXPECT_EQ(data.frames[1].points.size(), 1u);  // frame 7 untouched
    EXPECT_TRUE(data.frames[2].points.empty());
    EXPECT_TRUE(data.frames[3].points.empty());  // already empty: left alone
}

// Number 6 is already taken when the three frames 5 move onto it. The list 5, 7, 5, 5, 6 becomes
// 6, 7, 6, 6, 6, and each entry keeps its own points.
TEST_F(PaintFrameEdits, ShiftFrameRenumbersInPlaceWithoutMerging) {
    data.frames.push_back(frameOf(6));
    data.shiftFrame(5, 1);
    EXPECT_EQ(frameNumbers(data), (std::vector<std::int32_t>{6, 7, 6, 6, 6}));
    EXPECT_EQ(data.frames[0].points.size(), 2u);
}

TEST_F(PaintFrameEdits, ShiftFrameSaturatesInsteadOfOverflowing) {
    const std::int32_t top = std::numeric_limits<std::int32_t>::max();
    data.frames = {frameOf(top - 1)};
    // The sum top - 1 + 10 does not fit in 32 bits, and signed overflow is undefined, so the new
    // number is held at the limit.
    data.shiftFrame(top - 1, 10);
    EXPECT_EQ(data.frames[0].frame, top);
}

// ---- Canvas ----

TEST(PaintCanvas, PaintCellGrowsOneSpareColumnAndCell) {
    ktPaintData data("grow");
    // The canvas is indexed by column first, then by row. Only the painted column receives cells;
    // the others stay empty vectors, so code that walks the canvas must use each column's own
    // length.
    ASSERT_TRUE(data.paintCell(3, 5, pixel(3, 5)));
    ASSERT_EQ(data.canvas().size(), 5u);     // x + 2 columns
    EXPECT_EQ(data.canvas()[3].size(), 7u);  // y + 2 cells
    EXPECT_TRUE(data.canvas()[2].empty());
    EXPECT_EQ(data.cellAt(3, 5)->x, 3.0f);
    // Alpha 0 marks a cell as unpainted, and that is also how cells created by growth start out.
    EXPECT_EQ(data.cellAt(3, 6)->color[3], 0.0f);  // the spare cell is empty

    // A column that is already long enough, or a nearer column, grows nothing else.
    ASSERT_TRUE(data.paintCell(3, 2, pixel(3, 2)));
    // Column 1 lies inside the existing five but has no cells yet, so it alone grows, to 1 + 2 =
    // 3.
    ASSERT_TRUE(data.paintCell(1, 1, pixel(1, 1)));
    EXPECT_EQ(data.canvas().size(), 5u);
    EXPECT_EQ(data.canvas()[3].size(), 7u);
    EXPECT_EQ(data.canvas()[1].size(), 3u);
}

TEST(PaintCanvas, PaintCellRejectsPositionsOutsideTheCanvas) {
    ktPaintData data("reject");
    // Valid coordinates run from 1 to kMaxCanvasCoordinate, both included. Each limit is crossed
    // once in x and once in y while the other coordinate stays valid.
    const int outside[][2] = {
        {0, 1}, {1, 0}, {-4, 3}, {kMaxCanvasCoordinate + 1, 1}, {1, kMaxCanvasCoordinate + 1}};
    for (const auto& position : outside)
        EXPECT_FALSE(data.paintCell(position[0], position[1], pixel(1, 1)))
            << position[0] << "," << position[1];
    // The range check has to come before any growth, otherwise a refused position would still
    // leave columns behind.
    EXPECT_TRUE(data.canvas().empty());
    EXPECT_EQ(data.cellAt(-1, 2), nullptr);
}

TEST(PaintCanvas, ReloadCopiesEveryFrameWithTheNumberAndLaterPointsWin) {
    ktPaintData data("reload");
    PaintPoint later = pixel(2, 2);
    later.color = {1.0f, 0.0f, 0.0f, 0.5f};
    // Both frames 4 hold a point at (2, 2), and frame 8 between them must be passed over.
    data.frames = {frameOf(4, {pixel(2, 2), pixel(5, 1)}), frameOf(8, {pixel(9, 9)}),
                   frameOf(4, {later})};
    data.paintCell(30, 30, pixel(30, 30));  // emptied by the reload

    data.reloadCanvas(4);
    EXPECT_FALSE(data.needsCanvasReload);
    // The largest column in frame 4 is 5, giving 5 + 2 = 7. Without emptying the canvas first, the
    // cell at column 30 would have kept it at 32.
    EXPECT_EQ(data.canvas().size(), 7u);
    EXPECT_EQ(data.cellAt(2, 2)->color, later.color);
    EXPECT_EQ(data.cellAt(5, 1)->color[3], 1.0f);
    EXPECT_EQ(data.cellAt(9, 9), nullptr);
}

TEST(PaintCanvas, ReloadSkipsHostilePositionsButKeepsThemInTheFrame) {
    ktPaintData data("hostile");
    const float inf = std::numeric_limits<float>::infinity();
    // The valid range is tested on the whole part: 0.5 truncates to 0 and is refused, and 65536 is
    // the first value too large.
    const float hostile[] = {std::nanf(""), inf, -inf, -5.0f, 0.0f, 0.5f, 65536.0f, 1e30f};
    std::vector<PaintPoint> points;
    // Each value is tried once as x and once as y beside a valid 2, so a check on one axis alone
    // would not pass.
    for (float value : hostile) {
        points.push_back(pixel(value, 2.0f));
        points.push_back(pixel(2.0f, value));
    }
    points.push_back(pixel(3.7f, 65535.9f));  // whole parts of in-range positions are used
    data.frames = {frameOf(1, points)};

    data.reloadCanvas(1);
    EXPECT_EQ(data.frames[0].points.size(), points.size());
    // Only the last point is placed: whole column 3 gives 3 + 2 = 5 columns, and whole row 65535
    // gives 65535 + 2 = 65537 cells.
    ASSERT_EQ(data.canvas().size(), 5u);
    EXPECT_EQ(data.canvas()[3].size(), 65537u);
    // The cell index is truncated, but the point inside keeps its fractional position.
    EXPECT_EQ(data.cellAt(3, 65535)->y, 65535.9f);
    // Column 2 exists here but has no cells, and cellAt answers null for that too.
    EXPECT_EQ(data.cellAt(2, 2), nullptr);
}

TEST(PaintCanvas, ReloadedPointsWithoutAlphaStayPainted) {
    // An onion multiplier of 0 leaves alpha 0 in drawn points; they must not vanish on store.
    ktPaintData data("fadedOut");
    data.frames = {frameOf(3, {pixel(4, 4, 0.0f)})};
    // The store skips cells with alpha 0 as erased, so the reload has to give such a point a
    // visible alpha; it comes back as 1.
    data.reloadCanvas(3);
    data.storeCanvas(3, FrameTemplate{});
    ASSERT_EQ(data.frames[0].points.size(), 1u);
    EXPECT_EQ(data.frames[0].points[0].color[3], 1.0f);
}

TEST(PaintCanvas, StoreWalksColumnsThenRowsSkippingErasedCells) {
    ktPaintData data("store");
    // Painted in the order (4, 1), (2, 7), (2, 3), the cells are stored as (2, 3), (2, 7), (4, 1):
    // the order follows the canvas, not the painting.
    data.paintCell(4, 1, pixel(4, 1));
    data.paintCell(2, 7, pixel(2, 7));
    data.paintCell(2, 3, pixel(2, 3));
    data.paintCell(3, 3, pixel(3, 3, 0.0f));  // erased
    // Initialisers in order: brush size, port width, port height, the reserved value of each
    // point, the reserved value of the frame.
    const FrameTemplate stamp{5.0f, 1920.0f, 1080.0f, 0.5f, 11};

    data.storeCanvas(12, stamp);
    ASSERT_EQ(data.frames.size(), 1u);
    const PaintFrame& frame = data.frames[0];
    EXPECT_EQ(frame.frame, 12);
    EXPECT_EQ(frame.reserved, 11);
    ASSERT_EQ(frame.points.size(), 3u);
    const float order[][2] = {{2, 3}, {2, 7}, {4, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        const PaintPoint& p = frame.points[i];
        EXPECT_EQ(p.x, order[i][0]);
        EXPECT_EQ(p.y, order[i][1]);
        // Colour is taken from the cell, while brush size and port size come from the template:
        // cells painted with 3, 960 and 540 are stored with 5, 1920 and 1080.
        EXPECT_EQ(p.color, pixel(0, 0).color);
        EXPECT_EQ(p.brushSize, 5.0f);
        EXPECT_EQ(p.portWidth, 1920.0f);
        EXPECT_EQ(p.portHeight, 1080.0f);
        EXPECT_EQ(p.reserved, 0.5f);
    }
    EXPECT_EQ(data.cellAt(2, 3)->x, 2.0f);  // the canvas keeps its cells
}

TEST(PaintCanvas, StoreReplacesEveryRepeatOrAppendsAnEmptyFrame) {
    ktPaintData data("replace");
    data.frames = {frameOf(2, {pixel(1, 1)}), frameOf(6), frameOf(2, {pixel(2, 2), pixel(3, 3)})};

    data.storeCanvas(2, FrameTemplate{});  // nothing painted: both frames 2 become empty
    EXPECT_TRUE(data.frames[0].points.empty());
    EXPECT_TRUE(data.frames[2].points.empty());

    // The same cell now goes into both frames 2, and since the number was found, no third one is
    // appended.
    data.paintCell(8, 8, pixel(8, 8));
    data.storeCanvas(2, FrameTemplate{});
    EXPECT_EQ(data.frames[0].points.size(), 1u);
    EXPECT_EQ(data.frames[2].points.size(), 1u);
    EXPECT_EQ(data.frames.size(), 3u);

    ktPaintData blank("blank");
    // Storing an empty canvas under an unknown number still creates the frame, so an empty drawing
    // is recorded too.
    blank.storeCanvas(9, FrameTemplate{});
    ASSERT_EQ(blank.frames.size(), 1u);
    EXPECT_EQ(blank.frames[0].frame, 9);
    EXPECT_TRUE(blank.frames[0].points.empty());
}

// ---- Drawing support ----

class GatherVisible : public ::testing::Test {
  protected:
    GatherVisible() {
        // Each frame holds one point whose x is its frame number, so a gathered vertex tells which
        // frame it came from.
        for (std::int32_t f = 6; f <= 14; ++f) data.frames.push_back(frameOf(f, {pixel(f, 1)}));
    }

    // Frame number -> drawn alpha, for every point gathered.
    std::vector<std::pair<std::int32_t, float>> gather(std::int32_t current,
                                                       const OnionSettings& settings) {
        VisiblePoints out;
        // The viewport equals the port size that pixel() stores, so no scaling can change x before
        // it is read back as a frame number.
        data.gatherVisiblePoints(current, settings, 960, 540, out);
        // Vertices and colours are parallel lists; the loop below pairs them by index.
        EXPECT_EQ(out.vertices.size(), out.colors.size());
        std::vector<std::pair<std::int32_t, float>> drawn;
        for (std::size_t i = 0; i < out.vertices.size(); ++i)
            drawn.emplace_back(static_cast<std::int32_t>(out.vertices[i].x), out.colors[i][3]);
        return drawn;
    }

    ktPaintData data{"gather"};
};

TEST_F(GatherVisible, OnionFramesFadeWithDistance) {
    // Only the switch is set, so the defaults decide the rest: two frames on each side and a
    // multiplier of 1. The fade is 1 - distance / (count + 1), so frame 8 at distance 2 gets 1 - 2
    // / 3 = 1 / 3.
    OnionSettings onion;
    onion.onionEnable = true;
    const auto drawn = gather(10, onion);
    const std::pair<std::int32_t, float> expected[] = {
        {8, 1.0f / 3}, {9, 2.0f / 3}, {10, 1.0f}, {11, 2.0f / 3}, {12, 1.0f / 3}};
    ASSERT_EQ(drawn.size(), 5u);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].first, expected[i].first);
        EXPECT_FLOAT_EQ(drawn[i].second, expected[i].second);
    }
    // The fade stays in the stored point.
    EXPECT_FLOAT_EQ(data.frames[2].points[0].color[3], 1.0f / 3);
}

TEST_F(GatherVisible, VisibilityFollowsTheOnionSettings) {
    struct Case {
        const char* what;
        OnionSettings settings;
        std::int32_t first;  // visible frames first ... last; none when first > last
        std::int32_t last;
    };
    OnionSettings off;
    off.onionBefore = 5;  // ignored while onion skinning is off
    OnionSettings permanent;
    permanent.permanent = true;
    OnionSettings noneBefore;
    noneBefore.onionEnable = true;
    noneBefore.onionBefore = 0;
    OnionSettings crossed;
    crossed.onionEnable = true;
    // A negative count moves the lower end to 10 + 3 = 13, above the upper end of 12. The range is
    // then empty and not even the current frame is drawn.
    crossed.onionBefore = -3;
    const Case cases[] = {{"onion off", off, 10, 10},
                          {"permanent", permanent, 6, 14},
                          {"onionBefore 0", noneBefore, 10, 12},
                          {"lo above hi", crossed, 1, 0}};
    for (const Case& c : cases) {
        // The cases share one data object, and a gather can leave faded alphas in it, so only the
        // frame numbers are compared.
        const auto drawn = gather(10, c.settings);
        std::vector<std::int32_t> frames;
        for (const auto& d : drawn) frames.push_back(d.first);
        std::vector<std::int32_t> expected;
        for (std::int32_t f = c.first; f <= c.last; ++f) expected.push_back(f);
        EXPECT_EQ(frames, expected) << c.what;
    }
}

TEST_F(GatherVisible, PermanentDrawsEveryFrameAtFullStrength) {
    OnionSettings settings;
    settings.permanent = true;
    settings.onionEnable = true;
    settings.onionMult = 0.5;
    // Permanent display overrides the onion settings: neither the distance fade nor the multiplier
    // of 0.5 reaches the alpha.
    for (const auto& [frame, alpha] : gather(10, settings)) EXPECT_EQ(alpha, 1.0f) << frame;
}

TEST_F(GatherVisible, OnionBeforeZeroFadesAfterFramesOnlyAndScalesByTheMultiplier) {
    OnionSettings settings;
    settings.onionEnable = true;
    settings.onionBefore = 0;
    settings.onionAfter = 1;
    settings.onionMult = 0.5;
    const auto drawn = gather(10, settings);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].second, 1.0f);  // the current frame is never multiplied
    // One frame after gives a fade of 1 - 1 / 2 = 0.5, and the multiplier halves it to 0.25.
    EXPECT_FLOAT_EQ(drawn[1].second, 0.25f);
}

TEST(GatherVisiblePoints, ViewRelativeFollowsTheViewportSize) {
    ktPaintData data("relative");
    PaintPoint unsized = pixel(7, 7);
    unsized.portWidth = 0.0f;  // a file can hold anything
    data.frames = {frameOf(1, {pixel(10, 20), pixel(11, 20), unsized})};
    OnionSettings settings;
    settings.viewRelative = true;

    VisiblePoints out;
    // Each axis scales by viewport size over painted size: x by 1920 / 960 = 2 and y by 540 / 540
    // = 1, so (10, 20) is drawn at (20, 20).
    data.gatherVisiblePoints(1, settings, 1920, 540, out);
    ASSERT_EQ(out.vertices.size(), 3u);
    EXPECT_EQ(out.vertices[0].x, 20.0f);
    EXPECT_EQ(out.vertices[1].x - out.vertices[0].x, 2.0f);  // a row spreads two pixels apart
    EXPECT_EQ(out.vertices[0].y, 20.0f);
    EXPECT_EQ(out.vertices[2].x, 7.0f);  // unknown painted size: drawn unscaled

    settings.viewRelative = false;
    // The same output object is passed again. Index 1 now holds 11 and not 22, so a gather
    // replaces the earlier content, and the scaling never went into the stored points.
    data.gatherVisiblePoints(1, settings, 1920, 540, out);
    EXPECT_EQ(out.vertices[1].x, 11.0f);
    EXPECT_EQ(out.colors[0], data.frames[0].points[0].color);
}

TEST(BackgroundLookup, ReadsThePixelsIndexInsideTheBufferAndClampsOutsideIt) {
    ktPaintData data("background");
    // 3 x 2 pixels; each channel encodes its pixel as 10 * row + column.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            for (int channel = 0; channel < 3; ++channel)
                data.background.push_back(10.0f * row + column + channel / 10.0f);
    // Whole parts are used: row 1, column 2 starts at index (1 * 3 + 2) * 3 = 15, the triple that
    // holds 12, 12.1, 12.2.
    EXPECT_EQ(data.backgroundColor(2.9f, 1.2f, 3), (Rgb{12.0f, 12.1f, 12.2f}));
    EXPECT_EQ(data.backgroundColor(1.0f, 0.0f, 3)[0], 1.0f);

    struct Case {
        float x, y;
        float expected;
    };
    // (5, 0) lies past the row's end but its index (0 * 3 + 5) * 3 is inside the buffer: it
    // reads that triple, the last pixel of the next row. Only indices outside clamp.
    const Case outside[] = {
        {5, 0, 12}, {1, 9, 11}, {-3, -3, 0}, {std::nanf(""), 1, 10}, {1e30f, 1e30f, 12}};
    // Row 9 clamps to row 1 and keeps column 1, giving 11. NaN counts as column 0, giving 10 in
    // row 1.
    for (const Case& c : outside)
        EXPECT_EQ(data.backgroundColor(c.x, c.y, 3)[0], c.expected) << c.x << "," << c.y;

    // A width of 0 leaves no row to index, so the default colour comes back.
    EXPECT_EQ(data.backgroundColor(1, 1, 0), Rgb{});
    EXPECT_EQ(data.backgroundColor(1, 1, 7), Rgb{});  // less than one row of that width
    data.background.clear();
    EXPECT_EQ(data.backgroundColor(1, 1, 3), Rgb{});
}

}  // namespace
}  // namespace kt::sketch
