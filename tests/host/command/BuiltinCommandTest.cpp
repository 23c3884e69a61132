#include "CommandTesting.h"

namespace kttest {

TEST_F(CommandTest, CreateNodeNamesAndSelects) {
    EXPECT_EQ(str("createNode testDoubler"), "testDoubler1");
    EXPECT_EQ(str("createNode testDoubler"), "testDoubler2");
    EXPECT_EQ(str("createNode -n mine testDoubler"), "mine");
    EXPECT_EQ(strings("ls -sl"), std::vector<std::string>{"mine"});
    EXPECT_EQ(strings("ls -type testDoubler"),
              (std::vector<std::string>{"testDoubler1", "testDoubler2", "mine"}));
    EXPECT_EQ(str("nodeType mine"), "testDoubler");
    EXPECT_EQ(num("objExists mine.input"), 1);
    EXPECT_EQ(num("objExists mine.nothing"), 0);
}

TEST_F(CommandTest, SetAndGetAttrConvertAndCompute) {
    mel("createNode -n d testDoubler; setAttr d.input 2.5;");
    EXPECT_DOUBLE_EQ(num("getAttr d.output"), 5.0);
    EXPECT_EQ(str("getAttr -type d.input"), "double");
    mel("createNode -n s testSummer; setAttr s.values[4] 1; setAttr s.values[1] 2;");
    EXPECT_DOUBLE_EQ(num("getAttr s.total"), 3.0);
    EXPECT_EQ(num("getAttr -size s.values"), 2);
    mel("connectAttr d.output s.values[8];");
    EXPECT_DOUBLE_EQ(num("getAttr s.total"), 8.0);
    EXPECT_EQ(strings("listConnections -p true s"), std::vector<std::string>{"d.output"});
    EXPECT_EQ(num("isConnected d.output s.values[8]"), 1);
}

TEST_F(CommandTest, DynamicAttributesOfEveryKind) {
    mel("createNode -n d testDoubler;"
        "addAttr -ln label -dt \"string\" d; setAttr -type \"string\" d.label \"hello there\";"
        "addAttr -ln mode -at \"enum\" -en \"off:on:auto\" d; setAttr d.mode 2;"
        "addAttr -ln m -at matrix d;"
        "setAttr -type \"matrix\" d.m 1 0 0 0 0 1 0 0 0 0 1 0 4 5 6 1;"
        "addAttr -ln v -at double3 d; setAttr d.v 1 2 3;");
    EXPECT_EQ(str("getAttr d.label"), "hello there");
    EXPECT_EQ(num("getAttr d.mode"), 2);
    const auto m = strings("getAttr d.m");
    ASSERT_EQ(m.size(), 16u);
    EXPECT_EQ(m[12], "4");
    EXPECT_EQ(strings("getAttr d.v"), (std::vector<std::string>{"1", "2", "3"}));
}

// Bad input gets a clear error and changes nothing.
TEST_F(CommandTest, BadInputIsRefusedAndChangesNothing) {
    mel("createNode -n d testDoubler; setAttr d.input 3; createNode -n s testSummer;");
    clearOutput();
    struct Case {
        const char* mel;
        const char* error;  // a piece of the reported error
    } cases[] = {
        {"createNode noSuchType", "Unknown object type: noSuchType"},
        {"noSuchCommand 1 2", "noSuchCommand"},
        {"setAttr d.input abc", "Error reading data element"},
        {"setAttr d.input 1 2", "takes one value"},
        {"setAttr d.nothing 1", "No object matches name"},
        {"setAttr nobody.input 1", "No object matches name"},
        {"setAttr s.values[-1] 1", "not a valid array index"},
        {"setAttr s.values[99999999999] 1", "too large"},
        {"setAttr s.values 1", "give an element index"},
        {"getAttr -bogus d.input", "Invalid flag '-bogus'"},
        {"getAttr", "Missing argument"},
        {"connectAttr d.output d.nothing", "No object matches name"},
        {"connectAttr d.output s.values", "array"},
        {"createNode -n \"bad name\" testDoubler", "not a valid node name"},
        {"rename d 9lives", "not a valid name"},
    };
    for (const Case& c : cases) {
        clearOutput();
        melFails(c.mel);
        EXPECT_NE(output().find(c.error), std::string::npos) << c.mel << "\n" << output();
    }
    EXPECT_DOUBLE_EQ(num("getAttr d.input"), 3.0);
    EXPECT_EQ(num("getAttr -size s.values"), 0);
    EXPECT_EQ(strings("ls -type testDoubler"), std::vector<std::string>{"d"});
}

TEST_F(CommandTest, ErrorsStopTheScriptUnlessCaught) {
    melFails("createNode -n a testDoubler; setAttr a.nothing 1; createNode -n b testDoubler;");
    EXPECT_EQ(num("objExists b"), 0);
    mel("int $failed = catch(`setAttr a.nothing 1`); createNode -n c testDoubler;");
    EXPECT_EQ(num("objExists c"), 1);
    // catchQuiet silences the command's own error too.
    clearOutput();
    mel("int $quiet = catchQuiet(`setAttr a.nothing 1`); print $quiet;");
    EXPECT_EQ(output(), "1");
}

}  // namespace kttest

namespace kttest {

// Compounds join the node with their last child, as the package adds them.
TEST_F(CommandTest, AddAttrBuildsCompoundsFromTheirChildren) {
    mel("createNode -n d testDoubler;"
        "addAttr -ln info -at compound -nc 2 d;"
        "addAttr -ln count -at long -p info d;");
    EXPECT_EQ(num("addAttr -q -ex d.info"), 0);
    mel("addAttr -ln label -dt \"string\" -p info d;"
        "addAttr -ln pos -at float3 d; addAttr -ln px -at float -p pos d;"
        "addAttr -ln py -at float -p pos d; addAttr -ln pz -at float -dv 4 -p pos d;"
        "setAttr d.count 3; setAttr d.label -type \"string\" hi; setAttr d.pos 1 2 3;");
    EXPECT_EQ(num("getAttr d.info.count"), 3);
    EXPECT_EQ(str("getAttr d.label"), "hi");
    EXPECT_EQ(num("getAttr d.py"), 2);
    EXPECT_EQ(num("addAttr -q -nc d.info"), 2);
    EXPECT_EQ(str("addAttr -q -p d.pz"), "pos");
    EXPECT_EQ(str("addAttr -q -at d.pos"), "float3");
    EXPECT_EQ(strings("addAttr -q -dt d.label"), std::vector<std::string>{"string"});
    EXPECT_EQ(num("addAttr -q -dv d.pz"), 4);
    mel("undo; undo; undo;");  // the setAttrs
    mel("undo;");              // pz: pos is a plain tuple again
    EXPECT_EQ(num("addAttr -q -ex d.px"), 0);
    EXPECT_EQ(num("addAttr -q -ex d.pos"), 1);
    mel("redo;");
    EXPECT_EQ(str("addAttr -q -p d.px"), "pos");
}

TEST_F(CommandTest, AddAttrQueriesAndEditsSettingsAndTheEditUndoes) {
    mel("createNode -n d testDoubler;"
        "addAttr -ln w -at double -min 0 -max 10 -dv 2 -k 1 -h 0 d;"
        "addAttr -ln mode -at enum -en \"off:on:auto=5\" d; addAttr -ln link -at message -m d;");
    EXPECT_EQ(num("addAttr -q -max d.w"), 10);
    EXPECT_EQ(num("addAttr -q -k d.w"), 1);
    EXPECT_EQ(str("addAttr -q -en d.mode"), "off=0:on=1:auto=5");
    EXPECT_EQ(num("addAttr -q -m d.link"), 1);
    EXPECT_EQ(str("addAttr -q -at d.link"), "message");
    mel("addAttr -e -max 4 -nn \"Weight\" d.w; setAttr d.w 9;");
    EXPECT_EQ(num("getAttr d.w"), 4);
    EXPECT_EQ(str("addAttr -q -nn d.w"), "Weight");
    mel("undo; undo;");
    EXPECT_EQ(num("addAttr -q -max d.w"), 10);
    expectErrors();
    EXPECT_FALSE(kthost::runMel("addAttr -e -max 1 d.input;"));
}

}  // namespace kttest
