/*
 * Checks the conversion between floats and text, and the reading of integers, against the standard
 * library and tables of expected results. Writing must give the same characters as std::to_chars
 * with six significant digits. Reading must give the float std::from_chars picks for the same
 * plain decimal, and must stop at the right character. Small helpers turn the pointer-based
 * functions into calls on strings, so each test only makes texts or bit patterns and compares.
 * Random tests use fixed seeds, so a failing input turns up again on the next run with the same
 * library.
 */
#include <sketch/logic/SketchNumbers.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace kt::sketch {
namespace {

// The writer's return value marks where the text ends, so nothing here relies on a terminating
// zero in the buffer.
std::string written(float value) {
    char text[kMaxFloatChars];
    return std::string(text, writeGeneralFloat(text, value));
}

// The reference: general notation with six digits, as printf "%g" writes it.
std::string reference(float value) {
    // The longest results, such as -1.17549e-38, take 12 characters, so to_chars cannot run out of
    // room and its error code needs no check.
    char text[32];
    return std::string(text,
                       std::to_chars(text, text + 32, value, std::chars_format::general, 6).ptr);
}

// Reports the stopping place as a count, because a pointer into the text would dangle once a
// temporary string passed by the caller is gone. Skipped leading blanks are part of the count.
float read(const std::string& text, std::size_t* consumed = nullptr) {
    const char* end = nullptr;
    const float value = readFloat(text.data(), text.data() + text.size(), end);
    if (consumed) *consumed = static_cast<std::size_t>(end - text.data());
    return value;
}

// The reference for a plain decimal: from_chars rounds it correctly.
float nearest(const std::string& text) {
    // from_chars leaves this zero untouched when it fails. It also refuses leading blanks and a
    // plus sign, so pass only digits with an optional minus and point.
    float value = 0.0f;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Compares bits, so 0 and -0 count as different, which == would miss. Two NaNs match whatever
// their payload.
bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST(SketchNumberWriting, MatchesSixDigitGeneralNotationOnEdgeValues) {
    // Halfway cases go to the even digit: 999998.5 becomes 999998, while 999999.5 becomes 1000000
    // and is therefore written as 1e+06. The notation changes at that point because the exponent,
    // 6, reaches the number of digits; 999999 stays plain.
    const float edges[] = {0.0f,
                           -0.0f,
                           1.0f,
                           -5.0f,
                           999999.0f,
                           1e6f,
                           999999.5f,
                           999999.4f,
                           999998.5f,
                           9.999995f,
                           9.9999949f,
                           99999.95f,
                           0.0001f,
                           0.000099999f,
                           0.00009999995f,
                           1.234375f,
                           1.2343749f,
                           100000.5f,
                           100001.5f,
                           0.5f,
                           1.0f / 3,
                           2.0f / 3,
                           0.7f,
                           123456.7f,
                           1e-5f,
                           3e38f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::nanf("")};
    for (float value : edges) {
        // Comparing texts instead of floats lets NaN take part, which is unequal even to itself.
        EXPECT_EQ(written(value), reference(value)) << value;
        EXPECT_EQ(written(-value), reference(-value)) << -value;
    }
}

TEST(SketchNumberWriting, MatchesSixDigitGeneralNotationOnRandomFloats) {
    std::mt19937 random(1);
    std::uniform_int_distribution<std::uint32_t> bits;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> exponent(-6.0f, 8.0f);
    for (int i = 0; i < 300000; ++i) {
        const std::uint32_t pattern = bits(random);
        float anyFloat = 0.0f;
        std::memcpy(&anyFloat, &pattern, sizeof anyFloat);
        // Random bit patterns reach infinities, NaNs and denormals but seldom ordinary sizes. The
        // other two values fill that gap: fractions below one, and powers from 1e-6 to 1e8, which
        // cross both changes of notation, at 1e-4 and 1e6.
        const float values[] = {anyFloat, unit(random), std::pow(10.0f, exponent(random))};
        for (float value : values) ASSERT_EQ(written(value), reference(value)) << value;
    }
}

TEST(SketchNumberReading, EverySixDigitFractionReadsAsTheNearestFloat) {
    // Colours are written this way; every one of them must come back exactly.
    char text[16];
    for (int digits = 0; digits < 1000000; ++digits) {
        std::snprintf(text, sizeof text, "0.%06d", digits);
        ASSERT_TRUE(sameFloat(read(text), nearest(text))) << text;
    }
}

TEST(SketchNumberReading, ShortDecimalsReadAsTheNearestFloat) {
    std::mt19937 random(2);
    std::uniform_int_distribution<int> length(1, 12);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 300000; ++i) {
        std::string digits;
        for (int n = length(random); n > 0; --n) digits += static_cast<char>('0' + digit(random));
        // The remainder keeps the point within the text, both ends included. With the digits 123,
        // a draw of 0 gives .123 and a draw of 7 gives 7 % 4 = 3, so 123. with a trailing point.
        const std::size_t point = static_cast<std::size_t>(digit(random)) % (digits.size() + 1);
        const std::string text =
            (i % 2 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point);
        std::size_t consumed = 0;
        ASSERT_TRUE(sameFloat(read(text, &consumed), nearest(text))) << text;
        // A trailing point belongs to the number and must be consumed too.
        ASSERT_EQ(consumed, text.size()) << text;
    }
}

// The cases above end with the text. In a file more lines follow a number, and reading then
// takes a shorter path, which must read every number the same.
const std::string kFollowingLines = "\n###Point###\n0.5\n1\n0\n3\n960\n540\n";

TEST(SketchNumberReading, ShortDecimalsFollowedByMoreLinesReadAsTheNearestFloat) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> length(1, 12);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 300000; ++i) {
        std::string digits;
        for (int n = length(random); n > 0; --n) digits += static_cast<char>('0' + digit(random));
        const std::size_t point = static_cast<std::size_t>(digit(random)) % (digits.size() + 1);
        // Every third number has no point, so whole numbers of both signs are read as well.
        const std::string number = (i % 2 ? "-" : "") + digits.substr(0, point) +
                                   (i % 3 ? "." : "") + digits.substr(point);
        std::size_t consumed = 0;
        ASSERT_TRUE(sameFloat(read(number + kFollowingLines, &consumed), nearest(number)))
            << number;
        // The line feed after the number must stay unread.
        ASSERT_EQ(consumed, number.size()) << number;
    }
    char text[16];
    // Seven shares no factor with ten, so every final digit still occurs in a seventh of the
    // cases.
    for (int digits = 0; digits < 1000000; digits += 7) {
        std::snprintf(text, sizeof text, "0.%06d", digits);
        ASSERT_TRUE(sameFloat(read(text + kFollowingLines), nearest(text))) << text;
    }
}

// The reader is compared with itself here, since from_chars would refuse entries such as +7 or
// those with leading blanks. A float holds every whole number up to 2^24 = 16777216 exactly;
// 1677721.5 has the digits 16777215, just below that.
TEST(SketchNumberReading, TextAfterANumberNeverChangesHowItReads) {
    // Around the nine-digit and 2^24 limits of the short path, and what it must leave alone.
    const char* const numbers[] = {
        "0",         "-0",         "7",          "3.",         ".5",           "-.5",
        "0.0763083", "123456789",  "16777215",   "16777216",   "1677721.5",    "0.000000001",
        "000000001", "0000000001", "123456789.", "1234567890", "0.1234567890", "99999999.9",
        "1e5",       "2.5E-1",     "1e",         "+7",         "  12.5",       "\t-3",
        "-",         ".",          "+-1",        "--1",        "-+1",          "nan",
        "-inf",      "12.5xyz",    "1.2.3",      "960,540,0;", "5\r",          "0.5e"};
    for (const char* number : numbers) {
        const std::string alone = number;
        std::size_t aloneConsumed = 0;
        const float aloneValue = read(alone, &aloneConsumed);
        std::size_t consumed = 0;
        EXPECT_TRUE(sameFloat(read(alone + kFollowingLines, &consumed), aloneValue)) << number;
        EXPECT_EQ(consumed, aloneConsumed) << number;
    }
}

// Six digits cannot always restore the original: 16777216 is written as 1.67772e+07, which reads
// as 16777200. The expected value therefore comes from the text, not from the float that was
// written.
TEST(SketchNumberReading, WrittenFloatsReadBackAsTheFloatNearestTheirText) {
    std::mt19937 random(3);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 300000; ++i) {
        const std::uint32_t pattern = bits(random);
        float value = 0.0f;
        std::memcpy(&value, &pattern, sizeof value);
        const std::string text = written(value);
        if (!std::isfinite(value)) {  // written as inf or nan: words, not numbers, to the reader
            ASSERT_EQ(read(text), 0.0f) << text;
            continue;
        }
        float expected = 0.0f;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), expected);
        // The reference is unset in this case. Overflow cannot be the cause, as the largest float
        // is written as 3.40282e+38, slightly below itself.
        if (result.ec == std::errc::result_out_of_range) continue;  // denormal edge, see below
        ASSERT_TRUE(sameFloat(read(text), expected)) << text;
    }
    EXPECT_EQ(read(written(std::numeric_limits<float>::denorm_min())),
              std::numeric_limits<float>::denorm_min());
}

TEST(SketchNumberReading, LeadingTextRulesAndWhereReadingStops) {
    struct Case {
        const char* text;
        float value;
        std::size_t consumed;
    };
    // Without a number the value is 0 and skipped blanks still count as consumed. A minus before a
    // word is left unread, but the plus of +INF is consumed, unlike the one in +-1.
    const Case cases[] = {{"  12.5xyz", 12.5f, 6}, {"\t+7", 7.0f, 3},    {"-.5", -0.5f, 3},
                          {"3.", 3.0f, 2},         {"1e3,", 1000.0f, 3}, {"1e", 1.0f, 1},
                          {"2.5E-1;", 0.25f, 6},   {"", 0.0f, 0},        {".", 0.0f, 0},
                          {"-", 0.0f, 0},          {"+-1", 0.0f, 0},     {"abc", 0.0f, 0},
                          {" \n5", 0.0f, 1},  // a line feed ends the search
                          // The words inf, infinity and nan are text like any other.
                          {"inf", 0.0f, 0},        {"-infinity", 0.0f, 0}, {"nan", 0.0f, 0},
                          {"+INF", 0.0f, 1},       {"  -nan(1)", 0.0f, 2}};
    for (const Case& c : cases) {
        // Starts at a count that no case expects, so it cannot match by accident.
        std::size_t consumed = 99;
        EXPECT_EQ(read(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
}

// 99999999999 does not fit in 32 bits and must give the nearest limit, where atoi has no defined
// result.
TEST(SketchNumberReading, IntegersAreReadLikeAtoiButSaturate) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {{"12", 12},
                          {"  -34x", -34},
                          {"+5", 5},
                          {"7.9", 7},
                          {"", 0},
                          {"x1", 0},
                          {"++1", 0},
                          {"-", 0},
                          {"2147483647", 2147483647},
                          {"99999999999", std::numeric_limits<std::int32_t>::max()},
                          {"-99999999999", std::numeric_limits<std::int32_t>::min()}};
    for (const Case& c : cases) {
        // Both pointers passed below must belong to one buffer, hence the named string.
        const std::string text = c.text;
        const char* end = nullptr;
        EXPECT_EQ(readInt(text.data(), text.data() + text.size(), end), c.value) << c.text;
    }
}

}  // namespace
}  // namespace kt::sketch
