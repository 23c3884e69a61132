// A rigger's script run by kthost as a user runs it: a three-joint arm with constraints, a
// driven key and baked keys, its channels listed and queried. The printed figures were
// worked out by hand: the wrist at frame 10 is the shoulder's 45° turn of the elbow's
// offset (4, 0, -1) plus the elbow's -90° about y of (4, 0, 1), that is
// (4c − c, 4s − s + 10, 3) with c = s = √½; the pole's z axis is the unit vector from
// (4, 10, -6) to the elbow at (4c, 4s + 10, -1).
#include "RunHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kttest {

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RigScript, ArmRigPrintsWhatTheRiggerExpects) {
    const std::string dir = std::string(KT_SOURCE_DIR) + "/tests/host/rigging/";
    const HostRun run = runHost({"-batch", dir + "armRig.mel"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, fileText(dir + "armRig.expected"));
}

}  // namespace

}  // namespace kttest
