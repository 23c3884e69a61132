// setAttr and getAttr on values that must be refused and on the per-plug state (locked,
// keyable, channel box) of one node.
#include "CommandTesting.h"

#include <maya/MDGModifier.h>
#include <maya/MPlug.h>

#include <cmath>

namespace kttest {

class SetAttrTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        mel("createNode transform -n a; createNode transform -n b;"
            "addAttr -ln n -at long b; addAttr -ln f -at float b; addAttr -ln f3 -at float3 b;"
            "addAttr -ln mx -at matrix b; addAttr -ln da -dt doubleArray b;"
            "setAttr b.tx 2; setAttr b.n 3; setAttr b.f 4; setAttr b.f3 1 2 3;"
            "setAttr -type doubleArray b.da 2 5 6;");
    }
    MPlug plug(const std::string& name) {
        MSelectionList list;
        MPlug p;
        EXPECT_TRUE(list.add(MString(name.c_str())) && list.getPlug(0, p)) << name;
        return p;
    }
};

TEST_F(SetAttrTest, NonFiniteNumbersAreRefusedForEveryValueType) {
    // Each command has X where the number goes; the plug keeps its value.
    const struct Case {
        const char* command;
        const char* plug;
    } cases[] = {
        {"setAttr b.tx X", "b.tx"},
        {"setAttr b.v X", "b.v"},
        {"setAttr b.ro X", "b.ro"},
        {"setAttr b.n X", "b.n"},
        {"setAttr b.f X", "b.f"},
        {"setAttr b.t 1 X 3", "b.t"},
        {"setAttr b.f3 1 2 X", "b.f3"},
        {"setAttr -type matrix b.mx 1 0 0 0 0 1 0 0 0 0 1 0 X 0 0 1", "b.mx"},
        {"setAttr -type doubleArray b.da 2 1 X", "b.da"},
    };
    for (const char* number : {"(sqrt(-1))", "1e400", "-1e400"})
        for (const Case& c : cases) {
            std::string command = c.command;
            command.replace(command.find('X'), 1, number);
            const std::vector<std::string> before = strings(std::string("getAttr ") + c.plug);
            melFailsWith(command, "is not a finite number");
            EXPECT_EQ(strings(std::string("getAttr ") + c.plug), before) << command;
        }
}

TEST_F(SetAttrTest, TheApiRefusesNonFiniteNumbers) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    for (const char* name : {"b.tx", "b.n", "b.v"}) {
        MPlug p = plug(name);
        const double before = p.asDouble();
        EXPECT_FALSE(p.setValue(nan)) << name;
        EXPECT_FALSE(p.setValue(-inf)) << name;
        EXPECT_FALSE(p.setValue(static_cast<float>(inf))) << name;
        MDGModifier modifier;
        EXPECT_FALSE(modifier.newPlugValueDouble(p, nan)) << name;
        EXPECT_EQ(p.asDouble(), before) << name;
    }
}

TEST_F(SetAttrTest, KeyableAndChannelBoxBelongToOnePlugAndUndo) {
    mel("setAttr -k false a.tx; setAttr -cb true a.ro;");
    mel("createNode transform -n c;");
    const struct Case {
        const char* query;
        double expected;
    } cases[] = {
        {"getAttr -k a.tx", 0},  {"getAttr -k a.ty", 1},  {"getAttr -k b.tx", 1},
        {"getAttr -k c.tx", 1},  {"getAttr -cb a.ro", 1}, {"getAttr -cb b.ro", 0},
        {"getAttr -cb a.tx", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(num(c.query), c.expected) << c.query;
    EXPECT_TRUE(plug("b.tx").isKeyable());
    EXPECT_FALSE(plug("a.tx").isKeyable());
    EXPECT_TRUE(plug("a.ro").isChannelBoxFlagSet());
    mel("undo; undo;");  // createNode c, then setAttr -cb
    EXPECT_EQ(num("getAttr -cb a.ro"), 0);
    mel("undo;");
    EXPECT_EQ(num("getAttr -k a.tx"), 1);
    mel("redo;");
    EXPECT_EQ(num("getAttr -k a.tx"), 0);
    EXPECT_EQ(num("getAttr -k b.tx"), 1);
}

TEST_F(SetAttrTest, ALockedPlugRefusesValuesAndConnections) {
    mel("setAttr a.ty 1; setAttr -l true a.ty;");
    EXPECT_EQ(num("getAttr -l a.ty"), 1);
    EXPECT_EQ(num("getAttr -l a.tx"), 0);
    EXPECT_EQ(num("getAttr -l b.ty"), 0);
    const struct Case {
        const char* command;
        const char* error;
    } cases[] = {
        {"setAttr a.ty 5",
         "setAttr: The attribute 'a.translateY' is locked or connected and cannot be modified."},
        {"setAttr a.t 5 5 5", "is locked or connected and cannot be modified."},
        {"connectAttr b.tx a.ty",
         "connectAttr: Connection not made: 'b.translateX' -> 'a.translateY'.  Destination is "
         "locked."},
        {"connectAttr b.t a.t", "Destination is locked."},
    };
    for (const Case& c : cases) melFailsWith(c.command, c.error);
    EXPECT_EQ(num("getAttr a.ty"), 1);
    EXPECT_EQ(num("getAttr a.tx"), 0);
    EXPECT_EQ(strings("listConnections a").size(), 0u);
    EXPECT_FALSE(plug("a.ty").setValue(7.0));
    EXPECT_TRUE(plug("a.ty").isLocked());
    mel("setAttr b.ty 2;");  // b's plug is its own
    EXPECT_EQ(num("getAttr b.ty"), 2);
}

TEST_F(SetAttrTest, LockingFollowsCompoundsAndUndoes) {
    mel("setAttr -l true a.t;");
    EXPECT_EQ(num("getAttr -l a.tx"), 1);
    melFails("setAttr a.tz 3");
    mel("undo;");
    EXPECT_EQ(num("getAttr -l a.tx"), 0);
    mel("setAttr a.tz 3;");
    // An unlock comes before the value given with it, a lock after it.
    mel("setAttr -l true a.tx 4; setAttr -l false a.tx 6;");
    EXPECT_EQ(num("getAttr a.tx"), 6);
    EXPECT_EQ(num("getAttr -l a.tx"), 0);
    mel("undo;");
    EXPECT_EQ(num("getAttr a.tx"), 4);
    EXPECT_EQ(num("getAttr -l a.tx"), 1);
    MPlug ty = plug("a.ty");
    EXPECT_TRUE(ty.setLocked(true));
    EXPECT_FALSE(ty.setValue(1.0));
    EXPECT_TRUE(ty.setLocked(false));
    EXPECT_TRUE(ty.setValue(1.0));
}

// A value set on a keyed plug holds until its curve is evaluated again at a time change;
// a plug fed by another node stays refused.
TEST_F(SetAttrTest, AKeyedPlugTakesAValueUntilTheTimeChanges) {
    mel("setKeyframe -t 1 -v 0 a.tx; setKeyframe -t 11 -v 10 a.tx; keyTangent -itt linear -ott "
        "linear a.tx;"
        "currentTime 6;");
    EXPECT_NEAR(num("getAttr a.tx"), 5, 1e-9);
    mel("setAttr a.tx 7;");
    EXPECT_NEAR(num("getAttr a.tx"), 7, 1e-9);
    EXPECT_NEAR(num("getAttr a.tx"), 7, 1e-9);
    mel("undo;");
    EXPECT_NEAR(num("getAttr a.tx"), 5, 1e-9);
    mel("redo; currentTime 7;");
    EXPECT_NEAR(num("getAttr a.tx"), 6, 1e-9);
    EXPECT_TRUE(plug("a.tx").setValue(2.0));
    EXPECT_NEAR(num("getAttr a.tx"), 2, 1e-9);
    mel("currentTime 6;");
    EXPECT_NEAR(num("getAttr a.tx"), 5, 1e-9);

    mel("connectAttr b.ty a.ty;");
    melFailsWith(
        "setAttr a.ty 1",
        "setAttr: The attribute 'a.translateY' is locked or connected and cannot be modified.");
    EXPECT_FALSE(plug("a.ty").setValue(1.0));
}

TEST_F(SetAttrTest, FlagsAndValuesParseThroughTheSyntax) {
    const struct Case {
        const char* command;
        const char* error;
    } cases[] = {
        {"setAttr", "Not enough objects or values"},
        {"setAttr a.tx", "No data was provided for 'a.translateX'"},
        {"setAttr -l maybe a.tx", "Invalid argument 'maybe' for flag '-lock'"},
        {"setAttr -bogus 1 a.tx 1", "Invalid flag '-bogus'"},
    };
    for (const Case& c : cases) melFailsWith(c.command, c.error);
    mel("setAttr a.tx -2.5; setAttr -type \"double3\" a.t -1 -2 -3; setAttr -k on -cb off a.sy 2;");
    EXPECT_EQ(strings("getAttr a.t"), (std::vector<std::string>{"-1", "-2", "-3"}));
    EXPECT_EQ(num("getAttr a.sy"), 2);
    mel("setAttr b.tx 0.123456789012345;");
    EXPECT_DOUBLE_EQ(plug("b.tx").asDouble(), 0.123456789012345);
}

}  // namespace kttest
