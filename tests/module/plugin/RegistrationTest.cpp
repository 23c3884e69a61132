/*
 * Checks the order and stop rules of registerRows and deregisterSteps with a made-up table of six
 * rows in place of real registrations. Table supplies rows and steps whose callbacks write to one
 * shared log and fail on request, so a test compares that log with the sequence it expects. The
 * callbacks hold a pointer to their Table, which must therefore outlive the vectors it hands out.
 */
#include "plugin/Registration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kt {
namespace {

// A table of rows that record what ran; `failing` rows return kFailure.
struct Table {
    // Shared by rows and steps: {1, 3} makes both registration 1 and deregistration 3 fail.
    std::vector<int> failing;
    std::vector<std::string> log;

    // Logs before it decides the result, so a failing call still appears in the log.
    MStatus run(const std::string& what, int number) {
        log.push_back(what + std::to_string(number));
        for (int f : failing)
            if (f == number) return MS::kFailure;
        return MS::kSuccess;
    }

    // Rows 1 and 2 are interactive only. A failure uninitializes at row 1, stops at rows 2 to 4
    // and is passed over at rows 5 and 6.
    std::vector<RegistrationRow> rows() {
        std::vector<RegistrationRow> out;
        for (int n = 1; n <= 6; ++n) {
            const OnFailure policy = n == 1 ? OnFailure::UninitializeAndStop
                                     : n <= 4 ? OnFailure::Stop
                                              : OnFailure::Continue;
            out.push_back({n, n <= 2, [this, n](MFnPlugin&) { return run("reg", n); }, policy,
                           [this, n](const MStatus&) { log.push_back("report" + std::to_string(n)); }});
        }
        return out;
    }
    // Only steps 3 and 4 stop on failure.
    std::vector<DeregistrationStep> steps() {
        std::vector<DeregistrationStep> out;
        for (int n = 1; n <= 6; ++n)
            out.push_back({n, n <= 2, [this, n](MFnPlugin&) { return run("dereg", n); },
                           n >= 3 && n <= 4,
                           [this, n](const MStatus&) { log.push_back("report" + std::to_string(n)); }});
        return out;
    }
};

struct Case {
    const char* name;
    bool interactive;
    std::vector<int> failing;
    bool loads;
    std::vector<std::string> log;
};

class RegistrationRules : public ::testing::TestWithParam<Case> {};

TEST_P(RegistrationRules, FollowTheTable) {
    const Case& c = GetParam();
    Table t;
    t.failing = c.failing;
    // Deregistration reads this through the lambda below. It must be true by the time row 1 fails,
    // or the interactive steps dereg1 and dereg2 would be missing from that case's log.
    bool begun = false;
    MFnPlugin plugin;
    MStatus status = registerRows(plugin, t.rows(), c.interactive, begun, [&] {
        return deregisterSteps(plugin, t.steps(), begun);
    });
    EXPECT_EQ(bool(status), c.loads);
    EXPECT_EQ(t.log, c.log);
}

// The closing lambda turns each case's name into a test name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, RegistrationRules,
    ::testing::Values(
        Case{"all", true, {}, true, {"reg1", "reg2", "reg3", "reg4", "reg5", "reg6"}},
        Case{"batchSkipsInteractiveRows", false, {}, true, {"reg3", "reg4", "reg5", "reg6"}},
        // A failing first row deregisters; that stops at the first stopping step.
        Case{"firstRowUninitializes", true, {1, 3}, false,
             {"reg1", "report1", "dereg1", "dereg2", "dereg3", "report3"}},
        Case{"requiredRowStops", true, {3}, false, {"reg1", "reg2", "reg3", "report3"}},
        Case{"optionalRowContinues", true, {5}, true,
             {"reg1", "reg2", "reg3", "reg4", "reg5", "report5", "reg6"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeregistrationRules, StopAtTheFirstStoppingFailureAndReturnTheLastStatus) {
    MFnPlugin plugin;
    Table stops;
    stops.failing = {4};
    EXPECT_EQ(deregisterSteps(plugin, stops.steps(), true), MS::kFailure);
    EXPECT_EQ(stops.log, (std::vector<std::string>{"dereg1", "dereg2", "dereg3", "dereg4", "report4"}));

    Table ignored;
    ignored.failing = {1, 5};  // steps whose status is ignored
    EXPECT_EQ(deregisterSteps(plugin, ignored.steps(), true), MS::kSuccess);
    // Six entries mean that every step ran and that an ignored failure is not even reported.
    EXPECT_EQ(ignored.log.size(), 6u);

    Table last;
    last.failing = {6};  // the last step's status is the result
    // False skips the interactive steps 1 and 2. Step 6 does not stop and is not reported, yet its
    // status is returned.
    EXPECT_EQ(deregisterSteps(plugin, last.steps(), false), MS::kFailure);
    EXPECT_EQ(last.log, (std::vector<std::string>{"dereg3", "dereg4", "dereg5", "dereg6"}));
}

}  // namespace
}  // namespace kt
