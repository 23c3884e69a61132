// The sketch's rows of the registration table, in runner processes: interactive only, and
// what a failing registration or deregistration of the node or the context command reports.
#include "RunHost.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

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

struct FailureCase {
    const char* fault;
    const char* err;   // on the standard error stream
    const char* rows;  // what stays registered
};

// Runs `before`, the fault, then `step` (caught), and checks the report and the rows left.
void expectFailures(const std::string& before, const char* step, const char* failed,
                    std::initializer_list<FailureCase> cases) {
    for (const FailureCase& c : cases) {
        const HostRun run = runHost({"-c", before + c.fault + "; print(catch(`" + step + "`) + \"\\n\");" + kRows});
        EXPECT_EQ(run.out, std::string("// Error: ") + failed + " function failed (ktTools)\n1\n" + c.rows + "\n")
            << c.fault;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.fault << "\n" << run.err;
    }
}

TEST(SketchRows, AFailingRowReportsAndStopsTheLoad) {
    expectFailures("", "loadPlugin ktTools", "initializePlugin",
                   {{"hostFault -register ktPaintNode -kind node", "registerNode: (kFailure)", "000"},
                    {"hostFault -register ktPaintToolContext -kind context", "register context: (kFailure)",
                     "100"}});
}

TEST(SketchRows, AFailingDeregistrationReportsAndStopsTheUnload) {
    expectFailures("loadPlugin ktTools;", "unloadPlugin ktTools", "uninitializePlugin",
                   {{"hostFault -deregister ktPaintNode -kind node", "deregisterNode: (kFailure)", "111"},
                    {"hostFault -deregister ktPaintToolContext -kind context",
                     "deregister context: (kFailure)", "011"}});
}

}  // namespace
}  // namespace kttest
