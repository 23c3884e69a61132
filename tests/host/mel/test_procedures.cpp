// Procedures, globals, eval, source and the session as a whole.
#include <gtest/gtest.h>

#include "FakeHost.h"

namespace kthost::mel {
namespace {

using MelProcedures = MelTest;

TEST_F(MelProcedures, TypedParametersAndReturnValues) {
    run("proc float half(float $x) { return $x / 2; }"
        "proc string[] pair(string $a, int $n) { return {$a, $n}; }"
        "proc int count(string $items[]) { return size($items); }"
        "proc int noReturn() { }");
    EXPECT_EQ(result("half(3);"), Value(1.5));
    EXPECT_EQ(result("half(\"5\");"), Value(2.5));
    EXPECT_EQ(result("pair(\"x\", 2.9);"), Value(std::vector<std::string>{"x", "2"}));
    EXPECT_EQ(result("count({\"a\", \"b\", \"c\"});"), Value(3));
    EXPECT_EQ(result("count({1, 2});"), Value(2));
    EXPECT_EQ(result("noReturn();"), Value(0));
}

TEST_F(MelProcedures, CommandSyntaxCallsProcedures) {
    run("global proc greet(string $who, int $times) { for ($i = 0; $i < $times; $i++) print (\"hi "
        "\" + $who + \";\"); }");
    EXPECT_EQ(output("greet bob 2;"), "hi bob;hi bob;");
    EXPECT_EQ(output("greet(\"amy\", 1);"), "hi amy;");
    EXPECT_EQ(output("string $n = \"cy\"; greet $n 1;"), "hi cy;");
}

TEST_F(MelProcedures, ArraysArePassedByReference) {
    run("proc append(string $list[], string $item) { $list[size($list)] = $item; }"
        "proc bump(int $n) { $n++; }");
    EXPECT_EQ(output("string $l[]; append($l, \"a\"); append $l b; print $l;"), "a\nb\n");
    EXPECT_EQ(output("int $k = 1; bump($k); print $k;"), "1");
    // An array of another type is converted, so the caller's array is left alone.
    EXPECT_EQ(output("int $ints[] = {1}; append($ints, \"2\"); print (size($ints));"), "1");
}

TEST_F(MelProcedures, Recursion) {
    run("proc int fact(int $n) { if ($n <= 1) return 1; return $n * fact($n - 1); }"
        "proc int fib(int $n) { return $n < 2 ? $n : fib($n - 1) + fib($n - 2); }");
    EXPECT_EQ(result("fact(10);"), Value(3628800));
    EXPECT_EQ(result("fib(15);"), Value(610));
    EXPECT_EQ(
        result("proc int depth(int $n) { return $n == 0 ? 0 : 1 + depth($n - 1); } depth(200);"),
        Value(200));
}

TEST_F(MelProcedures, ProceduresMayBeCalledBeforeTheirDefinition) {
    EXPECT_EQ(output("later(); proc later() { print \"ok\"; }"), "ok");
}

TEST_F(MelProcedures, ProcedureBodiesSeeOnlyParametersLocalsAndDeclaredGlobals) {
    run("int $top = 1;");
    EXPECT_EQ(failure("proc peek() { print $top; }"),
              "Line 1.21: \"$top\" is an undeclared variable.");
    EXPECT_FALSE(mel.procedureExists("peek"));
}

TEST_F(MelProcedures, GlobalsAreSharedByDeclarationAcrossProceduresAndExecutes) {
    run("global int $gCount = 10;"
        "global proc int nextId() { global int $gCount; return ++$gCount; }");
    EXPECT_EQ(result("nextId();"), Value(11));
    EXPECT_EQ(result("nextId();"), Value(12));
    EXPECT_EQ(output("global int $gCount; print $gCount;"), "12");
    // The initializer runs only when the global is first created.
    EXPECT_EQ(output("global int $gCount = 0; print $gCount;"), "12");
    EXPECT_EQ(output("proc show() { global int $gCount; print $gCount; } show();"), "12");
    EXPECT_EQ(failure("global string $gCount;"),
              "line 1: Invalid redeclaration of variable \"$gCount\" as a different type.");
    EXPECT_EQ(output("global string $gNames[]; $gNames[0] = \"a\"; proc add() { global string "
                     "$gNames[]; $gNames[1] = \"b\"; } add(); print $gNames;"),
              "a\nb\n");
}

TEST_F(MelProcedures, ProceduresPersistAndResetClearsTheSession) {
    run("global proc int answer() { return 42; } proc local() {} int $kept = 1; global int $g = "
        "2;");
    EXPECT_TRUE(mel.procedureExists("answer"));
    EXPECT_TRUE(mel.procedureExists("local"));
    EXPECT_EQ(result("answer();"), Value(42));
    mel.reset();
    EXPECT_FALSE(mel.procedureExists("answer"));
    EXPECT_EQ(failure("print $kept;"), "Line 1.7: \"$kept\" is an undeclared variable.");
    EXPECT_EQ(output("global int $g; print $g;"), "0");
}

TEST_F(MelProcedures, EvalRunsAtGlobalScopeAndReturnsItsResult) {
    host.addCommand("getAttr", Value(3));
    EXPECT_EQ(result("eval(\"1 + 2\");"), Value(3));
    EXPECT_EQ(result("string $c = \"getAttr\"; eval $c \"a.tx\";"), Value(3));
    EXPECT_EQ(host.calls.back().args, std::vector<Value>{Value("a.tx")});
    // Names eval declares exist for later scripts, not for the one being compiled.
    run("eval \"int $fromEval = 5;\";");
    EXPECT_EQ(output("print $fromEval;"), "5");
    EXPECT_EQ(output("eval \"global proc made() { print \\\"made\\\"; }\"; made;"), "made");
    // A procedure's locals are not visible to eval'd text.
    EXPECT_EQ(failure("proc p() { int $local = 1; eval \"print $local\"; } p();"),
              "Line 1.7: \"$local\" is an undeclared variable.");
}

TEST_F(MelProcedures, SourceRunsScriptsThroughTheHost) {
    host.scripts["tools.mel"] =
        "global proc string tool() { return \"tool\"; }\nproc string helper() { return \"h\"; "
        "}\nprint \"sourced \";";
    EXPECT_EQ(output("source \"tools.mel\"; print (tool());"), "sourced tool");
    EXPECT_EQ(output("source tools; print (tool());"), "sourced tool");  // ".mel" is added
    // A local procedure belongs to its file.
    EXPECT_EQ(failure("helper();"), "line 1: Cannot find procedure \"helper\".");
    EXPECT_EQ(failure("source missing.mel;"),
              "line 1: Cannot find file \"missing.mel\" for source statement.");
}

TEST_F(MelProcedures, UnknownNamesAreLookedUpAsScripts) {
    host.scripts["autoTool.mel"] = "global proc int autoTool(int $x) { return $x * 2; }";
    EXPECT_EQ(result("autoTool(21);"), Value(42));
    EXPECT_TRUE(mel.procedureExists("autoTool"));
}

TEST_F(MelProcedures, ExistsAndWhatIs) {
    host.addCommand("polyCube");
    run("global proc mine() {} string $sa[];");
    host.scripts["lib.mel"] = "global proc fromLib() {}";
    run("source lib;");
    const struct {
        const char* expr;
        Value value;
    } cases[] = {
        {"exists(\"mine\")", Value(1)},
        {"exists(\"polyCube\")", Value(1)},
        {"exists(\"tokenize\")", Value(1)},
        {"exists(\"nothing\")", Value(0)},
        {"whatIs(\"mine\")", Value("Mel procedure entered interactively.")},
        {"whatIs(\"fromLib\")", Value("Mel procedure found in: /scripts/lib.mel")},
        {"whatIs(\"polyCube\")", Value("Command")},
        {"whatIs(\"$sa\")", Value("string[] variable")},
        {"whatIs(\"nothing\")", Value("Unknown")},
    };
    for (const auto& c : cases) EXPECT_EQ(result(std::string(c.expr) + ";"), c.value) << c.expr;
}

}  // namespace
}  // namespace kthost::mel
