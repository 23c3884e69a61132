// The loader's checks, each on a plug-in that is wrong in one way.
#include "RunHost.h"

#include <gtest/gtest.h>

namespace kttest {
namespace {

HostRun load(const std::string& plugin) {
    return runHost({"-c", "loadPlugin " + plugin + "; print(`faultyHello`);"},
                   {"MAYA_PLUG_IN_PATH=" + binaryDir() + "/test-plug-ins"});
}

TEST(PluginLoader, RefusesAModuleBuiltForANewerApi) {
    HostRun run = load("newerApi");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("was built for API version \"201500\""), std::string::npos) << run.out;
}

TEST(PluginLoader, RefusesAModuleWithoutEntryPoints) {
    HostRun run = load("noEntryPoints");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("is not a plug-in: it lacks initializePlugin"), std::string::npos) << run.out;
}

TEST(PluginLoader, AFailedInitializeKeepsWhatWasRegistered) {
    HostRun run = runHost({"-c",
                           "print(catch(`loadPlugin failingInit`) + \"\\n\");"
                           "print(`faultyHello` + \"\\n\");"
                           "print(`pluginInfo -q -l failingInit`);"},
                          {"MAYA_PLUG_IN_PATH=" + binaryDir() + "/test-plug-ins"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "// Error: initializePlugin function failed (failingInit)\n1\nhello\n0");
}

}  // namespace
}  // namespace kttest
