// Operators, precedence and the conversions MEL applies in assignments and arguments.
#include <gtest/gtest.h>

#include "FakeHost.h"

namespace kthost::mel {
namespace {

using MelOperators = MelTest;

TEST_F(MelOperators, ArithmeticPromotionAndPrecedence) {
    const struct {
        const char* expr;
        Value value;
    } cases[] = {
        {"7 / 2", Value(3)},
        {"-7 / 2", Value(-3)},
        {"7 / 2.0", Value(3.5)},
        {"7 % 3", Value(1)},
        {"-7 % 3", Value(-1)},
        {"7.5 % 2", Value(1.5)},
        {"1 + 2 * 3 - 4", Value(3)},
        {"(1 + 2) * 3", Value(9)},
        {"2 - 3 - 4", Value(-5)},
        {"-2 * -3", Value(6)},
        {"- (2 + 3)", Value(-5)},
        {"!0 + !5 + !0.0", Value(2)},
        {"2147483647 + 1", Value(-2147483647 - 1)},
        {"1.0 / 0 > 1e308", Value(1)},
        {"1 < 2 == 1", Value(1)},
        {"3 > 2 && 0 || 1", Value(1)},
        {"1 ? 2 : 3", Value(2)},
        {"0 ? 2 : 1 ? 4 : 5", Value(4)},
        {"2.5 == 2.5", Value(1)},
        {"1 == 1.0", Value(1)},
        {"3 >= 3.5", Value(0)},
    };
    for (const auto& c : cases) EXPECT_EQ(result(std::string(c.expr) + ";"), c.value) << c.expr;
}

TEST_F(MelOperators, StringsConcatenateWithNumbersAndCompare) {
    const struct {
        const char* expr;
        Value value;
    } cases[] = {
        {"\"a\" + 1", Value("a1")},
        {"1 + \"a\"", Value("1a")},
        {"\"a\" + 0.5", Value("a0.5")},
        {"\"a\" + 1.0", Value("a1")},
        {"\"x\" + 1.0 / 3", Value("x0.3333333333")},
        {"\"v \" + <<1, 2, 3>>", Value("v 1 2 3")},
        {"1 + 2 + \"a\"", Value("3a")},
        {"\"a\" + 1 + 2", Value("a12")},
        {"\"abc\" == \"abc\"", Value(1)},
        {"\"abc\" != \"abd\"", Value(1)},
        {"\"abc\" < \"abd\"", Value(1)},
        {"\"1\" == 1", Value(1)},
        {"\"1.0\" == 1", Value(0)},
    };
    for (const auto& c : cases) EXPECT_EQ(result(std::string(c.expr) + ";"), c.value) << c.expr;
}

TEST_F(MelOperators, VectorAndMatrixArithmetic) {
    const struct {
        const char* expr;
        Value value;
    } cases[] = {
        {"<<1, 2, 3>> + <<1, 1, 1>>", Value(Vector3{2, 3, 4})},
        {"<<1, 2, 3>> - 1", Value(Vector3{0, 1, 2})},
        {"<<1, 2, 3>> * 2", Value(Vector3{2, 4, 6})},
        {"2 * <<1, 2, 3>>", Value(Vector3{2, 4, 6})},
        {"<<2, 4, 6>> / 2", Value(Vector3{1, 2, 3})},
        {"<<1, 2, 3>> * <<4, 5, 6>>", Value(32.0)},
        {"<<1, 0, 0>> ^ <<0, 1, 0>>", Value(Vector3{0, 0, 1})},
        {"-<<1, -2, 3>>", Value(Vector3{-1, 2, -3})},
        {"<<1, 2, 3>> == <<1, 2, 3>>", Value(1)},
        {"<<1, 2, 3>> != <<1, 2, 4>>", Value(1)},
    };
    for (const auto& c : cases) EXPECT_EQ(result(std::string(c.expr) + ";"), c.value) << c.expr;

    EXPECT_EQ(output("matrix $a[2][2] = <<1, 2; 3, 4>>; matrix $b[2][2] = <<0, 1; 1, 0>>;"
                     "print ($a * $b); print ($a + $a); print ($a * 2);"),
              "<<2, 1;\n4, 3>>\n<<2, 4;\n6, 8>>\n<<2, 4;\n6, 8>>\n");
}

TEST_F(MelOperators, IllegalCombinationsAreErrors) {
    const struct {
        const char* expr;
        const char* error;
    } cases[] = {
        {"\"a\" - 1", "line 1: Illegal operation \"-\" on data of type string."},
        {"\"a\" * 2", "line 1: Illegal operation \"*\" on data of type string."},
        {"1 / 0", "line 1: Division by zero."},
        {"1 % 0", "line 1: Division by zero."},
        {"1 ^ 2", "line 1: Illegal operation \"^\" on data of type int."},
        {"({1}) + 1", "line 1: Illegal operation \"+\" on data of type int[]."},
        {"-\"a\"", "line 1: Illegal operation \"-\" on data of type string."},
        {"<<1, 2, 3>> < <<1, 2, 3>>", "line 1: Illegal operation \"<\" on data of type vector."},
    };
    for (const auto& c : cases) EXPECT_EQ(failure(std::string(c.expr) + ";"), c.error) << c.expr;
}

TEST_F(MelOperators, AssignmentConvertsToTheDeclaredType) {
    const struct {
        const char* source;
        Value value;
    } cases[] = {
        {"int $i = 3.9; $i;", Value(3)},
        {"int $i = -3.9; $i;", Value(-3)},
        {"float $f = 2; $f;", Value(2.0)},
        {"string $s = 5; $s;", Value("5")},
        {"string $s = 0.5; $s;", Value("0.5")},
        {"int $i = \"42abc\"; $i;", Value(42)},
        {"float $f = \"2.5\"; $f;", Value(2.5)},
        {"vector $v = 1; $v;", Value(Vector3{1, 1, 1})},
        {"vector $v = \"1 2 3\"; $v;", Value(Vector3{1, 2, 3})},
        {"float $f = <<3, 4, 0>>; $f;", Value(5.0)},
        {"int $i = 1; $i += 2.7; $i;", Value(3)},
        {"string $s = \"a\"; $s += 1; $s;", Value("a1")},
        {"float $f = 1; $f *= 3; $f /= 2; $f;", Value(1.5)},
        {"int $i = 5; $i -= 7; $i;", Value(-2)},
        {"int $a[] = {1.7, 2.2}; $a;", Value(std::vector<int>{1, 2})},
        {"string $s[] = {1, 2}; $s;", Value(std::vector<std::string>{"1", "2"})},
        {"float $f[] = {}; size($f);", Value(0)},
        {"$x = 2.5; $x = 7; $x;", Value(7.0)},  // implicit declaration keeps its type
        {"$s = \"a\"; $s = 7; $s;", Value("7")},
        {"int $a = 1, $b = $a + 1, $c[]; $c[2] = $b; $c;", Value(std::vector<int>{0, 0, 2})},
        {"$a = $b = 4; $a + $b;", Value(8)},
    };
    for (const auto& c : cases) {
        mel.reset();
        EXPECT_EQ(result(c.source), c.value) << c.source;
    }
}

TEST_F(MelOperators, IncrementAndDecrement) {
    EXPECT_EQ(output("int $i = 1; print ($i++); print $i; print (++$i); print (--$i); print "
                     "($i--); print $i;"),
              "123221");
    EXPECT_EQ(output("float $f = 0.5; $f++; print $f;"), "1.5");
    EXPECT_EQ(output("int $a[] = {1, 2}; $a[1]++; ++$a[0]; print $a;"), "2\n3\n");
    EXPECT_EQ(failure("string $s = \"a\"; $s++;"),
              "line 1: Illegal operation \"++\" on data of type string.");
}

TEST_F(MelOperators, ConversionsThatMelRefuses) {
    EXPECT_EQ(failure("int $a[] = 1;"), "line 1: Cannot convert data of type int to type int[].");
    EXPECT_EQ(failure("int $a = {1};"), "line 1: Cannot convert data of type int[] to type int.");
    EXPECT_EQ(failure("int $a[]; string $s = $a;"),
              "line 1: Cannot convert data of type int[] to type string.");
    EXPECT_EQ(failure("vector $v[] = {<<1, 2, 3>>}; float $f[] = $v;"),
              "line 1: Cannot convert data of type vector[] to type float[].");
}

TEST_F(MelOperators, VectorComponentsAndMatrixElements) {
    EXPECT_EQ(output("vector $v = <<1, 2, 3>>; print ($v.x + $v.y * $v.z);"), "7");
    EXPECT_EQ(output("vector $a[] = {<<1, 2, 3>>}; print $a[0].z;"), "3");
    EXPECT_EQ(
        output("matrix $m[2][3]; $m[1][2] = 5; $m[0][0] += 1.5; print ($m[1][2] + $m[0][0]);"),
        "6.5");
    EXPECT_EQ(failure("matrix $m[2][2]; $m[2][0] = 1;"),
              "line 1: Matrix index [2][0] is out of range for \"$m\".");
    EXPECT_EQ(failure("matrix $m[2][2] = <<1, 2, 3; 4, 5, 6>>;"),
              "line 1: Matrix sizes do not match.");
    EXPECT_EQ(failure("int $i; print $i.x;"), "line 1: \"$i\" is not a vector.");
}

TEST_F(MelOperators, CastsConvertAsAssignmentDoes) {
    Matrix row(1, 3);
    row.at(0, 0) = 1, row.at(0, 1) = 2, row.at(0, 2) = 3;
    const struct {
        const char* expr;
        Value value;
    } cases[] = {
        {"(int)7.9", Value(7)},
        {"(int)-7.9", Value(-7)},
        {"(int)\"12abc\"", Value(12)},
        {"(float)7", Value(7.0)},
        {"(float)7 / 2", Value(3.5)},  // binds tighter than the division
        {"(int)(7.9 + 0.5)", Value(8)},
        {"-(int)2.5", Value(-2)},
        {"(string)500", Value("500")},
        {"(string)56.56", Value("56.56")},
        {"(string)5 + 1", Value("51")},
        {"(vector)\"1 2 3\"", Value(Vector3{1, 2, 3})},
        {"(vector)2", Value(Vector3{2, 2, 2})},
        {"(matrix)<<1, 2, 3>>", Value(row)},
        {"(vector)(matrix)<<1, 2, 3>>", Value(Vector3{1, 2, 3})},
        {"float $f = 2.75; (int)$f", Value(2)},
    };
    for (const auto& c : cases) EXPECT_EQ(result(std::string(c.expr) + ";"), c.value) << c.expr;
}

TEST_F(MelOperators, CastsWorkInCommandArguments) {
    EXPECT_EQ(output("print (int)3.7; print \" \"; print (int)2.6 + 10;"), "3 12");
    host.addCommand("takes");
    run("float $f = 2.5; takes -flag (int)$f (string)1 \"x\";");
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].args,
              (std::vector<Value>{Value("-flag"), Value(2), Value("1"), Value("x")}));
}

TEST_F(MelOperators, CastsRefuseWhatAssignmentRefuses) {
    EXPECT_EQ(failure("(int){1, 2};"), "line 1: Cannot convert data of type int[] to type int.");
    EXPECT_EQ(failure("(string)"), "Line 1.9: Syntax error");
    EXPECT_EQ(failure("(int[])$a;"), "Line 1.5: Syntax error");
}

}  // namespace
}  // namespace kthost::mel
