#include "CommandTesting.h"

namespace kttest {

TEST_F(CommandTest, UndoAndRedoRestoreEveryEdit) {
    mel("createNode -n a testDoubler; createNode -n b testDoubler; setAttr a.input 2;"
        "connectAttr a.output b.input; setAttr b.nodeState 1;");
    EXPECT_DOUBLE_EQ(num("getAttr b.output"), 8.0);
    mel("undo;");  // nodeState
    mel("undo;");  // connectAttr
    EXPECT_DOUBLE_EQ(num("getAttr b.output"), 2.0);
    mel("undo;");  // setAttr a.input
    EXPECT_DOUBLE_EQ(num("getAttr a.input"), 1.0);
    mel("redo; redo;");
    EXPECT_DOUBLE_EQ(num("getAttr b.output"), 8.0);
    EXPECT_NE(output().find("Undo: connectAttr"), std::string::npos) << output();
}

TEST_F(CommandTest, UndoingADeleteBringsBackTheNodeAndItsConnections) {
    mel("createNode -n a testDoubler; createNode -n b testDoubler; connectAttr a.output b.input;"
        "setAttr a.input 5; delete a;");
    EXPECT_EQ(num("objExists a"), 0);
    mel("undo;");
    EXPECT_EQ(num("objExists a"), 1);
    EXPECT_EQ(num("isConnected a.output b.input"), 1);
    EXPECT_DOUBLE_EQ(num("getAttr b.output"), 20.0);
    mel("undo; undo;");  // setAttr, connectAttr
    mel("undo; undo;");  // both createNodes
    EXPECT_EQ(strings("ls -type testDoubler"), std::vector<std::string>{});
}

TEST_F(CommandTest, UndoWithNothingLeftWarns) {
    expectErrors();
    mel("undoInfo -fl; undo;");
    EXPECT_NE(output().find("// Warning: There are no more commands to undo.\n"), std::string::npos);
}

}  // namespace kttest
