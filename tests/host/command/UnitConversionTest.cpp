// connectAttr between plugs of different unit types goes through a conversion node, as in
// the package: values arrive in the destination's UI unit, disconnectAttr and undo take the
// node out, listConnections -scn looks through it.
#include "CommandTesting.h"

#include <cmath>

namespace kttest {

using Strings = std::vector<std::string>;
constexpr double kPi = 3.14159265358979323846;

TEST_F(CommandTest, AnAngleIntoAPlainNumberArrivesInDegrees) {
    mel("createNode transform -n a; createNode testDoubler -n d; setAttr a.rx 90;"
        "connectAttr a.rx d.input;");
    EXPECT_NEAR(num("getAttr d.input"), 90.0, 1e-9);
    EXPECT_NEAR(num("getAttr d.output"), 180.0, 1e-9);
    EXPECT_EQ(strings("listConnections -s 1 -d 0 d"), Strings{"unitConversion1"});
    EXPECT_EQ(strings("listConnections -s 1 -d 0 -scn 1 -p 1 d"), Strings{"a.rotateX"});
    EXPECT_EQ(strings("listConnections -s 0 -d 1 -scn 1 a"), Strings{"d"});
    EXPECT_NEAR(num("getAttr unitConversion1.conversionFactor"), 180.0 / kPi, 1e-12);

    // And back: a number into an angle is read as degrees.
    mel("connectAttr d.output a.ry;");
    EXPECT_NEAR(num("getAttr a.ry"), 180.0, 1e-9);
    EXPECT_NEAR(num("getAttr unitConversion2.conversionFactor"), kPi / 180.0, 1e-12);
}

TEST_F(CommandTest, TimeIntoADistanceCountsFrames) {
    mel("createNode transform -n b; connectAttr time1.outTime b.tx; currentTime 10;");
    EXPECT_NEAR(num("getAttr b.tx"), 10.0, 1e-9);
    EXPECT_EQ(strings("listConnections -s 1 -d 0 -t timeToUnitConversion b"),
              Strings{"timeToUnitConversion1"});
    EXPECT_NEAR(num("getAttr timeToUnitConversion1.conversionFactor"), 1.0 / 250.0, 1e-15);
}

TEST_F(CommandTest, SameUnitsConnectDirectly) {
    mel("createNode transform -n a; createNode testDoubler -n d; setAttr a.tx 3;"
        "connectAttr a.tx d.input;");
    EXPECT_EQ(strings("listConnections -s 1 -d 0 d"), Strings{"a"});
    EXPECT_DOUBLE_EQ(num("getAttr d.input"), 3.0);
}

TEST_F(CommandTest, DisconnectAndUndoTakeTheConversionOut) {
    mel("createNode transform -n a; createNode testDoubler -n d; connectAttr a.rx d.input;");
    mel("disconnectAttr a.rx d.input;");
    EXPECT_EQ(num("objExists unitConversion1"), 0);
    EXPECT_EQ(strings("listConnections d"), Strings{});
    mel("undo;");
    EXPECT_EQ(strings("listConnections -s 1 -d 0 -scn 1 d"), Strings{"a"});
    mel("undo;");  // the connectAttr
    EXPECT_EQ(num("objExists unitConversion1"), 0);
    mel("redo; setAttr a.rx 45;");
    EXPECT_NEAR(num("getAttr d.input"), 45.0, 1e-9);
}

TEST_F(CommandTest, ForcingANewSourceTakesTheOldConversionOut) {
    mel("createNode transform -n a; createNode transform -n b; createNode testDoubler -n d;"
        "setAttr a.rx 20; connectAttr a.rx d.input; setAttr b.tx 4; connectAttr -f b.tx d.input;");
    EXPECT_EQ(num("objExists unitConversion1"), 0);
    EXPECT_DOUBLE_EQ(num("getAttr d.input"), 4.0);
    mel("undo;");
    EXPECT_NEAR(num("getAttr d.input"), 20.0, 1e-9);
    mel("redo;");
    EXPECT_EQ(num("objExists unitConversion1"), 0);
    EXPECT_EQ(strings("listConnections -s 1 -d 0 d"), Strings{"b"});
}

TEST_F(CommandTest, DeletingEitherEndDeletesTheConversion) {
    mel("createNode transform -n a; createNode testDoubler -n d; connectAttr a.rx d.input;"
        "delete a;");
    EXPECT_EQ(num("objExists unitConversion1"), 0);
    mel("undo;");
    EXPECT_EQ(strings("listConnections -s 1 -d 0 -scn 1 -p 1 d"), Strings{"a.rotateX"});
    mel("delete d;");
    EXPECT_EQ(num("objExists unitConversion1"), 0);
    mel("undo; setAttr a.rx 30;");
    EXPECT_NEAR(num("getAttr d.input"), 30.0, 1e-9);
}

}  // namespace kttest
