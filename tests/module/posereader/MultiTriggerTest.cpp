#include "posereader/logic/MultiTrigger.h"

#include "HostFixture.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

TEST(CombineTriggerWeights, EveryModeOnTheCasesThatMatter) {
    struct Case {
        std::vector<double> values;
        short mode;
        double expected;
    } cases[] = {
        {{}, kTriggerLowest, 0.0},
        {{}, kTriggerAverage, 0.0},
        {{}, kTriggerMultiply, 0.0},
        {{0.7}, kTriggerLowest, 0.7},
        {{0.7}, kTriggerAverage, 0.7},
        {{0.7}, kTriggerMultiply, 0.7},
        {{0.2, 0.8, 0.5}, kTriggerLowest, 0.2},
        {{0.2, 0.8, 0.5}, kTriggerAverage, 0.5},
        {{0.2, 0.8, 0.5}, kTriggerMultiply, 0.08},
        {{0.2, 0.8, 0.5}, 3, 0.2},   // an unknown mode passes the first value through
        {{0.9, 0.3}, -1, 0.9},
        {{-0.5, 0.25}, kTriggerLowest, -0.5},  // no clamping
        {{-0.5, 0.25}, kTriggerMultiply, -0.125},
        {{2.0, -4.0}, kTriggerAverage, -1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(combineTriggerWeights(c.values, c.mode), c.expected, 1e-12)
            << "mode " << c.mode << " with " << c.values.size() << " values";
}

}  // namespace
}  // namespace kt

namespace kttest {

// The node through the host: schema, sparse inputs, envelope and node state.
class MultiTriggerNode : public ModuleTest {};

TEST_F(MultiTriggerNode, CombinesSparseInputsInEveryMode) {
    mel("createNode -n mt ktMultiTrigger;"
        "setAttr mt.inputValues[0] 0.2; setAttr mt.inputValues[5] 0.8; setAttr mt.inputValues[9] 0.5;");
    const double expected[] = {0.2, 0.5, 0.08};
    for (int mode = 0; mode < 3; ++mode) {
        mel("setAttr mt.triggerMode " + std::to_string(mode) + ";");
        EXPECT_NEAR(num("getAttr mt.outWeight"), expected[mode], 1e-12) << mode;
    }
    mel("setAttr mt.triggerMode 3;");
    EXPECT_NEAR(num("getAttr mt.outWeight"), 0.2, 1e-12);
}

TEST_F(MultiTriggerNode, EmptyEnvelopeAndNodeState) {
    mel("createNode -n mt ktMultiTrigger;");
    EXPECT_EQ(num("getAttr mt.outWeight"), 0.0);  // no elements
    mel("setAttr mt.inputValues[0] 0.2; setAttr mt.inputValues[1] 0.8; setAttr mt.envelope 0.5;");
    EXPECT_NEAR(num("getAttr mt.outWeight"), 0.2, 1e-12);  // the envelope does not scale
    mel("setAttr mt.envelope 0;");
    EXPECT_EQ(num("getAttr mt.outWeight"), 0.0);
    mel("setAttr mt.envelope 1; setAttr mt.nodeState 1;");
    EXPECT_EQ(num("getAttr mt.outWeight"), 0.0);
    mel("setAttr mt.nodeState 0;");
    EXPECT_NEAR(num("getAttr mt.outWeight"), 0.2, 1e-12);
}

TEST_F(MultiTriggerNode, FollowsConnectedWeights) {
    mel("createNode -n a ktMultiTrigger; setAttr a.inputValues[0] 0.6;"
        "createNode -n b ktMultiTrigger; setAttr b.inputValues[0] 0.3;"
        "createNode -n mt ktMultiTrigger; setAttr mt.triggerMode 2;"
        "connectAttr a.outWeight mt.inputValues[0]; connectAttr b.outWeight mt.inputValues[3];");
    EXPECT_NEAR(num("getAttr mt.outWeight"), 0.18, 1e-12);
    mel("setAttr a.inputValues[0] 1.0;");
    EXPECT_NEAR(num("getAttr mt.outWeight"), 0.3, 1e-12);
}

TEST_F(MultiTriggerNode, HasTheSchemaOfTheTable) {
    mel("createNode -n mt ktMultiTrigger;");
    EXPECT_EQ(str("getAttr -type mt.input"), "TdataCompound");
    EXPECT_EQ(str("getAttr -type mt.envelope"), "float");
    EXPECT_EQ(str("getAttr -type mt.tmod"), "enum");
    EXPECT_EQ(str("getAttr -type mt.ival"), "TdataCompound");
    EXPECT_EQ(num("getAttr -k mt.envelope"), 1);
    EXPECT_EQ(num("getAttr -k mt.inputValues"), 0);
    EXPECT_NEAR(num("getAttr mt.envelope"), 1.0, 0);
    expectErrors();
    EXPECT_FALSE(kthost::runMel("setAttr mt.outWeight 1;"));  // not writable
}

}  // namespace kttest
