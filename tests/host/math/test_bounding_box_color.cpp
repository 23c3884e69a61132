/*
 * Checks the bounding box, colour and colour array classes against small values worked by hand.
 * The box tests follow one box from empty, through its first point and further growth, back to
 * empty, then cover corner order, transforms and overlap. The colour tests cover per-channel
 * arithmetic, text output and conversion between colour models in both directions. Each test
 * builds its own objects, so none depends on another having run.
 */
#include <maya/MBoundingBox.h>
#include <maya/MColor.h>
#include <maya/MColorArray.h>

#include "MathTestSupport.h"

using namespace mathtest;

TEST(MBoundingBox, AnEmptyBoxHoldsNothingAndAddsNothing) {
    MBoundingBox box;
    EXPECT_TRUE(box.isEmpty());
    EXPECT_FALSE(box.contains(MPoint::origin));
    EXPECT_EQ(box.width(), 0.0);
    EXPECT_EQ(box.center(), MPoint::origin);
    // Moving an empty box must not turn it into a real one; any placeholder extents it holds may
    // not become a region near (5, 5, 5).
    box.transformUsing(translate(5, 5, 5));
    EXPECT_TRUE(box.isEmpty());

    MBoundingBox other(MPoint(1, 1, 1), MPoint(2, 2, 2));
    // Merging an empty box is a no-op, so min stays at (1, 1, 1) and is not dragged to the origin.
    other.expand(MBoundingBox());
    EXPECT_EQ(other.min(), MPoint(1, 1, 1));
    EXPECT_FALSE(other.intersects(MBoundingBox()));
}

TEST(MBoundingBox, FirstPointStartsTheBoxWithoutTheOrigin) {
    MBoundingBox box;
    box.expand(MPoint(5, 6, 7));
    EXPECT_FALSE(box.isEmpty());
    EXPECT_EQ(box.min(), MPoint(5, 6, 7));
    EXPECT_EQ(box.max(), MPoint(5, 6, 7));
    EXPECT_FALSE(box.contains(MPoint::origin));
    box.expand(MPoint(2, 9, 7));
    box.expand(MPoint(4, 12, 14, 2));  // rational: (2, 6, 7)
    EXPECT_EQ(box.min(), MPoint(2, 6, 7));
    EXPECT_EQ(box.max(), MPoint(5, 9, 7));
    EXPECT_EQ(box.width(), 3.0);
    EXPECT_EQ(box.height(), 3.0);
    EXPECT_EQ(box.depth(), 0.0);
    EXPECT_EQ(box.center(), MPoint(3.5, 7.5, 7));
    EXPECT_TRUE(box.contains(MPoint(2, 6, 7)));
    EXPECT_FALSE(box.contains(MPoint(2, 6, 7.001)));
    box.clear();
    EXPECT_TRUE(box.isEmpty());
}

TEST(MBoundingBox, CornersInAnyOrderSpanTheSameBox) {
    const MBoundingBox box(MPoint(3, -1, 2), MPoint(-3, 1, -2));
    EXPECT_EQ(box.min(), MPoint(-3, -1, -2));
    EXPECT_EQ(box.max(), MPoint(3, 1, 2));
}

TEST(MBoundingBox, TransformUsingBoundsTheMovedCorners) {
    MBoundingBox box(MPoint(-1, -1, -1), MPoint(1, 1, 1));
    // The rotation is the left factor and so acts first. At 45° the corners (±1, ±1) land on the
    // axes at distance √2, then shift by 10, so x runs from about 8.586 to 11.414.
    box.transformUsing(rotZ(kPi / 4) * translate(10, 0, 0));
    const double half = std::sqrt(2.0);
    EXPECT_TRUE(pointsNear(box.min(), MPoint(10 - half, -half, -1), kExact));
    EXPECT_TRUE(pointsNear(box.max(), MPoint(10 + half, half, 1), kExact));
}

TEST(MBoundingBox, IntersectionHonoursTheTolerance) {
    const MBoundingBox a(MPoint(0, 0, 0), MPoint(1, 1, 1));
    const MBoundingBox touching(MPoint(1, 0, 0), MPoint(2, 1, 1));
    const MBoundingBox apart(MPoint(1.5, 0, 0), MPoint(2, 1, 1));
    EXPECT_TRUE(a.intersects(touching));
    EXPECT_FALSE(a.intersects(apart));
    // The gap along X is 1.5 - 1 = 0.5, so a tolerance equal to the gap already counts as
    // touching.
    EXPECT_TRUE(a.intersects(apart, 0.5));
}

TEST(MColor, ArithmeticIncludesAlpha) {
    // The pose reader's highlight blend: (1 − h)·c + h·S on every channel.
    const MColor base(1.0F, 0.0F, 0.0F, 1.0F), highlight(0.0F, 1.0F, 0.0F, 0.5F);
    const float h = 0.25F;
    // Alpha is blended like the other channels: 0.75 · 1 + 0.25 · 0.5 = 0.875.
    const MColor blended = (1.0F - h) * base + h * highlight;
    EXPECT_EQ(blended, MColor(0.75F, 0.25F, 0.0F, 0.875F));
    EXPECT_EQ(MColor(), MColor(0.0F, 0.0F, 0.0F, 1.0F));
    EXPECT_EQ(MColor(1, 2, 3, 4) * MColor(2, 2, 2, 0.5F), MColor(2, 4, 6, 2));
    EXPECT_EQ(MColor(2, 4, 6, 8) / 2.0F, MColor(1, 2, 3, 4));
    EXPECT_EQ(text(MColor(1, 0.5F, 0)), "[1, 0.5, 0, 1]");
}

TEST(MColor, ColourModelsConvert) {
    struct Case {
        float h, s, v;
        MColor rgb;
    };
    const Case cases[] = {
        {0, 1, 1, MColor(1, 0, 0)},         {120, 1, 1, MColor(0, 1, 0)},
        {240, 1, 1, MColor(0, 0, 1)},       {60, 1, 0.5F, MColor(0.5F, 0.5F, 0)},
        {300, 0.5F, 1, MColor(1, 0.5F, 1)}, {0, 0, 0.25F, MColor(0.25F, 0.25F, 0.25F)},
    };
    for (const Case& c : cases) {
        const MColor fromHsv(MColor::kHSV, c.h, c.s, c.v);
        for (unsigned i = 0; i < 4; ++i) EXPECT_NEAR(fromHsv[i], c.rgb[i], kFloat) << c.h;
        float h, s, v;
        ASSERT_TRUE(c.rgb.get(MColor::kHSV, h, s, v));
        // Hue is in degrees up to 360 while s and v stay within 0 to 1, so its tolerance is
        // widened by the same factor.
        EXPECT_NEAR(h, c.h, 360 * kFloat);
        EXPECT_NEAR(s, c.s, kFloat);
        EXPECT_NEAR(v, c.v, kFloat);
    }
    float c1, c2, c3;
    ASSERT_TRUE(MColor(0.25F, 0.5F, 1.0F).get(MColor::kCMY, c1, c2, c3));
    EXPECT_EQ(c1, 0.75F);
    EXPECT_EQ(c3, 0.0F);
    EXPECT_FALSE(MColor().get(MColor::kCMYK, c1, c2, c3));
    EXPECT_EQ(MColor(MColor::kCMYK, 0.5F, 0.5F, 0.5F, 0.25F), MColor(0, 0, 0, 0.25F));
    // The casts select the byte constructor, which divides by 255: 51 / 255 = 0.2.
    const MColor bytes(MColor::kRGB, (unsigned char)255, (unsigned char)0, (unsigned char)51);
    EXPECT_EQ(bytes, MColor(1.0F, 0.0F, 0.2F, 1.0F));
}

TEST(MColorArray, DefaultsToOpaqueBlack) {
    const MColorArray colors(2);
    EXPECT_EQ(colors[1], MColor(0, 0, 0, 1));
}
