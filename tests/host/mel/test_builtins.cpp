// The built-in string, array and math functions.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "TempFolder.h"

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

TEST_F(MelBuiltins, InterpolationFunctions) {
    const struct {
        const char* expr;
        Value value;
    } cases[] = {
        {"linstep(0, 10, -1)", Value(0.0)},
        {"linstep(0, 10, 2.5)", Value(0.25)},
        {"linstep(0, 10, 11)", Value(1.0)},
        {"smoothstep(0, 1, 0)", Value(0.0)},
        {"smoothstep(0, 1, 0.25)", Value(0.15625)},
        {"smoothstep(0, 1, 0.5)", Value(0.5)},
        {"smoothstep(0, 1, 2)", Value(1.0)},
        {"hermite(1, 2, 3, 4, 0)", Value(1.0)},
        {"hermite(1, 2, 3, 4, 1)", Value(2.0)},
        {"hermite(1, 2, 3, 4, 0.5)", Value(1.375)},
        {"hermite(<<0, 0, 0>>, <<1, 1, 1>>, <<1, 0, 0>>, <<0, 1, 0>>, 0.5)",
         Value(Vector3{0.625, 0.375, 0.5})},
        {"hermite(<<0, 0, 0>>, <<2, 4, 6>>, <<0, 0, 0>>, <<0, 0, 0>>, 1)", Value(Vector3{2, 4, 6})},
    };
    for (const auto& c : cases) EXPECT_EQ(result(std::string(c.expr) + ";"), c.value) << c.expr;
}

TEST_F(MelBuiltins, NoiseIsASmoothFieldThatVariesOverWholeFrames) {
    EXPECT_EQ(result("noise(3.7);"), result("noise(3.7);"));
    EXPECT_EQ(result("noise(3.7);"), result("noise(3.7, 0);"));
    EXPECT_EQ(result("noise(3.7, 1.5);"), result("noise(<<3.7, 1.5, 0>>);"));
    EXPECT_EQ(output("int $inRange = 1; string $seen[];"
                     "for ($f = 1; $f <= 200; $f++) {"
                     "  float $n = noise($f); $seen[size($seen)] = (string)$n;"
                     "  if ($n < -1 || $n > 1) $inRange = 0; }"
                     "print ($inRange + \" \" + size(stringArrayRemoveDuplicates($seen)));"),
              "1 200");
    // Neighbouring inputs give neighbouring values, and dnoise is the field's slope.
    const double step = 1e-3;
    const Value v0 = result("noise(<<2.3, 1.1, 0.4>>);");
    const Value vx = result("noise(<<2.301, 1.1, 0.4>>);");
    const Value slope = result("dnoise(<<2.3005, 1.1, 0.4>>);");
    EXPECT_LT(std::abs(vx.floatValue() - v0.floatValue()), 0.01);
    EXPECT_NEAR(slope.vectorValue().x, (vx.floatValue() - v0.floatValue()) / step, 1e-3);
    EXPECT_EQ(result("noise(<<1e300, 0, 0>>);").type(), ValueType::Float);
}

TEST_F(MelBuiltins, FormatFillsNumberedPlaceholders) {
    const struct {
        const char* expr;
        const char* text;
    } cases[] = {
        {"format -stringArg \"lambert\" -stringArg \"blinn\" \"Display all ^1s and ^2s nodes.\"",
         "Display all lambert and blinn nodes."},
        {"format -s \"a\" -s \"b\" \"^2s^1s^2s\"", "bab"},
        {"format -s 3 \"^1s ^2s ^0s ^1x ^\"", "3 ^2s ^0s ^1x ^"},
        {"format \"no placeholders\"", "no placeholders"},
        {"format(\"-s\", \"x\", \"[^1s]\")", "[x]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(result(std::string(c.expr) + ";"), Value(c.text)) << c.expr;
    EXPECT_EQ(failure("format -s \"a\";"), "line 1: format: the format string is missing.");
    EXPECT_EQ(failure("format \"^1s\" -s;"), "line 1: format: -s needs a value.");
}

TEST_F(MelBuiltins, PythonIsRefusedWithAClearError) {
    EXPECT_EQ(failure("python(\"import maya.cmds\");"),
              "line 1: python: Python is not available in this host; only MEL runs here.");
}

// Each test's files in a fresh folder, which MEL sees as $dir.
class MelFiles : public MelTest {
  protected:
    void SetUp() override { run("string $dir = \"" + dir + "\";"); }
    void write(const std::string& name, const std::string& text) { folder.write(name, text); }
    kttest::TempFolder folder;
    const std::string dir = folder.path();
};

TEST_F(MelFiles, WhatFwriteWritesFreadReadsBack) {
    EXPECT_EQ(
        output("int $f = fopen($dir + \"/data.bin\", \"w\");"
               "fwrite $f 42; fwrite $f -2.5; fwrite $f \"name\"; fwrite $f <<1, 2, 3>>;"
               "fwrite $f \"\"; fclose $f;"
               "$f = fopen($dir + \"/data.bin\", \"r\");"
               "print (fread($f, 0) + \"|\" + fread($f, 0.0) + \"|\" + fread($f, \"\") + \"|\""
               " + fread($f, <<0, 0, 0>>) + \"|\" + fread($f, \"x\") + \"|\" + feof($f));"
               "fclose $f;"),
        "42|-2.5|name|1 2 3||1");
    EXPECT_EQ(std::filesystem::file_size(dir + "/data.bin"), 4u + 8u + 5u + 24u + 1u);
}

TEST_F(MelFiles, FgetlineReadsLineByLineUntilFeof) {
    write("lines.txt", "first\nsecond\nlast without newline");
    EXPECT_EQ(output("int $f = `fopen ($dir + \"/lines.txt\") \"r\"`;"
                     "while (!feof($f)) print (\"[\" + fgetline($f) + \"]\");"
                     "print (\"[\" + fgetline($f) + \"]\"); fclose $f;"),
              "[first\n][second\n][last without newline][]");
}

TEST_F(MelFiles, FprintWritesTextAndAppendModeKeepsWhatWasThere) {
    run("int $f = fopen($dir + \"/log.txt\"); fprint $f \"one\\n\"; fclose $f;"
        "$f = fopen($dir + \"/log.txt\", \"a\"); fprint $f (\"two \" + 2 + \"\\n\"); fclose $f;");
    std::ifstream in(dir + "/log.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "one\ntwo 2\n");
}

TEST_F(MelFiles, FopenGivesZeroForWhatCannotBeOpenedAndRefusesBadModesAndIds) {
    EXPECT_EQ(result("fopen($dir + \"/missing.txt\", \"r\");"), Value(0));
    EXPECT_EQ(result("fopen($dir, \"r\");"), Value(0));
    EXPECT_EQ(result("fopen($dir + \"/no/such/folder/x.txt\", \"w\");"), Value(0));
    EXPECT_EQ(failure("fopen($dir + \"/x.txt\", \"rw\");"),
              "line 1: Invalid file mode \"rw\": give \"r\", \"w\" or \"a\", optionally followed "
              "by \"+\".");
    for (const char* call : {"fclose 99;", "fprint 99 \"x\";", "fgetline 99;", "feof 0;"})
        EXPECT_EQ(failure(call), "line 1: Invalid file identifier " +
                                     std::string(call[1] == 'e' ? "0" : "99") + ".")
            << call;
    EXPECT_EQ(failure("int $f = fopen($dir + \"/y.txt\"); fclose $f; fclose $f;"),
              "line 1: Invalid file identifier 1.");
}

TEST_F(MelFiles, FiletestAnswersEachTest) {
    write("full.txt", "x");
    write("empty.txt", "");
    std::filesystem::create_directory(dir + "/sub");
    std::filesystem::create_symlink(dir + "/full.txt", dir + "/link");
    const struct {
        const char* flag;
        const char* name;
        int expected;
    } cases[] = {
        {"-f", "full.txt", 1}, {"-f", "sub", 0},      {"-d", "sub", 1},      {"-d", "full.txt", 0},
        {"-e", "sub", 1},      {"-e", "missing", 0},  {"-s", "full.txt", 1}, {"-s", "empty.txt", 0},
        {"-r", "full.txt", 1}, {"-w", "full.txt", 1}, {"-r", "missing", 0},  {"-l", "link", 1},
        {"-L", "full.txt", 0}, {"-f", "link", 1},     {"-x", "full.txt", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(result(std::string("filetest ") + c.flag + " ($dir + \"/" + c.name + "\");"),
                  Value(c.expected))
            << c.flag << " " << c.name;
    EXPECT_EQ(result("filetest -d -f $dir;"), Value(1));  // only the first test counts
    EXPECT_EQ(failure("filetest $dir;"), "line 1: filetest: give a test flag, such as -f or -d.");
    EXPECT_EQ(failure("filetest -q $dir;"), "line 1: filetest: Invalid flag -q.");
}

TEST_F(MelFiles, GetFileListListsMatchingNamesInOrder) {
    for (const char* name : {"b.mel", "a.mel", "notes.txt"}) write(name, "");
    std::filesystem::create_directory(dir + "/scripts.mel");
    EXPECT_EQ(result("getFileList -folder $dir -filespec \"*.mel\";"),
              Value(Strings{"a.mel", "b.mel", "scripts.mel"}));
    EXPECT_EQ(result("getFileList -fld ($dir + \"/\");"),
              Value(Strings{"a.mel", "b.mel", "notes.txt", "scripts.mel"}));
    EXPECT_EQ(result("getFileList -fs ($dir + \"/*.txt\");"), Value(Strings{"notes.txt"}));
    EXPECT_EQ(result("getFileList -folder ($dir + \"/missing\");"), Value(Strings{}));
    EXPECT_EQ(failure("getFileList -folder;"), "line 1: getFileList: -folder needs a value.");
    EXPECT_EQ(failure("getFileList -recursive $dir;"),
              "line 1: getFileList: Invalid flag or argument \"-recursive\".");
}

TEST_F(MelFiles, SysFileMakesAFolderWithItsParents) {
    EXPECT_EQ(result("sysFile -makeDir ($dir + \"/a/b\");"), Value(1));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/a/b"));
    EXPECT_EQ(result("sysFile -md ($dir + \"/a/b\");"), Value(1));  // already there
    write("file.txt", "x");
    EXPECT_EQ(result("sysFile -md ($dir + \"/file.txt/c\");"), Value(0));
    EXPECT_EQ(failure("sysFile -delete $dir;"),
              "line 1: sysFile: only -makeDir is available here (\"-delete\").");
}

TEST_F(MelFiles, WorkspaceRootIsTheCurrentFolder) {
    EXPECT_EQ(result("workspace -q -rd;"), Value(std::filesystem::current_path().string() + "/"));
    EXPECT_EQ(result("workspace -query -rootDirectory;"), result("workspace -q -rd;"));
    EXPECT_EQ(failure("workspace -rd;"), "line 1: workspace: use -query -rootDirectory.");
    EXPECT_EQ(failure("workspace -o \"proj\";"),
              "line 1: workspace: this host has one project, the current folder; only -query "
              "-rootDirectory is available.");
}

}  // namespace
}  // namespace kthost::mel
