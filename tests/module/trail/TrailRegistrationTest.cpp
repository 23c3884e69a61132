// The trail's two rows of the registration table in runner processes: a failing row unloads
// what was registered and fails the load.
#include "RunHost.h"

#include <gtest/gtest.h>

namespace kttest {
namespace {

TEST(TrailRows, AFailingTrailRowUndoesTheLoad) {
    struct Case {
        const char* fault;
        const char* out;  // before the load's failure
        const char* err;  // the row's report, then the unload's, which stops at ktSetAttr
    } cases[] = {
        {"hostFault -register KinetrailShapeTransform -kind command",
         "cant register node KinetrailTransform\n",
         "registerCommand: (kFailure): Unexpected Internal Failure\n"
         "deregisterCommand: (kFailure): Unexpected Internal Failure\n"},
        {"hostFault -register KinetrailShape -kind shape", "",
         "registerNode: (kFailure): Unexpected Internal Failure\n"
         "deregisterCommand: (kFailure): Unexpected Internal Failure\n"},
    };
    for (const Case& c : cases) {
        HostRun run = runHost({"-c", std::string(c.fault) +
                                         "; print(catch(`loadPlugin ktTools`) + \"\\n\");"
                                         "print(`exists KinetrailShapeTransform` + \"\\n\");"});
        EXPECT_EQ(run.exitCode, 0) << c.fault << run.out;
        EXPECT_EQ(run.out, std::string(c.out) + "// Error: initializePlugin function failed (ktTools)\n1\n0\n")
            << c.fault;
        EXPECT_EQ(run.err, c.err) << c.fault;
    }
}

TEST(TrailRows, BatchModeHasNoTrail) {
    HostRun run = runHost({"-batch", "-c",
                           "loadPlugin ktTools; print(`exists KinetrailShapeTransform` + \"\\n\");"
                           "print(catch(`createNode KinetrailShape`) + \"\\n\");"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "0\n// Error: Unknown object type: KinetrailShape\n1\n");
}

}  // namespace
}  // namespace kttest

namespace kttest {
namespace {

// A failing attribute creation is reported with its step and the schema carries on: the
// trail works without it (a timeStep that cannot be read samples every frame).
TEST(TrailRows, AttributeCreationFaultsAreReportedAndTheLoadGoesOn) {
    HostRun run = runHost({"-c",
                           "hostFault -register timeStep -kind attribute;"
                           "loadPlugin ktTools;"
                           "spaceLocator -n ball; setKeyframe -t 1 -v 0 ball.tx; setKeyframe -t 4 -v 3 ball.tx;"
                           "createNode KinetrailShape -n trail; connectAttr ball.tx trail.inputCurveX;"
                           "print(`getAttr trail.controlPoints[1]`);"
                           "print(`attributeQuery -n trail -ex timeStep` + \"\\n\");"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // Three matrices and six curve inputs take steps 1 to 18 (create, add).
    EXPECT_EQ(run.out, "// Error: ERROR 19 \n// Error: ERROR 20 \n3\n0\n0\n0\n") << run.err;
}

}  // namespace
}  // namespace kttest
