// The built-in string, array and math functions.
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "FakeHost.h"

namespace kthost::mel {
namespace {

using Strings = std::vector<std::string>;
using MelBuiltins = MelTest;

TEST_F(MelBuiltins, StringFunctions) {
    const struct {
        const char* expr;
        Value value;
    } cases[] = {
        {"size(\"hello\")", Value(5)},
        {"size(\"\")", Value(0)},
        {"size({1, 2, 3})", Value(3)},
        {"match(\"[0-9]+\", \"pCube12\")", Value("12")},
        {"match(\"^[^|]*\", \"|a|b\")", Value("")},
        {"match(\"x\", \"abc\")", Value("")},
        {"substitute(\"[0-9]+\", \"a12b34\", \"#\")", Value("a#b34")},
        {"substitute(\"z\", \"abc\", \"#\")", Value("abc")},
        {"gmatch(\"pCube1\", \"pC*\")", Value(1)},
        {"gmatch(\"pCube1\", \"pS*\")", Value(0)},
        {"substituteAllString(\"a.b.c\", \".\", \"::\")", Value("a::b::c")},
        {"substituteAllString(\"aaa\", \"aa\", \"b\")", Value("ba")},
        {"substituteAllString(\"abc\", \"\", \"x\")", Value("abc")},
        {"startsWith(\"pCube1\", \"pC\")", Value(1)},
        {"startsWith(\"p\", \"pC\")", Value(0)},
        {"endsWith(\"file.mel\", \".mel\")", Value(1)},
        {"endsWith(\"l\", \".mel\")", Value(0)},
        {"strip(\"  a b \\n\")", Value("a b")},
        {"strip(\" \\t \")", Value("")},
        {"substring(\"abcdef\", 2, 4)", Value("bcd")},
        {"substring(\"abcdef\", 0, 99)", Value("abcdef")},
        {"substring(\"abcdef\", 5, 2)", Value("")},
        {"tolower(\"AbC1\")", Value("abc1")},
        {"toupper(\"AbC1\")", Value("ABC1")},
        {"strcmp(\"a\", \"b\")", Value(-1)},
        {"strcmp(\"b\", \"a\")", Value(1)},
        {"strcmp(\"a\", \"a\")", Value(0)},
        {"isValidObjectName(\"pCube_1\")", Value(1)},
        {"isValidObjectName(\"1cube\")", Value(0)},
        {"isValidObjectName(\"a b\")", Value(0)},
    };
    for (const auto& c : cases) EXPECT_EQ(result(std::string(c.expr) + ";"), c.value) << c.expr;
}

TEST_F(MelBuiltins, TokenizeFillsTheArrayAndReturnsTheCount) {
    const struct {
        const char* source;
        int count;
        Strings tokens;
    } cases[] = {
        {"tokenize(\"a b  c\", $t)", 3, {"a", "b", "c"}},
        {"tokenize(\"pCube1.vtx[12]\", \"[]\", $t)", 2, {"pCube1.vtx", "12"}},
        {"tokenize(\"a;b;;c;\", \";\", $t)", 3, {"a", "b", "c"}},
        {"tokenize(\"\", $t)", 0, {}},
        {"tokenize(\"a b\", \"\", $t)", 1, {"a b"}},
        {"tokenize \"x|y\" \"|\" $t", 2, {"x", "y"}},
    };
    for (const auto& c : cases) {
        run("string $t[] = {\"old\"};");
        EXPECT_EQ(result(std::string(c.source) + ";"), Value(c.count)) << c.source;
        EXPECT_EQ(result("$t;"), Value(c.tokens)) << c.source;
    }
    EXPECT_EQ(failure("int $n[]; tokenize(\"a\", $n);"),
              "line 1: Argument 2 must be a variable of type string[].");
    EXPECT_EQ(failure("tokenize(\"a\", {\"x\"});"),
              "line 1: Argument 2 must be a variable of type string[].");
}

TEST_F(MelBuiltins, ArrayFunctions) {
    const struct {
        const char* expr;
        Value value;
    } cases[] = {
        {"stringArrayRemoveDuplicates({\"b\", \"a\", \"b\", \"c\", \"a\"})",
         Value(Strings{"b", "a", "c"})},
        {"stringArrayContains(\"b\", {\"a\", \"b\"})", Value(1)},
        {"stringArrayContains(\"z\", {\"a\", \"b\"})", Value(0)},
        {"stringArrayCount(\"a\", {\"a\", \"b\", \"a\"})", Value(2)},
        {"stringArrayToString({\"a\", \"b\", \"c\"}, \", \")", Value("a, b, c")},
        {"stringArrayToString({}, \", \")", Value("")},
        {"stringToStringArray(\"a;b;;c\", \";\")", Value(Strings{"a", "b", "c"})},
        {"sort({\"b\", \"C\", \"a\"})", Value(Strings{"C", "a", "b"})},
        {"sort({3, 1, 2})", Value(std::vector<int>{1, 2, 3})},
        {"sort({2.5, -1, 0})", Value(std::vector<double>{-1, 0, 2.5})},
    };
    for (const auto& c : cases) EXPECT_EQ(result(std::string(c.expr) + ";"), c.value) << c.expr;
    EXPECT_EQ(failure("sort(\"abc\");"),
              "line 1: Argument 1 must be an array, not data of type string.");
}

TEST_F(MelBuiltins, MathFunctions) {
    const double pi = 3.14159265358979323846;
    const struct {
        const char* expr;
        Value value;
    } cases[] = {
        {"abs(-3)", Value(3)},
        {"abs(-2.5)", Value(2.5)},
        {"abs(<<-1, 2, -3>>)", Value(Vector3{1, 2, 3})},
        {"sqrt(16)", Value(4.0)},
        {"pow(2, 10)", Value(1024.0)},
        {"exp(0)", Value(1.0)},
        {"log(1)", Value(0.0)},
        {"log10(1000)", Value(3.0)},
        {"sin(0)", Value(0.0)},
        {"cos(0)", Value(1.0)},
        {"tan(0)", Value(0.0)},
        {"asin(1)", Value(pi / 2)},
        {"acos(1)", Value(0.0)},
        {"atan(1)", Value(pi / 4)},
        {"atan2(1, 0)", Value(pi / 2)},
        {"deg_to_rad(180)", Value(pi)},
        {"rad_to_deg("
         "3.14159265358979323846"
         ")",
         Value(180.0)},
        {"floor(-2.5)", Value(-3.0)},
        {"ceil(2.1)", Value(3.0)},
        {"trunc(-2.7)", Value(-2.0)},
        {"fmod(7.5, 2)", Value(1.5)},
        {"min(3, 2)", Value(2)},
        {"max(3, 2.5)", Value(3.0)},
        {"min(<<1, 5, 3>>, <<4, 2, 6>>)", Value(Vector3{1, 2, 3})},
        {"clamp(0, 10, 12)", Value(10.0)},
        {"clamp(0, 10, -1)", Value(0.0)},
        {"clamp(0, 10, 5)", Value(5.0)},
        {"sign(-4)", Value(-1.0)},
        {"sign(0)", Value(0.0)},
        {"mag(<<3, 4, 0>>)", Value(5.0)},
        {"unit(<<0, 0, 5>>)", Value(Vector3{0, 0, 1})},
        {"unit(<<0, 0, 0>>)", Value(Vector3{0, 0, 0})},
        {"cross(<<1, 0, 0>>, <<0, 1, 0>>)", Value(Vector3{0, 0, 1})},
        {"dot(<<1, 2, 3>>, <<4, 5, 6>>)", Value(32.0)},
        {"sqrt(\"9\")", Value(3.0)},
    };
    for (const auto& c : cases) {
        const Value actual = result(std::string(c.expr) + ";");
        ASSERT_EQ(actual.type(), c.value.type()) << c.expr;
        if (actual.type() == ValueType::Float)
            EXPECT_DOUBLE_EQ(actual.floatValue(), c.value.floatValue()) << c.expr;
        else
            EXPECT_EQ(actual, c.value) << c.expr;
    }
}

TEST_F(MelBuiltins, RandIsSeededAndInRange) {
    const std::string draws =
        "seed 7; float $a = rand(10); float $b = rand(-2, 2); vector $v = rand(<<1, 2, 3>>);"
        "print ($a + \" \" + $b + \" \" + $v);";
    const std::string first = output(draws);
    EXPECT_EQ(output(draws), first);
    EXPECT_NE(output("seed 8; print (rand(10));"), output("seed 7; print (rand(10));"));
    EXPECT_EQ(output("int $ok = 1; for ($i = 0; $i < 1000; $i++) { float $r = rand(2, 3);"
                     " if ($r < 2 || $r >= 3) $ok = 0; } print $ok;"),
              "1");
}

TEST_F(MelBuiltins, PrintWritesTextAsItStands) {
    EXPECT_EQ(output("print \"a\\n\"; print 1.50; print {\"x\", \"y\"}; print <<1, 2, 3>>;"),
              "a\n1.5x\ny\n1 2 3");
    EXPECT_EQ(output("print {1.5, 2};"), "1.5\n2\n");
}

TEST_F(MelBuiltins, ErrorAndWarning) {
    EXPECT_EQ(failure("warning \"careful\"; error \"stop here\"; print \"no\";"),
              "line 1: stop here");
    EXPECT_EQ(host.warnings, Strings{"careful"});
    EXPECT_EQ(host.errors, Strings{"line 1: stop here"});
    EXPECT_EQ(host.printed, "");
}

TEST_F(MelBuiltins, Environment) {
    run("putenv \"KT_MEL_TEST_VAR\" \"value 1\";");
    EXPECT_STREQ(std::getenv("KT_MEL_TEST_VAR"), "value 1");
    EXPECT_EQ(result("getenv(\"KT_MEL_TEST_VAR\");"), Value("value 1"));
    EXPECT_EQ(result("getenv(\"KT_MEL_TEST_UNSET\");"), Value(""));
    EXPECT_EQ(failure("putenv \"A=B\" \"x\";"),
              "line 1: Invalid environment variable name \"A=B\".");
}

TEST_F(MelBuiltins, WrongArgumentsAreErrors) {
    EXPECT_EQ(failure("size();"), "line 1: Wrong number of arguments on call to size.");
    EXPECT_EQ(failure("substring(\"a\", 1);"),
              "line 1: Wrong number of arguments on call to substring.");
    EXPECT_EQ(failure("toupper({\"a\"});"),
              "line 1: Argument 1 must be a string, not data of type string[].");
    EXPECT_EQ(failure("match(\"(a\", \"a\");"), "line 1: Unmatched ( in regular expression.");
    EXPECT_EQ(failure("clear(\"a\");"), "line 1: Argument 1 must be a variable of type array.");
}

}  // namespace
}  // namespace kthost::mel
