// The sketch's rows of the registration table, in runner processes: interactive only, and
// what a failing registration or deregistration of the node or the context command reports.
#include "RunHost.h"

#include <gtest/gtest.h>

namespace kttest {
namespace {

// Whether the sketch node, its context command and the next row (rayIntersect) exist, as "111".
const char* kRows =
    "string $nodes[] = `pluginInfo -q -dn ktTools`;"
    "print(stringArrayContains(\"ktPaintNode\", $nodes) + \"\" + `exists ktPaintToolContext`"
    "      + `exists rayIntersect` + \"\\n\");";

TEST(SketchRows, RegisterOnlyInTheInteractiveState) {
    EXPECT_EQ(runHost({"-c", std::string("loadPlugin ktTools;") + kRows}).out, "111\n");
    EXPECT_EQ(runHost({"-batch", "-c", std::string("loadPlugin ktTools;") + kRows}).out, "000\n");
    EXPECT_EQ(runHost({"-c", std::string("loadPlugin ktTools; unloadPlugin ktTools;") + kRows}).out,
              "000\n");
}

TEST(SketchRows, AFailingRowReportsAndStopsTheLoad) {
    const struct {
        const char* fault;
        const char* err;
        const char* rows;
    } cases[] = {
        {"hostFault -register ktPaintNode -kind node", "registerNode: (kFailure)", "000"},
        {"hostFault -register ktPaintToolContext -kind context", "register context: (kFailure)", "100"},
    };
    for (const auto& c : cases) {
        const HostRun run =
            runHost({"-c", std::string(c.fault) + "; print(catch(`loadPlugin ktTools`) + \"\\n\");" + kRows});
        EXPECT_EQ(run.out, std::string("// Error: initializePlugin function failed (ktTools)\n1\n") + c.rows + "\n")
            << c.fault;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.fault << "\n" << run.err;
    }
}

TEST(SketchRows, AFailingDeregistrationReportsAndStopsTheUnload) {
    const struct {
        const char* fault;
        const char* err;
        const char* rows;
    } cases[] = {
        {"hostFault -deregister ktPaintNode -kind node", "deregisterNode: (kFailure)", "111"},
        {"hostFault -deregister ktPaintToolContext -kind context", "deregister context: (kFailure)", "011"},
    };
    for (const auto& c : cases) {
        const HostRun run = runHost({"-c", std::string("loadPlugin ktTools;") + c.fault +
                                               "; print(catch(`unloadPlugin ktTools`) + \"\\n\");" + kRows});
        EXPECT_EQ(run.out, std::string("// Error: uninitializePlugin function failed (ktTools)\n1\n") + c.rows + "\n")
            << c.fault;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.fault << "\n" << run.err;
    }
}

}  // namespace
}  // namespace kttest
