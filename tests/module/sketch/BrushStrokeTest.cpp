// The sketch tool's stamping: disc shapes, interpolated stamp centres, and what one drag event
// does to the canvas and the scratch lists.
#include <sketch/logic/BrushStroke.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace kt::sketch {
namespace {

using Cells = std::set<std::pair<int, int>>;

Cells disc(int cx, int cy, float radius, int maxColumn = 1000, int maxRow = 1000) {
    Cells cells;
    forEachDiscCell(cx, cy, radius, maxColumn, maxRow, [&](int h, int l) { cells.insert({h, l}); });
    return cells;
}

// Rows painted per column, as (first, last).
std::map<int, std::pair<int, int>> columns(const Cells& cells) {
    std::map<int, std::pair<int, int>> out;
    for (const auto& [h, l] : cells) {
        auto it = out.find(h);
        if (it == out.end()) out[h] = {l, l};
        else it->second.second = l;
    }
    return out;
}

TEST(BrushDisc, RadiusThreeAtTenTenPaintsColumnsEightToTwelve) {
    const auto rows = columns(disc(10, 10, 3));
    // Column 7 has half-height 0; half-heights 2, 2, 3, 2, 2 give rows cy - half ... cy + half - 1.
    const std::map<int, std::pair<int, int>> expected = {
        {8, {8, 11}}, {9, {8, 11}}, {10, {7, 12}}, {11, {8, 11}}, {12, {8, 11}}};
    EXPECT_EQ(rows, expected);
}

TEST(BrushDisc, NearTheLeftAndBottomEdgesOnlyColumnsAndRowsFromOneArePainted) {
    const Cells cells = disc(1, 1, 3);
    ASSERT_FALSE(cells.empty());
    for (const auto& [h, l] : cells) {
        EXPECT_GE(h, 1);
        EXPECT_GE(l, 1);
    }
    EXPECT_EQ(cells.count({1, 1}), 1u);
}

TEST(BrushDisc, AHugeRadiusVisitsOnlyTheAreaItMayPaint) {
    const Cells cells = disc(10, 10, 1.0e9f, 20, 30);
    EXPECT_EQ(cells.size(), 20u * 30u);
    EXPECT_TRUE(disc(10, 10, std::nanf(""), 20, 30).empty());
}

TEST(StampCentres, TheFirstEventStampsTheCursorOnly) {
    std::vector<Float2> out;
    stampCentres({50, 60}, nullptr, 3, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 50.0f);
    EXPECT_EQ(out[0].y, 60.0f);
}

TEST(StampCentres, InterpolateAlongTheMajorAxisSoDiscsTouch) {
    struct Case {
        const char* what;
        Float2 cursor, previous;
        float radius;
        std::vector<Float2> expected;  // after the cursor itself
    };
    const Case cases[] = {
        // u = 20 / 3 / 2 = 3.33: four centres, steps of 20 / 3.33 = 6 along x, y kept.
        {"horizontal", {120, 100}, {100, 100}, 3, {{114, 100}, {108, 100}, {102, 100}, {96, 100}}},
        {"vertical", {50, 80}, {50, 100}, 5, {{50, 90}, {50, 100}}},
        // A short move still stamps one centre: u is raised to 1, the step is the whole move.
        {"short", {10, 10}, {11, 10}, 3, {{11, 10}}},
        // Along y when it moves more, x from the line through both positions: u = 25 / 5 / 2
        // = 2.5 gives three steps of 8, the last one beyond the previous position.
        {"steep", {0, 0}, {15, 20}, 5, {{6.0f, 8.0f}, {12.0f, 16.0f}, {18.0f, 24.0f}}},
    };
    for (const Case& c : cases) {
        std::vector<Float2> out;
        stampCentres(c.cursor, &c.previous, c.radius, out);
        ASSERT_EQ(out.size(), c.expected.size() + 1) << c.what;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_FLOAT_EQ(out[i + 1].x, c.expected[i].x) << c.what << " " << i;
            EXPECT_FLOAT_EQ(out[i + 1].y, c.expected[i].y) << c.what << " " << i;
        }
    }
}

TEST(DragEvent, PaintsDiscsWithThePaintModeAsAlphaAndListsTheirPixels) {
    ktPaintData data("drag");
    data.needsCanvasReload = false;
    Brush brush;
    brush.color = {1.0f, 0.5f, 0.25f};
    brush.size = 3;
    brush.paintMode = 2;
    const Float2 last = paintDragEvent(data, 10, 10, brush, 1, 960, 540);
    EXPECT_EQ(last.x, 10.0f);
    EXPECT_EQ(data.dragPixels.size(), disc(10, 10, 3).size());
    const PaintPoint* cell = data.cellAt(10, 7);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->color, (Rgba{1.0f, 0.5f, 0.25f, 2.0f}));
    EXPECT_EQ(cell->x, 10.0f);
    EXPECT_EQ(cell->y, 7.0f);
    ASSERT_EQ(data.strokePath.size(), 1u);

    // The second event stamps the cursor and the centres back toward the first position.
    paintDragEvent(data, 30, 10, brush, 1, 960, 540);
    Cells expected;
    for (float x : {30.0f, 24.0f, 18.0f, 12.0f, 6.0f})
        for (const auto& c : disc(static_cast<int>(x), 10, 3)) expected.insert(c);
    Cells listed;
    for (const Float3& p : data.dragPixels) listed.insert({static_cast<int>(p.x), static_cast<int>(p.y)});
    EXPECT_EQ(listed, expected);
}

TEST(DragEvent, ABrushBelowTwoPaintsWithRadiusTwo) {
    ktPaintData data("small");
    Brush brush;
    brush.size = 1;
    paintDragEvent(data, 10, 10, brush, 1, 960, 540);
    EXPECT_EQ(data.dragPixels.size(), disc(10, 10, 2).size());
    EXPECT_EQ(paintRadius(0.5f), 2.0f);
    EXPECT_EQ(paintRadius(7.0f), 7.0f);
}

TEST(DragEvent, ReloadsTheCanvasOnlyInModesZeroAndOne) {
    for (int mode : {0, 1, 2}) {
        ktPaintData data("reload");
        data.frames = {PaintFrame{0, 5, {}}};
        PaintPoint stored;
        stored.color = {0, 1, 0, 1};
        stored.x = 100;
        stored.y = 100;
        data.frames[0].points.push_back(stored);
        Brush brush;
        brush.paintMode = mode;
        paintDragEvent(data, 10, 10, brush, 5, 960, 540);
        const PaintPoint* cell = data.cellAt(100, 100);
        EXPECT_EQ(cell != nullptr && cell->color[3] > 0, mode != 2) << mode;
        EXPECT_EQ(data.needsCanvasReload, mode == 2) << mode;
    }
}

TEST(DragEvent, NothingBeyondThePortIsPainted) {
    ktPaintData data("edge");
    Brush brush;
    brush.size = 5;
    paintDragEvent(data, 98, 48, brush, 1, 100, 50);
    for (const Float3& p : data.dragPixels) {
        EXPECT_LT(p.x, 100.0f);
        EXPECT_LT(p.y, 50.0f);
    }
    EXPECT_FALSE(data.dragPixels.empty());
}

}  // namespace
}  // namespace kt::sketch
