// Installing the module: `cmake --install` into a fresh prefix gives the package's module
// layout (ktTools/plug-ins, ktTools/scripts, ktTools.mod), and the host loads the installed
// plug-in and finds the installed scripts.
#include "RunHost.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kttest {
namespace {

// Returns the whole file, line breaks included. A file that can't be opened gives an empty string,
// so a missing one shows up as a failed comparison.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class InstallTest : public ::testing::Test {
  protected:
    // The install runs once for the suite and its tests share the result, so they should only read
    // from the folder. Paths are quoted for the shell; normal output is dropped, while errors
    // still reach the test log.
    static void SetUpTestSuite() {
        prefix = new TempFolder;
        const std::string cmd = shellQuote(KT_CMAKE_COMMAND) + " --install " + shellQuote(binaryDir()) +
                                " --prefix " + shellQuote(prefix->path()) + " > /dev/null";
        // The result is only stored here. Each test asserts it first, before looking at any
        // installed file.
        status = std::system(cmd.c_str());
    }
    static void TearDownTestSuite() {
        delete prefix;
        prefix = nullptr;
    }

    static inline TempFolder* prefix = nullptr;
    // Starting from -1 means an install that never ran does not count as a success.
    static inline int status = -1;
};

TEST_F(InstallTest, LaysOutAPackageModule) {
    ASSERT_EQ(status, 0);
    namespace fs = std::filesystem;
    const fs::path root = prefix->path();
    EXPECT_TRUE(fs::is_regular_file(root / "ktTools/plug-ins/ktTools.so"));
    EXPECT_TRUE(fs::is_regular_file(root / "ktTools/scripts/ktKinetrail.mel"));
    EXPECT_TRUE(fs::is_regular_file(root / "ktTools/scripts/AEKinetrailShapeTemplate.mel"));
    // The module's name, its version and a path relative to the description.
    EXPECT_EQ(fileText((root / "ktTools.mod").string()), "+ ktTools 8.1 ./ktTools\n");
    // The build tree has the same layout.
    EXPECT_EQ(fileText(binaryDir() + "/ktTools.mod"), "+ ktTools 8.1 ./ktTools\n");
}

TEST_F(InstallTest, TheInstalledPlugInAndScriptsAreTheOnesFound) {
    ASSERT_EQ(status, 0);
    const std::string module = prefix->path() + "/ktTools";
    // Both search paths name only the installed module, so the printed locations show which copies
    // the host picked up.
    const HostRun run = runHost({"-c", "loadPlugin ktTools; print(`pluginInfo -q -path ktTools` + \"\\n\");"
                                       "source ktKinetrail.mel; print(`whatIs ktKinetrailGUI` + \"\\n\");"},
                                {"MAYA_PLUG_IN_PATH=" + module + "/plug-ins", "MAYA_SCRIPT_PATH=" + module + "/scripts"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // The line break in the searched text pins the end of the path, so a longer file name would
    // not match.
    EXPECT_NE(run.out.find(module + "/plug-ins/ktTools.so\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(module + "/scripts/ktKinetrail.mel\n"), std::string::npos) << run.out;
}

TEST(BuildTree, TheRunnerFindsThePlugInAndScriptsWithNoEnvironment) {
    // This needs no install. The plug-in path is empty and the script path holds only /mine, so
    // the runner itself has to supply the build tree's folders.
    const HostRun run = runHost({"-batch", "-c", "loadPlugin ktTools; print(`pluginInfo -q -path ktTools` + \"\\n\");"
                                             "source AEKinetrailShapeTemplate.mel; print(`whatIs AEKinetrailAttach` + \"\\n\");"
                                             "print(getenv(\"MAYA_SCRIPT_PATH\") + \"\\n\");"},
                                {"MAYA_PLUG_IN_PATH=", "MAYA_SCRIPT_PATH=/mine"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(binaryDir() + "/ktTools/plug-ins/ktTools.so\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(binaryDir() + "/ktTools/scripts/AEKinetrailShapeTemplate.mel\n"), std::string::npos) << run.out;
    // The build's folder comes after the caller's own entries.
    EXPECT_NE(run.out.find("/mine:" + binaryDir() + "/ktTools/scripts\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kttest
