// ktSetAttr through the host: plug lookup, defaults, relative mode and UI angle units.
#include "HostFixture.h"

namespace kttest {

class SetAttrCommand : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // A node with a scalar of default 1, an angle named like a rotation and a string.
        mel("createNode -n n ktMultiTrigger;"
            "addAttr -ln rotateY -at doubleAngle n; addAttr -ln ry2 -at doubleAngle n;"
            "addAttr -ln label -dt \"string\" n;");
    }
};

TEST_F(SetAttrCommand, AddsToTheDefaultOrTheCurrentValue) {
    mel("ktSetAttr n.envelope 2;");  // default 1 + 2
    EXPECT_DOUBLE_EQ(num("getAttr n.envelope"), 3.0);
    mel("setAttr n.inputValues[0] 5; ktSetAttr -r n.inputValues[0] 2;");
    EXPECT_DOUBLE_EQ(num("getAttr n.inputValues[0]"), 7.0);
    mel("ktSetAttr n.inputValues[0] 0.5 n.envelope -1 nobody.x 4 n.triggerMode 2;");
    EXPECT_DOUBLE_EQ(num("getAttr n.inputValues[0]"), 1.5);  // default 1 + 0.5
    EXPECT_DOUBLE_EQ(num("getAttr n.envelope"), 0.0);
    EXPECT_EQ(num("getAttr n.triggerMode"), 2);  // a bad name does not stop the others
}

TEST_F(SetAttrCommand, RotationsTakeTheUiAngleUnit) {
    mel("ktSetAttr n.rotateY 90;");
    EXPECT_NEAR(num("getAttr n.rotateY"), 90.0, 1e-4);  // degrees in, degrees out
    mel("setAttr n.rotateY 30; ktSetAttr -r n.rotateY 10;");
    EXPECT_NEAR(num("getAttr n.rotateY"), 40.0, 1e-4);
    // A name that does not start with "rotate" is written as a raw double: radians.
    mel("ktSetAttr n.ry2 1.5;");
    EXPECT_NEAR(num("getAttr n.ry2"), 1.5 * 180.0 / 3.14159265358979, 1e-3);
}

TEST_F(SetAttrCommand, OddArgumentsShowTheUsageAndSetNothing) {
    const char* cases[] = {"ktSetAttr", "ktSetAttr n.envelope", "ktSetAttr -r -r n.envelope 1",
                           "ktSetAttr n.envelope 1 n.inputValues[0]"};
    for (const char* c : cases) {
        clearOutput();
        melFails(c);
        EXPECT_EQ(output(), "// Error: Usage: ktSetAttr [-r relative] <Node.attr val> pairs\n\n") << c;
    }
    EXPECT_DOUBLE_EQ(num("getAttr n.envelope"), 1.0);
}

TEST_F(SetAttrCommand, NonNumericTargetsAndTextAreLeftAlone) {
    mel("setAttr -type \"string\" n.label \"keep\"; ktSetAttr n.label 3 n.envelope abc;");
    EXPECT_EQ(str("getAttr n.label"), "keep");
    EXPECT_DOUBLE_EQ(num("getAttr n.envelope"), 1.0);  // "abc" reads as 0: default + 0
}

}  // namespace kttest
