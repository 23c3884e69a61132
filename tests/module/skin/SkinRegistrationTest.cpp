// The skin subsystem's rows of the registration table, in runner processes: which rows batch
// mode skips, and what each failing registration and deregistration reports and leaves.
#include "RunHost.h"

#include <gtest/gtest.h>

namespace kttest {
namespace {

// Prints, for rows 8 to 10, 13 and 15, whether each is registered now, as "10110".
const char* kRows =
    "print(`exists rayIntersect` + \"\");"
    "string $nodes[] = `pluginInfo -q -dn ktTools`;"
    "for ($n in {\"rayIntersect\", \"ktSkinCluster\", \"mirrorData\", \"ktMultiTrigger\"})"
    "    print(stringArrayContains($n, $nodes) + \"\");"
    "print \"\\n\";";

// The digits stand in the order kRows prints them: the rayIntersect command, the rayIntersect
// node, ktSkinCluster, mirrorData and ktMultiTrigger. So "00111" means that batch mode leaves out
// both rayIntersect rows and nothing else in this set.
TEST(SkinRows, BatchModeSkipsTheRayIntersectRows) {
    HostRun interactive = runHost({"-c", std::string("loadPlugin ktTools;") + kRows});
    EXPECT_EQ(interactive.out, "11111\n") << interactive.err;
    HostRun batch = runHost({"-batch", "-c", std::string("loadPlugin ktTools;") + kRows});
    EXPECT_EQ(batch.exitCode, 0) << batch.out << batch.err;
    EXPECT_EQ(batch.out, "00111\n");
    // The unload has to pass over the two rows that batch mode skipped and still reach the later
    // ones. A stop part way would leave a 1 among the digits.
    HostRun unloaded =
        runHost({"-batch", "-c", std::string("loadPlugin ktTools; unloadPlugin ktTools;") + kRows});
    EXPECT_EQ(unloaded.exitCode, 0) << unloaded.out << unloaded.err;
    EXPECT_EQ(unloaded.out, "00000\n");
}

// A failed load isn't rolled back: rows registered before the failing one stay, later ones are
// never reached. With ktSkinCluster failing, both rayIntersect rows are already in, hence "11000".
TEST(SkinRows, EachFailingRowReportsAndStopsTheLoad) {
    struct Case {
        const char* fault;
        const char* out;   // what the Script Editor shows before the load's failure
        const char* err;   // what the standard error stream shows
        const char* rows;  // what stays registered
    } cases[] = {
        {"hostFault -register rayIntersect -kind command", "", "registerCommand: (kFailure)",
         "00000"},
        {"hostFault -register rayIntersect -kind node", "", "registerNode: (kFailure)", "10000"},
        {"hostFault -register ktSkinCluster -kind node", "unable register node ktSkinCluster\n",
         "registerNode: (kFailure)", "11000"},
        {"hostFault -register mirrorData -kind node",
         "// Error: Can't register plugin mirrorData.\n", "", "11100"},
    };
    for (const Case& c : cases) {
        // The fault is armed before the load, and catch keeps the script running so that the rows
        // can still be printed. The "1" in the expected output is catch reporting the error.
        HostRun run =
            runHost({"-c", std::string(c.fault) +
                               "; print(catch(`loadPlugin ktTools`) + \"\\n\");" + kRows});
        EXPECT_EQ(run.exitCode, 0) << c.fault << run.out;
        EXPECT_EQ(run.out, std::string(c.out) +
                               "// Error: initializePlugin function failed (ktTools)\n1\n" +
                               c.rows + "\n")
            << c.fault;
        // An empty expected text is found in any string, so the mirrorData case asks nothing of
        // the standard error stream.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.fault << "\n" << run.err;
    }
}

// Rows are taken down in the order they were put up, so the zeros grow from the left. With
// ktSkinCluster failing, both rayIntersect rows are gone and the rest remain: "00111".
TEST(SkinRows, EachFailingDeregistrationReportsAndStopsTheUnload) {
    struct Case {
        const char* fault;
        const char* out;
        const char* err;
        const char* rows;  // what is still registered: the failing step and all after it
    } cases[] = {
        {"hostFault -deregister rayIntersect -kind command", "", "deregisterCommand: (kFailure)",
         "11111"},
        {"hostFault -deregister rayIntersect -kind node", "", "deregisterNode: (kFailure)",
         "01111"},
        {"hostFault -deregister ktSkinCluster -kind node", "", "deregisterNode: (kFailure)",
         "00111"},
        {"hostFault -deregister mirrorData -kind node",
         "// Error: Can't un-register mirrorData plugin.\n", "", "00011"},
    };
    for (const Case& c : cases) {
        // Here the load comes first and the fault second, so the plug-in is fully registered when
        // the unload fails.
        HostRun run =
            runHost({"-c", std::string("loadPlugin ktTools;") + c.fault +
                               "; print(catch(`unloadPlugin ktTools`) + \"\\n\");" + kRows});
        EXPECT_EQ(run.exitCode, 0) << c.fault << run.out;
        EXPECT_EQ(run.out, std::string(c.out) +
                               "// Error: uninitializePlugin function failed (ktTools)\n1\n" +
                               c.rows + "\n")
            << c.fault;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.fault << "\n" << run.err;
    }
}

}  // namespace
}  // namespace kttest
