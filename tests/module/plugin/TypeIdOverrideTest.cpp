/*
 * Checks how a stored text may replace a shape's default type id: a valid number wins as it
 * stands, and anything else falls back to the default plus an offset.
 */
#include "plugin/logic/TypeIdOverride.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

// The whole text must be a decimal or 0x number that fits 32 bits; signs, spaces and trailing
// characters bring back the default. Zero is accepted as an override.
TEST(TypeIdOverride, OnlyAnUnsigned32BitNumberCounts) {
    struct Case {
        std::optional<std::string> stored;
        unsigned int id;
    } cases[] = {
        {std::nullopt, 0x5D254},
        {"381524", 381524},
        {"0x12345", 0x12345},
        {"0XABCDEF", 0xABCDEF},
        {"4294967295", 4294967295u},
        {"0", 0},
        {"4294967296", 0x5D254},  // too large
        {"-5", 0x5D254},
        {"12abc", 0x5D254},
        {"0x", 0x5D254},
        {"", 0x5D254},
        {" 12", 0x5D254},
        {"1.5", 0x5D254},
        {"0x1FFFFFFFF", 0x5D254},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectShapeTypeId("KinetrailShape", 0x5D254, 0, c.stored), c.id)
            << (c.stored ? *c.stored : "(none)");
}

// 0x5D254 + 3 = 0x5D257, while a stored 100 stays 100 and does not become 103.
TEST(TypeIdOverride, TheOffsetAppliesOnlyToTheDefault) {
    EXPECT_EQ(selectShapeTypeId("KinetrailShape", 0x5D254, 3, std::nullopt), 0x5D257u);
    EXPECT_EQ(selectShapeTypeId("KinetrailShape", 0x5D254, 3, std::string("100")), 100u);
}

}  // namespace
}  // namespace kt
