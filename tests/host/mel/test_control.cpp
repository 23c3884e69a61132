// Control structures, scoping, and what persists between execute() calls.
#include <gtest/gtest.h>

#include "FakeHost.h"

namespace kthost::mel {
namespace {

using MelControl = MelTest;

TEST_F(MelControl, Branches) {
    const struct {
        const char* source;
        const char* printed;
    } cases[] = {
        {"if (1) print \"a\"; else print \"b\";", "a"},
        {"if (0) print \"a\"; else print \"b\";", "b"},
        {"if (0) print \"a\"; else if (2 > 1) print \"b\"; else print \"c\";", "b"},
        {"if (\"0.0\") print \"a\"; if (\"3x\") print \"b\";", "b"},
        {"if (<<0, 0, 0>>) print \"a\"; if (<<0, 1, 0>>) print \"b\";", "b"},
        {"if (0) { print \"a\"; print \"b\"; } print \"c\";", "c"},
        {"int $i = 5; print ($i > 3 ? \"big\" : \"small\");", "big"},
    };
    for (const auto& c : cases) EXPECT_EQ(output(c.source), c.printed) << c.source;
}

TEST_F(MelControl, Loops) {
    const struct {
        const char* source;
        const char* printed;
    } cases[] = {
        {"for ($i = 0; $i < 3; $i++) print $i;", "012"},
        {"int $i; for ($i = 10; $i > 0; $i -= 4) print ($i + \" \");", "10 6 2 "},
        {"for ($i = 0, $j = 10; $i < $j; $i += 3, $j -= 3) print ($i + \":\" + $j + \" \");",
         "0:10 3:7 "},
        {"int $n = 0; for (;;) { if (++$n == 3) break; } print $n;", "3"},
        {"int $i = 0; while ($i < 5) { $i++; if ($i % 2) continue; print $i; }", "24"},
        {"int $i = 9; do { print $i; } while ($i < 3);", "9"},
        {"int $i = 0; do print ($i++); while ($i < 3);", "012"},
        {"string $a[] = {\"x\", \"y\"}; for ($s in $a) print $s;", "xy"},
        {"for ($n in {1, 2, 3}) { if ($n == 2) continue; print $n; }", "13"},
        {"int $a[] = {5, 6, 7}; for ($e in $a) { if ($e == 6) break; print $e; }", "5"},
        {"string $e; for ($e in {}) print \"never\"; print \"done\";", "done"},
        {"for ($i = 0; $i < 2; $i++) for ($j = 0; $j < 2; $j++) { if ($j) break; print ($i + \"\" "
         "+ $j); }",
         "0010"},
        {"int $a[] = {1, 2}; for ($e in $a) $a[size($a)] = $e; print (size($a));", "4"},
    };
    for (const auto& c : cases) {
        mel.reset();
        EXPECT_EQ(output(c.source), c.printed) << c.source;
    }
}

TEST_F(MelControl, SwitchWithFallThroughDefaultAndBreak) {
    const std::string sw =
        "proc sw(string $v) { switch ($v) {"
        "  case \"a\": print \"A\";"
        "  case \"b\": print \"B\"; break;"
        "  default: print \"D\";"
        "  case \"c\": print \"C\"; break;"
        "} print \".\"; }";
    run(sw);
    const struct {
        const char* call;
        const char* printed;
    } cases[] = {{"sw a;", "AB."}, {"sw b;", "B."}, {"sw c;", "C."}, {"sw zzz;", "DC."}};
    for (const auto& c : cases) EXPECT_EQ(output(c.call), c.printed) << c.call;

    EXPECT_EQ(output("switch (2) { case 1: print \"one\"; break; case 1 + 1: print \"two\"; }"),
              "two");
    EXPECT_EQ(output("switch (3) { case 1: print \"one\"; }"), "");
    EXPECT_EQ(
        output("for ($i = 0; $i < 3; $i++) switch ($i) { case 1: continue; default: print $i; }"),
        "02");
}

TEST_F(MelControl, BlocksScopeTheirDeclarations) {
    EXPECT_EQ(output("int $x = 1; { int $x = 2; print $x; } print $x;"), "21");
    EXPECT_EQ(output("{ $y = 5; print $y; }"), "5");
    EXPECT_EQ(failure("{ int $z = 1; } print $z;"), "Line 1.23: \"$z\" is an undeclared variable.");
    EXPECT_EQ(output("int $k; for ($k = 0; $k < 2; $k++) { int $t; $t += 5; print $t; }"), "55");
}

TEST_F(MelControl, TopLevelVariablesPersistBetweenExecutes) {
    run("int $count = 41; string $names[] = {\"a\"};");
    run("$count++; $names[size($names)] = \"b\";");
    EXPECT_EQ(output("print $count; print $names;"), "42a\nb\n");
    // Running a declaration again re-initializes the variable, as in the Script Editor.
    EXPECT_EQ(output("int $count = 1; print $count;"), "1");
    EXPECT_EQ(failure("string $count;"),
              "line 1: Invalid redeclaration of variable \"$count\" as a different type.");
}

TEST_F(MelControl, ResultIsTheLastTopLevelValue) {
    host.addCommand("getAttr", Value(0.5));
    host.addCommand("select");
    EXPECT_EQ(result("getAttr a.tx;"), Value(0.5));
    EXPECT_EQ(result("getAttr a.tx; select b; int $i = 3;"), Value(0.5));
    EXPECT_EQ(result("$q = 7;"), Value(7));
    EXPECT_EQ(result("proc int seven() { getAttr a.b; return 7; } seven();"), Value(7));
    EXPECT_EQ(result("if (1) { 1 + 1; }"), Value(2));
    EXPECT_EQ(result("print \"\";"), Value());
}

TEST_F(MelControl, ArraysGrowAndReadDefaultsPastTheEnd) {
    EXPECT_EQ(
        output(
            "string $a[]; $a[size($a)] = \"x\"; $a[size($a)] = \"y\"; print (size($a) + $a[1]);"),
        "2y");
    EXPECT_EQ(output("int $g[]; $g[3] = 7; print $g;"), "0\n0\n0\n7\n");
    EXPECT_EQ(output("float $f[2]; print (size($f));"), "2");
    EXPECT_EQ(output("string $s[]; print (\"[\" + $s[10] + \"]\" + size($s));"), "[]0");
    EXPECT_EQ(output("$n[2] = 1.5; print $n;"), "0\n0\n1.5\n");
    EXPECT_EQ(output("int $c[] = {1, 2, 3}; clear $c; print (size($c));"), "0");
    EXPECT_EQ(failure("int $neg[]; $neg[-1] = 1;"), "line 1: Array index -1 is out of bounds.");
    EXPECT_EQ(failure("int $i; $i[0] = 1;"), "line 1: \"$i\" is not an array.");
}

}  // namespace
}  // namespace kthost::mel
