#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "mel/Value.h"

namespace kthost::mel {
namespace {

TEST(MelValue, FormatsFloatsAsMelPrintsThem) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1"},
        {0.5, "0.5"},
        {-2.25, "-2.25"},
        {1.0 / 3.0, "0.3333333333"},
        {3.14159265358979, "3.141592654"},
        {1e20, "1e+20"},
        {1e-7, "1e-07"},
        {123456.0, "123456"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatFloat(c.value), c.text) << c.value;
}

TEST(MelValue, ReadsTheLeadingNumberOfAString) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12abc", 12}, {"  -3.5e2x", -350}, {"abc", 0},
        {"", 0},       {".5", 0.5},         {"1e", 1},
        {"+7", 7},     {"0x10", 0},         {"1e999", std::numeric_limits<double>::infinity()},
        {"1e-999", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << c.text;
}

TEST(MelValue, TruncatesToIntSaturating) {
    EXPECT_EQ(truncateToInt(3.9), 3);
    EXPECT_EQ(truncateToInt(-3.9), -3);
    EXPECT_EQ(truncateToInt(1e12), std::numeric_limits<int>::max());
    EXPECT_EQ(truncateToInt(-1e12), std::numeric_limits<int>::min());
    EXPECT_EQ(truncateToInt(std::nan("")), 0);
}

TEST(MelValue, ConvertsScalarsAsMelAssigns) {
    const struct {
        Value from;
        ValueType to;
        Value expected;
    } cases[] = {
        {Value(3), ValueType::Float, Value(3.0)},
        {Value(3.7), ValueType::Int, Value(3)},
        {Value(-3.7), ValueType::Int, Value(-3)},
        {Value(2.5), ValueType::String, Value("2.5")},
        {Value(42), ValueType::String, Value("42")},
        {Value("7.5 apples"), ValueType::Float, Value(7.5)},
        {Value("7.5"), ValueType::Int, Value(7)},
        {Value("none"), ValueType::Int, Value(0)},
        {Value(2), ValueType::Vector, Value(Vector3{2, 2, 2})},
        {Value("1 2 3"), ValueType::Vector, Value(Vector3{1, 2, 3})},
        {Value("7.1 4.5"), ValueType::Vector, Value(Vector3{7.1, 4.5, 0})},
        {Value(Vector3{1, 2, 3}), ValueType::String, Value("1 2 3")},
        {Value(Vector3{3, 4, 0}), ValueType::Float, Value(5.0)},  // the magnitude
        {Value(), ValueType::String, Value("")},
    };
    for (const auto& c : cases) {
        std::optional<Value> converted = c.from.convertedTo(c.to);
        ASSERT_TRUE(converted) << typeName(c.from.type()) << " -> " << typeName(c.to);
        EXPECT_EQ(*converted, c.expected) << typeName(c.from.type()) << " -> " << typeName(c.to);
    }
}

TEST(MelValue, ConvertsArraysElementwiseAndRefusesShapeChanges) {
    EXPECT_EQ(Value(std::vector<int>{1, 2}).convertedTo(ValueType::StringArray),
              Value(std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Value(std::vector<std::string>{"1.5", "x"}).convertedTo(ValueType::FloatArray),
              Value(std::vector<double>{1.5, 0.0}));
    EXPECT_EQ(Value(std::vector<std::string>{}).convertedTo(ValueType::VectorArray),
              Value(std::vector<Vector3>{}));
    EXPECT_FALSE(Value(1).convertedTo(ValueType::IntArray));
    EXPECT_FALSE(Value(std::vector<int>{1}).convertedTo(ValueType::Int));
    EXPECT_FALSE(Value(std::vector<Vector3>{{}}).convertedTo(ValueType::FloatArray));
    EXPECT_FALSE(Value(1).convertedTo(ValueType::Matrix));
}

TEST(MelValue, ExactAccessToTheWrongTypeThrows) {
    EXPECT_THROW(Value("a").intValue(), std::logic_error);
    EXPECT_THROW(Value(1).stringArray(), std::logic_error);
}

TEST(MelValue, PrintsArraysOneElementPerLine) {
    EXPECT_EQ(printText(Value(std::vector<std::string>{"a", "b"})), "a\nb\n");
    EXPECT_EQ(printText(Value(std::vector<double>{0.5, 2})), "0.5\n2\n");
    EXPECT_EQ(printText(Value(std::vector<int>{})), "");
    EXPECT_EQ(printText(Value(Vector3{1, 0.5, -2})), "1 0.5 -2");
    Matrix m(2, 2);
    m.at(0, 1) = 1;
    m.at(1, 0) = 2.5;
    EXPECT_EQ(printText(Value(m)), "<<0, 1;\n2.5, 0>>\n");
}

}  // namespace
}  // namespace kthost::mel
