// The pose reader's segment list, built from plain values.
#include "posereader/logic/PoseReaderDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kt::posereader {

namespace {

constexpr Rgba kGreen{0, 1, 0, 1}, kDarkGreen{0, 0.8F, 0, 1}, kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1},
    kYellow{1, 1, 0, 1}, kCyan{0, 1, 1, 1};

DrawSettings coneOn() {
    DrawSettings s;
    s.cone = 1;
    return s;
}

bool near(const Vec3& a, const Vec3& b, double tolerance = 1e-9) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.z - b.z) <= tolerance;
}

int countColor(const DrawList& list, const Rgba& color) {
    int n = 0;
    for (const Segment& s : list.segments) n += s.color == color;
    return n;
}

}  // namespace

TEST(PoseReaderDrawing, DetailZeroDrawsNothingAtAll) {
    DrawSettings s = coneOn();
    s.detail = 0;
    s.text = 1;
    const DrawList list = poseReaderDrawing(s, DrawStatus::Active, "reader");
    EXPECT_FALSE(list.drawn);
    EXPECT_TRUE(list.segments.empty());
    EXPECT_FALSE(list.label);
}

// Axis 1; arrowhead 8 from detail 2; the two cone rings 2 (n + 1) each from detail 3.
TEST(PoseReaderDrawing, DetailDecidesArrowheadAndCone) {
    const struct {
        int detail;
        size_t segments;
    } cases[] = {{1, 1}, {2, 9}, {3, 9 + 2 * 4 * 2}, {14, 9 + 2 * 15 * 2}, {48, 9 + 2 * 49 * 2}};
    for (const auto& c : cases) {
        DrawSettings s = coneOn();
        s.detail = c.detail;
        EXPECT_EQ(poseReaderDrawing(s, DrawStatus::Other, "r").segments.size(), c.segments) << c.detail;
    }
}

TEST(PoseReaderDrawing, ADormantReaderShowsItsBaseColoursAndNoLabel) {
    const DrawList list = poseReaderDrawing(coneOn(), DrawStatus::Other, "reader");
    ASSERT_TRUE(list.drawn);
    EXPECT_TRUE(list.segments[0].color == kGreen);
    EXPECT_TRUE(near(list.segments[0].to, {0, 1, 0}));
    EXPECT_EQ(countColor(list, kGreen), 1 + 8 + 30);  // axis, arrowhead, inner ring
    EXPECT_EQ(countColor(list, kDarkGreen), 30);      // outer ring
    EXPECT_FALSE(list.label);
    // The status colour does not reach a dormant reader, whatever drawHighlight says.
    DrawSettings s = coneOn();
    s.highlight = 0.5F;
    EXPECT_TRUE(poseReaderDrawing(s, DrawStatus::Other, "reader").segments[0].color == kGreen);
}

TEST(PoseReaderDrawing, ASelectedReaderIsDrawnInItsStatusColourWithConeAndLabel) {
    DrawSettings s;  // cone and text "selected"
    s.weight = 1.0;
    const DrawList list = poseReaderDrawing(s, DrawStatus::Active, "transform1");
    EXPECT_EQ(countColor(list, kWhite), static_cast<int>(list.segments.size()));
    EXPECT_EQ(list.segments.size(), 69u);
    ASSERT_TRUE(list.label);
    EXPECT_EQ(list.label->text, "transform1: 1.000");
    EXPECT_TRUE(list.label->color == kYellow);
    EXPECT_TRUE(near(list.label->position, {0, 1.15, 0}));
    // The lead status blends half way with drawHighlight 0.5.
    s.highlight = 0.5F;
    const Rgba blended = poseReaderDrawing(s, DrawStatus::Lead, "t").segments[0].color;
    EXPECT_FLOAT_EQ(blended.r, 0.5F * 0.26F);
    EXPECT_FLOAT_EQ(blended.g, 1.0F);
    EXPECT_FLOAT_EQ(blended.b, 0.5F * 0.64F);
}

TEST(PoseReaderDrawing, StatusColoursAndSelection) {
    const struct {
        DrawStatus status;
        Rgba color;
        bool selected;
    } cases[] = {
        {DrawStatus::Active, {1, 1, 1, 1}, true},
        {DrawStatus::Template, {0.47F, 0.47F, 0.47F, 1}, false},
        {DrawStatus::ActiveTemplate, {1, 0.47F, 0.47F, 1}, false},
        {DrawStatus::Lead, {0.26F, 1, 0.64F, 1}, true},
        {DrawStatus::ActiveAffected, {0.78F, 1, 0.78F, 1}, false},
        {DrawStatus::Other, {0.1F, 0.2F, 0.7F, 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(statusColor(c.status) == c.color) << static_cast<int>(c.status);
        EXPECT_EQ(isSelectedStatus(c.status), c.selected) << static_cast<int>(c.status);
        // Unselected statuses hide a "selected" cone and label.
        const DrawList list = poseReaderDrawing(DrawSettings{}, c.status, "t");
        EXPECT_EQ(list.label.has_value(), c.selected);
        EXPECT_EQ(list.segments.size(), c.selected ? 69u : 9u);
    }
}

TEST(PoseReaderDrawing, ReverseTurnsAxisArrowConeAndLabelButNotTheRings) {
    DrawSettings s = coneOn();
    s.reverse = true;
    s.text = 1;
    s.allowTranslate = 0.5;
    s.readAxis = 2;
    const DrawList list = poseReaderDrawing(s, DrawStatus::Other, "t");
    EXPECT_TRUE(near(list.segments[0].to, {0, 0, -1}));
    EXPECT_TRUE(near(list.segments[1].from, {0, 0, -1.1}));  // arrow tip
    EXPECT_TRUE(near(list.label->position, {0, 0, -1.15}));
    DrawSettings forward = s;
    forward.reverse = false;
    const DrawList f = poseReaderDrawing(forward, DrawStatus::Other, "t");
    ASSERT_EQ(f.segments.size(), list.segments.size());
    const size_t rings = 2 * 3 * 15;  // the translate rings come last
    for (size_t i = list.segments.size() - rings; i < list.segments.size(); ++i) {
        EXPECT_TRUE(near(list.segments[i].from, f.segments[i].from));
        EXPECT_TRUE(near(list.segments[i].to, f.segments[i].to));
    }
}

TEST(PoseReaderDrawing, AllowRotateOneDrawsNoCone) {
    DrawSettings s = coneOn();
    s.allowRotate = 1.0;
    EXPECT_EQ(poseReaderDrawing(s, DrawStatus::Active, "t").segments.size(), 9u);
}

// maxAngle 180: the outer ring collapses onto the negative axis; minAngle 0: a ring of
// radius 0 at the arrow's base.
TEST(PoseReaderDrawing, ConeExtremesDegenerate) {
    DrawSettings s = coneOn();
    s.readAxis = 0;
    s.detail = 4;
    const DrawList list = poseReaderDrawing(s, DrawStatus::Other, "t");
    const size_t outer = 9, inner = 9 + 10;
    for (size_t i = outer; i < outer + 10; i += 2) EXPECT_TRUE(near(list.segments[i].to, {-1, 0, 0}, 1e-5));
    for (size_t i = inner; i < inner + 10; i += 2) EXPECT_TRUE(near(list.segments[i].to, {1, 0, 0}));
    EXPECT_TRUE(list.segments[outer].color == Rgba({0.8F, 0, 0, 1}));
    EXPECT_TRUE(list.segments[inner].color == kRed);
}

TEST(PoseReaderDrawing, EqualAnglesDrawTheRepairedInnerRing) {
    DrawSettings s = coneOn();
    s.angle = {30, 30};
    const DrawList list = poseReaderDrawing(s, DrawStatus::Other, "t");
    const double a = 29.999 / 180 * 3.14159;
    EXPECT_TRUE(near(list.segments[9 + 30].to, {std::sin(a), std::cos(a), 0}));
}

TEST(PoseReaderDrawing, TwistShowsEveryAxisWithArrowAndConeOnTheReadAxisOnly) {
    DrawSettings s = coneOn();
    s.allowTwist = 0.5;
    const DrawList list = poseReaderDrawing(s, DrawStatus::Other, "t");
    EXPECT_EQ(list.segments.size(), 1u + 69u + 1u);
    EXPECT_TRUE(list.segments[0].color == kRed);
    EXPECT_TRUE(list.segments.back().color == Rgba({0, 0, 1, 1}));
}

TEST(PoseReaderDrawing, TranslateRingsNeedTheConeAndSpanBothRadii) {
    DrawSettings s = coneOn();
    s.allowTranslate = 0.0;
    s.translate = {0.5, 2.0};
    s.detail = 1;  // zero-length spans at detail 1, still drawn
    DrawList list = poseReaderDrawing(s, DrawStatus::Other, "t");
    EXPECT_EQ(list.segments.size(), 1u + 2 * 3 * 2);
    s.detail = 8;
    list = poseReaderDrawing(s, DrawStatus::Other, "t");
    ASSERT_EQ(list.segments.size(), 1u + 8 + 2 * 9 * 2 + 2 * 3 * 9);
    const Segment& firstMin = list.segments[list.segments.size() - 54];
    const Segment& firstMax = list.segments[list.segments.size() - 27];
    EXPECT_TRUE(firstMin.color == kRed);
    EXPECT_TRUE(near(firstMin.from, {0.5, 0, 0}));
    EXPECT_TRUE(firstMax.color == kYellow);
    EXPECT_TRUE(near(firstMax.from, {2, 0, 0}));
    s.cone = 2;  // "selected" on a dormant reader: no cone, no rings
    EXPECT_EQ(poseReaderDrawing(s, DrawStatus::Other, "t").segments.size(), 9u);
}

TEST(PoseReaderDrawing, LabelColourFollowsTheWeightAndSitsOnTheReadAxis) {
    const struct {
        double weight;
        int axis;
        Rgba color;
        Vec3 position;
        const char* text;
    } cases[] = {
        {0.0, 0, kCyan, {1.15, 0, 0}, "p: 0.000"},
        {1.0, 1, kYellow, {0, 1.15, 0}, "p: 1.000"},
        {0.5, 2, {0.5F, 1, 0.5F, 1}, {0, 0, 1.15}, "p: 0.500"},
        {0.84375, 3, {0.84375F, 1, 0.15625F, 1}, {0, 0, 0}, "p: 0.844"},
    };
    for (const auto& c : cases) {
        DrawSettings s;
        s.text = 1;
        s.weight = c.weight;
        s.readAxis = c.axis;
        const DrawList list = poseReaderDrawing(s, DrawStatus::Other, "p");
        ASSERT_TRUE(list.label);
        EXPECT_EQ(list.label->text, c.text);
        EXPECT_TRUE(list.label->color == c.color) << c.weight;
        EXPECT_TRUE(near(list.label->position, c.position)) << c.axis;
    }
    DrawSettings s;
    s.readAxis = 3;  // no axis group at all
    EXPECT_TRUE(poseReaderDrawing(s, DrawStatus::Active, "p").segments.empty());
}

}  // namespace kt::posereader
