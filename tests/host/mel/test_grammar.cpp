// How MEL text becomes calls: command syntax, function syntax, backquotes, words and flags.
#include <gtest/gtest.h>

#include "FakeHost.h"

namespace kthost::mel {
namespace {

using Strings = std::vector<std::string>;

class MelGrammar : public MelTest {
  protected:
    MelGrammar() {
        for (const char* name : {"setAttr", "select", "move", "connectAttr", "getPanel"})
            host.addCommand(name);
        host.addCommand("ls", Value(Strings{"pCube1", "pSphere1"}));
        host.addCommand("getAttr", Value(2.5));
    }

    /// The arguments the host received in its only call.
    std::vector<Value> argsOf(const std::string& source) {
        host.calls.clear();
        ExecResult r = run(source);
        EXPECT_TRUE(r.ok) << source << "\n" << r.error;
        EXPECT_EQ(host.calls.size(), 1u) << source;
        return host.calls.empty() ? std::vector<Value>{} : host.calls.back().args;
    }
};

TEST_F(MelGrammar, CommandSyntaxWordsFlagsAndNumbers) {
    const struct {
        const char* source;
        std::vector<Value> args;
    } cases[] = {
        {"setAttr -type \"string\" node.attr \"x\";",
         {Value("-type"), Value("string"), Value("node.attr"), Value("x")}},
        {"move -r -1 0.5 1e3 -.5;",
         {Value("-r"), Value(-1), Value(0.5), Value(1000.0), Value(-0.5)}},
        {"select -r pCube1.vtx[0:5] |group1|pCube1 ns:obj node.arr[3].child;",
         {Value("-r"), Value("pCube1.vtx[0:5]"), Value("|group1|pCube1"), Value("ns:obj"),
          Value("node.arr[3].child")}},
        {"select -add 10:20 1abc -- -;",
         {Value("-add"), Value("10:20"), Value("1abc"), Value("--"), Value("-")}},
        {"select a /* inline */ b // to the end of the line\n c;",
         {Value("a"), Value("b"), Value("c")}},
        {"select\n  -r\n  a;", {Value("-r"), Value("a")}},
        {"move 2147483648 0x10;", {Value(2147483648.0), Value(16)}},
    };
    for (const auto& c : cases) EXPECT_EQ(argsOf(c.source), c.args) << c.source;
}

TEST_F(MelGrammar, VariablesAndExpressionsInCommandSyntax) {
    run("string $n = \"pCube1\"; string $sel[] = {\"a\", \"b\"}; vector $v = <<1, 2, 3>>;");
    EXPECT_EQ(argsOf("setAttr ($n + \".tx\") 5;"),
              (std::vector<Value>{Value("pCube1.tx"), Value(5)}));
    EXPECT_EQ(argsOf("select $sel;"), std::vector<Value>{Value(Strings{"a", "b"})});
    EXPECT_EQ(argsOf("select $sel[1] $sel[5];"), (std::vector<Value>{Value("b"), Value("")}));
    EXPECT_EQ(argsOf("move $v.y $v;"), (std::vector<Value>{Value(2.0), Value(Vector3{1, 2, 3})}));
    EXPECT_EQ(argsOf("connectAttr ($n + \".wm\") ($n + \".im\") -f;"),
              (std::vector<Value>{Value("pCube1.wm"), Value("pCube1.im"), Value("-f")}));
}

TEST_F(MelGrammar, FunctionSyntaxGivesTheSameArguments) {
    const std::vector<Value> expected{Value("-type"), Value("string"), Value("a.b"), Value("x")};
    EXPECT_EQ(argsOf("setAttr -type string a.b \"x\";"), expected);
    EXPECT_EQ(argsOf("setAttr(\"-type\", \"string\", \"a.b\", \"x\");"), expected);
    EXPECT_EQ(argsOf("setAttr (\"a.b\");"), std::vector<Value>{Value("a.b")});
    EXPECT_EQ(argsOf("select();"), std::vector<Value>{});
    EXPECT_EQ(argsOf("select;"), std::vector<Value>{});
}

TEST_F(MelGrammar, BackquotesRunCommandsInsideExpressions) {
    EXPECT_EQ(result("string $s[] = `ls -sl`; $s[1];"), Value("pSphere1"));
    EXPECT_EQ(host.calls.back().args, std::vector<Value>{Value("-sl")});
    EXPECT_EQ(result("size(`ls`) + `getAttr (\"a\" + \".tx\")`;"), Value(4.5));
    EXPECT_EQ(host.calls.back().args, std::vector<Value>{Value("a.tx")});
    EXPECT_EQ(result("size(`ls`) > 1 ? \"many\" : \"few\";"), Value("many"));
    EXPECT_EQ(result("`getAttr(\"a.b\")`;"), Value(2.5));
    // A backquote as a command argument.
    EXPECT_EQ(argsOf("proc string first(string $a[]) { return $a[0]; } select `first {\"x\"}`;"),
              std::vector<Value>{Value("x")});
}

TEST_F(MelGrammar, StatementsMayOmitTheLastSemicolon) {
    // MGlobal::executeCommand("getPanel -wf") and the like carry no semicolon.
    EXPECT_EQ(argsOf("getPanel -wf"), std::vector<Value>{Value("-wf")});
    EXPECT_EQ(output("if (1) { print \"a\" }"), "a");
    EXPECT_EQ(output("print \"a\"; print(\"b\")"), "ab");
}

TEST_F(MelGrammar, LiteralsAndConstants) {
    const struct {
        const char* source;
        Value value;
    } cases[] = {
        {"0x1F;", Value(31)},
        {"-2147483648;", Value(-2147483647 - 1)},
        {"1.5e2;", Value(150.0)},
        {".25;", Value(0.25)},
        {"\"tab\\there\\n\\\"q\\\"\\\\\";", Value("tab\there\n\"q\"\\")},
        {"true + on + yes + false + off + no;", Value(3)},
        {"<<1, 2, 3>>;", Value(Vector3{1, 2, 3})},
        {"({1, 2});", Value(std::vector<int>{1, 2})},
        {"({1, 2.5});", Value(std::vector<double>{1, 2.5})},
        {"({1, \"a\"});", Value(Strings{"1", "a"})},
        {"({<<1, 2, 3>>, 0});", Value(std::vector<Vector3>{{1, 2, 3}, {0, 0, 0}})},
    };
    for (const auto& c : cases) EXPECT_EQ(result(c.source), c.value) << c.source;
}

TEST_F(MelGrammar, SyntaxErrorsRunNothingAndNameTheLine) {
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"print \"a\";\nprint (\"b\";", "Line 2.11: Syntax error"},
        {"print \"abc;", "Line 1.7: Unterminated string."},
        {"int $a = ;", "Line 1.10: Syntax error"},
        {"/* open", "Line 1.1: Unterminated comment."},
        {"print \"a\";\n$x = 1 +* 2;", "Line 2.9: Syntax error"},
        {"break;", "Line 1.1: Syntax error"},
        {"return 1;", "Line 1.1: Syntax error"},
        {"proc f() { return 1; }", "Line 1.19: Syntax error"},
        {"{ proc f() {} }", "Line 1.3: Syntax error"},
        {"foo(1, 2) bar;", "Line 1.11: Syntax error"},
        {"$a = @;", "Line 1.6: Syntax error"},
        {"switch (1) { print 1; }", "Line 1.14: Syntax error"},
    };
    for (const auto& c : cases) {
        host.printed.clear();
        host.errors.clear();
        EXPECT_EQ(failure(c.source), c.error) << c.source;
        EXPECT_EQ(host.printed, "") << c.source;
        ASSERT_EQ(host.errors.size(), 2u) << c.source;
        EXPECT_EQ(host.errors.back(), c.error);
    }
}

TEST_F(MelGrammar, SyntaxErrorEchoesTheOffendingLine) {
    failure("print 1;\n  $a = 1 +;\nprint 2;");
    EXPECT_EQ(host.errors, (Strings{"  $a = 1 +;", "Line 2.11: Syntax error"}));
}

}  // namespace
}  // namespace kthost::mel
