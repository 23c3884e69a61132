// The runner as a user meets it: the Script Editor's result lines on standard input, undo
// and redo announcements, script files with any line ending, errors that say where they
// happened, and the script paths it refuses.
#include "RunHost.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace kttest {
namespace {

// Script files in a fresh folder.
class RunnerScripts : public testing::Test {
  protected:
    std::string script(const std::string& text, const std::string& name = "script.mel") {
        return folder.write(name, text);
    }
    TempFolder folder;
    const std::string dir = folder.path();
};

TEST(ScriptEditorInput, EachTopLevelStatementWithAValueShowsItsResult) {
    HostRun run = runHost({}, {},
                          "createNode transform -n t;\n"
                          "int $a = 2;\n"
                          "$a + 0.5;\n"
                          "print \"printed\\n\";\n"
                          "print \"open line\"; 1;\n"
                          "setAttr t.tx 1.25; getAttr t.tx;\n"
                          "getAttr t.t;\n"
                          "<<1, 2.5, 1.0 / 3>>;\n"
                          "ls -type transform \"t*\";\n"
                          "(string)7 + \" lives\";\n"
                          "if (1) { 5; }\n"
                          "proc int twice(int $x) { return 2 * $x; } twice(4);\n");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out,
              "// Result: t //\n"
              "// Result: 2.5 //\n"
              "printed\n"
              "open line\n"
              "// Result: 1 //\n"
              "// Result: 1.25 //\n"
              "// Result: 1.25 0 0 //\n"
              "// Result: <<1, 2.5, 0.333333>> //\n"
              "// Result: top t //\n"
              "// Result: 7 lives //\n"
              "// Result: 8 //\n");
}

TEST_F(RunnerScripts, FilesAndCommandTextShowNoResults) {
    const std::string file = script("createNode transform -n fromFile;\n1 + 2;\n");
    HostRun run = runHost({"-c", "createNode transform -n fromCommand; 3 * 4;", file});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "");
}

TEST(ScriptEditorInput, UndoAndRedoAnnounceThemselvesOnTheirOwnLine) {
    HostRun run = runHost({}, {},
                          "createNode transform -n t;\n"
                          "print \"no newline\";\n"
                          "undo;\n"
                          "redo;\n"
                          "undo; undo;\n");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out,
              "// Result: t //\n"
              "no newline\n"
              "// Undo: createNode \"transform\" -n \"t\" //\n"
              "// Redo: createNode \"transform\" -n \"t\" //\n"
              "// Undo: createNode \"transform\" -n \"t\" //\n"
              "// Warning: There are no more commands to undo.\n");
}

TEST_F(RunnerScripts, ScriptFilesReadTheSameWithAnyLineEnding) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"lf", "// heading\nprint \"a\";\nprint \"b\\n\";\nsetAttr -foo x;\n"},
        {"crlf", "// heading\r\nprint \"a\";\r\nprint \"b\\n\";\r\nsetAttr -foo x;\r\n"},
        {"cr", "// heading\rprint \"a\";\rprint \"b\\n\";\rsetAttr -foo x;\r"},
        {"bom", "\xEF\xBB\xBF// heading\r\nprint \"a\";\r\nprint \"b\\n\";\r\nsetAttr -foo x;\r\n"},
    };
    for (const auto& c : cases) {
        const std::string file = script(c.text, std::string(c.name) + ".mel");
        HostRun run = runHost({file});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.out,
                  "ab\n// Error: file: " + file + " line 4: Invalid flag '-foo'\n")
            << c.name;
    }
}

TEST_F(RunnerScripts, ErrorsInAFileSayWhichFileAndLine) {
    const struct {
        const char* name;
        const char* line3;
        const char* error;
    } cases[] = {
        {"flag", "polyCube -frobnicate 2;", "Invalid flag '-frobnicate'"},
        {"command", "setAttr nothere.tx 1;", "No object matches name: nothere.tx"},
        {"interpreter", "undefinedProcedure(1);", "Cannot find procedure \"undefinedProcedure\"."},
        {"error", "error \"stopped\";", "stopped"},
    };
    for (const auto& c : cases) {
        const std::string file =
            script(std::string("int $i;\n\n") + c.line3 + "\nprint \"never\";\n",
                   std::string(c.name) + ".mel");
        HostRun run = runHost({file});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.out, "// Error: file: " + file + " line 3: " + c.error + "\n") << c.name;
    }
}

TEST_F(RunnerScripts, RefusesScriptPathsThatAreNoReadableScript) {
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir, "it is a folder, not a file"},
        {dir + "/missing.mel", "No such file or directory"},
        {"/dev/zero", "it is larger than the 268435456 bytes a script may hold"},
    };
    for (const auto& c : cases) {
        HostRun run = runHost({"-c", "print \"before\\n\";", c.path});
        EXPECT_EQ(run.exitCode, 1) << c.path;
        EXPECT_EQ(run.out, "before\n// Error: Cannot open the script file \"" + c.path +
                               "\": " + c.reason + ".\n")
            << c.path;
    }
}

}  // namespace
}  // namespace kttest
