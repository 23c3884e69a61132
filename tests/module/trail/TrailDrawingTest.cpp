// The trail's drawing and picking decisions without a viewport: request tokens, ticks, the
// speed numbers' single-precision truncation, handle candidates and the click's tie rule.
#include <trail/logic/TrailDrawing.h>

#include <gtest/gtest.h>

#include <string>

namespace kt::trail {
namespace {

TEST(TrailDrawingTest, TokensSayWhatARequestDraws) {
    EXPECT_EQ(trailToken(false, 0, false), 0);
    EXPECT_EQ(trailToken(true, 4, true), 0x8804);
    EXPECT_EQ(componentToken(false), 0x1);
    EXPECT_EQ(componentToken(true), 0x801);

    const struct {
        int token;
        RequestKind kind;
    } cases[] = {
        {0x0, RequestKind::Trail},      {0x880E, RequestKind::Trail},
        {0x1, RequestKind::Component},  {0x801, RequestKind::Component},
        {0x8001, RequestKind::Component}, {0x10, RequestKind::Ignored},
        {0x11, RequestKind::Ignored},   {0x4000, RequestKind::Ignored},
    };
    for (const auto& c : cases) EXPECT_EQ(requestKind(c.token), c.kind) << std::hex << c.token;
}

TEST(TrailDrawingTest, SpeedNumbersTruncateTheirSinglePrecisionProducts) {
    // The products for a speed of 10 fall just below 240, 864, 787.2 and 537.6.
    const struct {
        float speed;
        int code;
        float shown;
    } cases[] = {
        {10.0f, 12, 2.39f}, {10.0f, 16, 8.63f}, {10.0f, 20, 7.87f},
        {10.0f, 24, 5.37f}, {1.0f, 12, 0.24f},  {0.0f, 12, 0.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(displayedSpeed(c.speed, c.code), c.shown) << c.speed << " " << c.code;
}

TEST(TrailDrawingTest, OnlySpeedUnitsDrawNumbers) {
    for (int code : {0, 4, 8}) EXPECT_FALSE(drawsSpeedNumbers(code)) << code;
    for (int code : {12, 16, 20, 24}) EXPECT_TRUE(drawsSpeedNumbers(code)) << code;
}

TEST(TrailDrawingTest, SamplesOnAKeyGetNoTick) {
    std::vector<TrailKey> keys(2);
    keys[0].position = {0, 0, 0};
    keys[1].position = {5, 1, 0};
    const std::vector<Float3> samples{
        {0, 0, 0},            // on key 0
        {5.0005f, 1, 0},      // within the tolerance of key 1
        {0.002f, -0.002f, 0}, // differences that cancel in a sum are still off the key
        {2.5f, 0.5f, 0},
        {5, 1, 0.01f},
    };
    const std::vector<Float3> ticks = tickPoints(samples, keys);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_FLOAT_EQ(ticks[0].x, 0.002f);
    EXPECT_FLOAT_EQ(ticks[1].x, 2.5f);
    EXPECT_FLOAT_EQ(ticks[2].z, 0.01f);
    EXPECT_EQ(tickPoints(samples, {}).size(), samples.size());
}

TEST(TrailDrawingTest, HandlesArePickableOnlyWhereShown) {
    using Keys = std::vector<std::size_t>;
    EXPECT_EQ(handleCandidates(3, true, {}), (Keys{0, 1, 2}));
    EXPECT_EQ(handleCandidates(3, false, {}), Keys{});
    // A key, an in-handle and an out-handle of keys 2, 1 and 2 (n = 3).
    EXPECT_EQ(handleCandidates(3, false, {2, 4, 8}), (Keys{1, 2}));
    EXPECT_EQ(handleCandidates(0, true, {1}), Keys{});
}

TEST(TrailDrawingTest, AClickKeepsTheLargestZAndTheFirstOnATie) {
    ClosestHit hit;
    EXPECT_FALSE(hit.found());
    hit.offer(4, -3.0);
    hit.offer(1, -3.0);
    EXPECT_EQ(hit.component(), 4);
    hit.offer(1, -2.5);
    EXPECT_EQ(hit.component(), 1);
    hit.offer(7, -9.0);
    EXPECT_TRUE(hit.found());
    EXPECT_EQ(hit.component(), 1);
}

}  // namespace
}  // namespace kt::trail
