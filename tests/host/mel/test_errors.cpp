// Errors: messages and lines, stopping at the first uncaught error, catch, and the limits
// that keep hostile input from crashing the session.
#include <gtest/gtest.h>

#include "FakeHost.h"

namespace kthost::mel {
namespace {

using Strings = std::vector<std::string>;

class MelErrors : public MelTest {
  protected:
    MelErrors() {
        host.addCommand("fails", [](const std::vector<Value>&) {
            return CommandOutcome{false, Value(), "No object matches name: foo"};
        });
        host.addCommand("failsQuietly", [](const std::vector<Value>&) {
            return CommandOutcome{false, Value(), ""};
        });
        host.addCommand("throws", [](const std::vector<Value>&) -> CommandOutcome {
            throw std::runtime_error("host broke");
        });
    }
};

TEST_F(MelErrors, RuntimeErrorsNameTheLineAndStopTheScript) {
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"print \"a\";\n\nnoSuchThing 1;\nprint \"b\";",
         "line 3: Cannot find procedure \"noSuchThing\"."},
        {"proc two(int $a, int $b) {}\ntwo 1;",
         "line 2: Wrong number of arguments on call to two."},
        {"print \"a\";\nfails foo;\nprint \"b\";", "line 2: No object matches name: foo"},
        {"print \"a\";\nthrows;", "line 2: host broke"},
        {"print \"a\";\nproc inner() {\n  error \"deep\";\n}\ninner();\nprint \"b\";",
         "line 3: deep"},
        {"print \"a\";\nfor ($i = 0; $i < 3; $i++) { print $i; if ($i == 1) error \"at one\"; }",
         "line 2: at one"},
    };
    for (const auto& c : cases) {
        host.printed.clear();
        host.errors.clear();
        EXPECT_EQ(failure(c.source), c.error) << c.source;
        EXPECT_EQ(host.errors, Strings{c.error}) << c.source;
        EXPECT_EQ(host.printed.find('b'), std::string::npos) << c.source;
    }
    EXPECT_EQ(output("print \"still usable\";"), "still usable");
}

TEST_F(MelErrors, AFailingCommandWithoutMessageStopsSilently) {
    ExecResult r = run("failsQuietly; print \"no\";");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(host.printed, "");
}

TEST_F(MelErrors, ErrorsInSourcedFilesNameTheFile) {
    host.scripts["broken.mel"] = "global proc broken() {\n  fails foo;\n}\n";
    EXPECT_EQ(failure("source broken; broken();"),
              "file: /scripts/broken.mel line 2: No object matches name: foo");
    host.scripts["bad.mel"] = "print 1;\nint $x = ;\n";
    EXPECT_EQ(failure("source bad;"), "file: /scripts/bad.mel line 2: Syntax error");
}

TEST_F(MelErrors, CommandsCalledFromAFileReportTheirOwnErrorsWithFileAndLine) {
    // Where the interpreter says a command runs from, as the command sees it while it runs.
    std::vector<std::string> seen;
    host.addCommand("where", [&](const std::vector<Value>& args) {
        seen.push_back(host.errorLocation);
        if (!args.empty()) mel.execute(args[0].asString());
        return CommandOutcome{};
    });
    host.scripts["calls.mel"] = "print 1;\n\nwhere;\nwhere \"where\";\n";
    EXPECT_TRUE(run("source calls; where;").ok);
    EXPECT_EQ(seen, (Strings{"file: /scripts/calls.mel line 3: ",
                             "file: /scripts/calls.mel line 4: ", "", ""}));
    EXPECT_EQ(host.errorLocation, "");
}

TEST_F(MelErrors, UndeclaredVariablesAreFoundBeforeAnythingRuns) {
    EXPECT_EQ(failure("print \"a\";\nprint $nope;"),
              "Line 2.7: \"$nope\" is an undeclared variable.");
    EXPECT_EQ(host.printed, "");
    EXPECT_EQ(failure("$a += 1;"), "Line 1.1: \"$a\" is an undeclared variable.");
    EXPECT_EQ(failure("$b = $b + 1;"), "Line 1.6: \"$b\" is an undeclared variable.");
    EXPECT_EQ(failure("if (0) { $c = 1; } print $c;"),
              "Line 1.26: \"$c\" is an undeclared variable.");
}

TEST_F(MelErrors, CatchStopsErrorsAndReportsThem) {
    EXPECT_EQ(output("int $r = catch(`fails foo`); print (\"r=\" + $r);"), "r=1");
    EXPECT_EQ(host.errors, Strings{"line 1: No object matches name: foo"});
    EXPECT_EQ(output("print (catch(1 + 1));"), "0");
    EXPECT_EQ(output("proc p() { error \"inside\"; print \"not here\"; } print (catch(p())); print "
                     "\" after\";"),
              "1 after");
    EXPECT_EQ(output("catch(eval(\"print 1 +\")); print \" survived\";"), " survived");
}

TEST_F(MelErrors, CatchQuietStopsErrorsSilently) {
    EXPECT_EQ(output("if (catchQuiet(`fails foo`)) print \"caught\";"), "caught");
    EXPECT_EQ(output("catchQuiet(eval(\"$undeclared + 1\")); print \".\";"), ".");
    EXPECT_TRUE(host.errors.empty());
    // Outside catchQuiet, reporting resumes.
    failure("fails foo;");
    EXPECT_EQ(host.errors.size(), 1u);
}

TEST_F(MelErrors, ConversionErrorsInArguments) {
    run("proc takesArray(int $a[]) {} proc takesInt(int $i) {}");
    EXPECT_EQ(failure("takesArray(1);"), "line 1: Cannot convert data of type int to type int[].");
    EXPECT_EQ(failure("takesInt({1});"), "line 1: Cannot convert data of type int[] to type int.");
    EXPECT_EQ(failure("int $x = `failsQuietly`;"), "line 1: Command \"failsQuietly\" failed.");
}

TEST_F(MelErrors, TheHostMayRunMelFromInsideACommand) {
    host.addCommand("nested", [this](const std::vector<Value>& args) {
        ExecResult inner = mel.execute(args.at(0).asString());
        return CommandOutcome{inner.ok, inner.result, inner.ok ? "" : "nested failed"};
    });
    EXPECT_EQ(result("global int $g = 2; nested \"global int $g; $g * 21\";"), Value(42));
    EXPECT_EQ(failure("nested \"error boom\"; print \"no\";"), "line 1: nested failed");
    EXPECT_EQ(host.errors, (Strings{"line 1: boom", "line 1: nested failed"}));
}

TEST_F(MelErrors, DeepNestingIsRefusedCleanly) {
    const std::string deepParens =
        "$x = " + std::string(5000, '(') + "1" + std::string(5000, ')') + ";";
    EXPECT_NE(failure(deepParens).find("Script is nested too deeply."), std::string::npos);
    const std::string deepBlocks = std::string(5000, '{') + std::string(5000, '}');
    EXPECT_NE(failure(deepBlocks).find("Script is nested too deeply."), std::string::npos);
    std::string chain = "$x = 1";
    for (int i = 0; i < 100000; ++i) chain += " + 1";
    EXPECT_NE(failure(chain + ";").find("Script is nested too deeply."), std::string::npos);
    std::string elses = "if (0) {}";
    for (int i = 0; i < 5000; ++i) elses += " else if (0) {}";
    EXPECT_NE(failure(elses).find("Script is nested too deeply."), std::string::npos);
}

TEST_F(MelErrors, RunawayRecursionIsAnErrorNotACrash) {
    run("proc forever(int $n) { forever($n + 1); }");
    EXPECT_NE(failure("forever(0);").find("Stack overflow"), std::string::npos);
    EXPECT_EQ(output("print (catchQuiet(forever(0)));"), "1");
    run("global proc again() { eval \"again\"; }");
    EXPECT_NE(failure("again;").find("Stack overflow"), std::string::npos);
    host.scripts["self.mel"] = "source self;";
    EXPECT_NE(failure("source self;").find("Stack overflow"), std::string::npos);
}

TEST_F(MelErrors, LongButShallowInputRuns) {
    std::string script;
    for (int i = 0; i < 20000; ++i)
        script += "$v" + std::to_string(i % 100) + " = " + std::to_string(i) + ";\n";
    EXPECT_EQ(result(script + "$v99;"), Value(19999));
}

TEST_F(MelErrors, HugeArrayIndexIsRefused) {
    EXPECT_EQ(failure("int $a[]; $a[2000000000] = 1;"),
              "line 1: Array index 2000000000 is beyond the limit of 16777216 elements.");
    EXPECT_EQ(failure("int $a[2000000000];"), "line 1: Invalid size 2000000000 for \"$a\".");
    EXPECT_EQ(failure("matrix $m[100000][100000];"), "line 1: Invalid size for \"$m\".");
}

class MelLimits : public MelTest {
  protected:
    static Limits small() {
        Limits limits;
        limits.maxSteps = 1000;
        limits.maxStringLength = 1 << 16;
        limits.maxArrayLength = 1 << 10;
        return limits;
    }
    MelLimits() : MelTest(small()) {}
};

TEST_F(MelLimits, TheStepLimitStopsEndlessLoopsAndCatchCannotHoldIt) {
    EXPECT_EQ(failure("while (1) ;"), "line 1: Script stopped: it ran more than 1000 statements.");
    EXPECT_NE(failure("while (1) catch(eval(\"1\"));").find("Script stopped"), std::string::npos);
    // Each execute() gets a fresh allowance.
    EXPECT_EQ(output("print 1;"), "1");
}

TEST_F(MelLimits, StringsAndArraysCannotGrowWithoutBound) {
    EXPECT_EQ(failure("string $s = \"ab\"; while (1) $s += $s;"),
              "line 1: String is too long: more than 65536 characters.");
    EXPECT_EQ(failure("string $s = \"a\"; for ($i = 0; $i < 15; $i++) $s = $s + $s; "
                      "substituteAllString($s, \"a\", $s);"),
              "line 1: The result of substituteAllString would be too long.");
    EXPECT_EQ(failure("int $a[]; $a[5000] = 1;"),
              "line 1: Array index 5000 is beyond the limit of 1024 elements.");
}

}  // namespace
}  // namespace kthost::mel
