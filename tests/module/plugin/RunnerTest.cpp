// The runner's interface: states, output lines, exit status, input sources.
#include "RunHost.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kttest {
namespace {

// Prints, warnings and errors share standard output, which keeps their order. The error ends the
// script, so the last print does not run.
TEST(Runner, WritesTheScriptEditorOutputInOrderAndStopsAtAnError) {
    HostRun run = runHost({"-c", "print \"a\\n\"; warning \"careful\"; error \"broken\"; print \"never\\n\";"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "a\n// Warning: careful\n// Error: line 1: broken\n");
}

TEST(Runner, ReportsTheApplicationState) {
    EXPECT_EQ(runHost({"-c", "print(`about -batch`);"}).out, "0");
    EXPECT_EQ(runHost({"-batch", "-c", "print(`about -batch`);"}).out, "1");
}

// The words after "--" reach the script as $kthostArgs; "y z" stays one element.
TEST(Runner, RunsCommandThenFileThenPassesArguments) {
    const std::string file = "/tmp/kthost-runner-test.mel";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // runner opens it.
    std::ofstream(file) << "print(\"file \" + size($kthostArgs) + \" \" + $kthostArgs[1] + \"\\n\");";
    HostRun run = runHost({"-c", "print \"command\\n\";", file, "--", "x", "y z"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "command\nfile 2 y z\n");
    std::remove(file.c_str());
}

// The third argument of runHost is the text fed to standard input.
TEST(Runner, ReadsStandardInputWithoutScript) {
    HostRun run = runHost({}, {}, "print (1 + 2);");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "3");
}

// Status 2 marks an unknown option, status 1 a script file that does not exist.
TEST(Runner, RefusesABadCommandLine) {
    HostRun run = runHost({"-frobnicate"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("unknown option -frobnicate"), std::string::npos);
    EXPECT_EQ(runHost({"/no/such/file.mel"}).exitCode, 1);
}

}  // namespace
}  // namespace kttest
