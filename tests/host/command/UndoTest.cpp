#include "CommandTesting.h"

#include "command/CommandTable.h"

#include <maya/MDGModifier.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>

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

namespace kttest {

namespace {

// Test commands: one whose undo and redo run undoable MEL, one that drives an MDGModifier
// through MEL-given steps.
struct MelReplayCommand : MPxCommand {
    MString doText, undoText;
    MStatus doIt(const MArgList& args) override {
        doText = args.asString(0);
        undoText = args.asString(1);
        return redoIt();
    }
    MStatus undoIt() override { return MGlobal::executeCommand(undoText, false, true); }
    MStatus redoIt() override { return MGlobal::executeCommand(doText, false, true); }
    bool isUndoable() const override { return true; }
};

// Runs the modifier built from its arguments: "mel TEXT" or "removeElement NODE.ARR[i]".
struct ModifierCommand : MPxCommand {
    MDGModifier modifier;
    MStatus doIt(const MArgList& args) override {
        for (unsigned int i = 0; i + 1 < args.length(); i += 2) {
            const MString what = args.asString(i), text = args.asString(i + 1);
            if (what == "mel") modifier.commandToExecute(text);
            if (what == "removeElement") {
                MSelectionList list;
                MPlug plug;
                if (!list.add(text) || !list.getPlug(0, plug)) return MS::kFailure;
                modifier.removeMultiInstance(plug, true);
            }
        }
        return modifier.doIt();
    }
    MStatus undoIt() override { return modifier.undoIt(); }
    MStatus redoIt() override { return modifier.doIt(); }
    bool isUndoable() const override { return true; }
};

void addTestCommand(const char* name, std::function<void*()> creator) {
    if (kthost::CommandTable::instance().find(name)) return;
    kthost::CommandEntry e;
    e.name = name;
    e.creator = std::move(creator);
    kthost::CommandTable::instance().add(std::move(e));
}

class UndoQueueTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        addTestCommand("testMelReplay", [] { return new MelReplayCommand; });
        addTestCommand("testModifier", [] { return new ModifierCommand; });
    }
};

}  // namespace

TEST_F(UndoQueueTest, AChunkUndoesAndRedoesAsOneStepUnderItsName) {
    mel("undoInfo -fl; createNode -n a testDoubler;"
        "undoInfo -ock -cn \"build pair\"; createNode -n b testDoubler; setAttr a.input 2;"
        "connectAttr a.output b.input; undoInfo -cck;");
    EXPECT_EQ(str("undoInfo -q -un"), "build pair");
    EXPECT_EQ(num("undoInfo -q"), 2);
    mel("undo;");
    EXPECT_EQ(num("objExists b"), 0);
    EXPECT_DOUBLE_EQ(num("getAttr a.input"), 1.0);
    EXPECT_EQ(str("undoInfo -q -rn"), "build pair");
    mel("redo;");
    EXPECT_EQ(num("isConnected a.output b.input"), 1);
    EXPECT_DOUBLE_EQ(num("getAttr b.output"), 8.0);
}

TEST_F(UndoQueueTest, NestedChunksCloseIntoOneAndFlushEmptiesTheQueue) {
    mel("undoInfo -fl; undoInfo -ock; createNode -n a testDoubler; undoInfo -ock;"
        "setAttr a.input 3; undoInfo -cck; setAttr a.input 5; undoInfo -cck;");
    EXPECT_EQ(num("undoInfo -q"), 1);
    mel("undo;");
    EXPECT_EQ(num("objExists a"), 0);
    mel("redo; flushUndo;");
    EXPECT_EQ(num("undoInfo -q -uq"), 1);
    EXPECT_DOUBLE_EQ(num("getAttr a.input"), 5.0);
}

TEST_F(UndoQueueTest, TurningUndoOffFlushesUnlessAskedNotTo) {
    mel("undoInfo -fl; createNode -n a testDoubler; undoInfo -swf false;");
    EXPECT_EQ(num("undoInfo -q"), 1);
    EXPECT_EQ(num("undoInfo -q -st"), 0);
    mel("undoInfo -st true; undoInfo -st false; undoInfo -st true;");
    EXPECT_EQ(num("undoInfo -q"), 0);
}

// The undo of the command runs undoable MEL: the queue entry it runs from must survive,
// and nothing it runs is recorded.
TEST_F(UndoQueueTest, MelRunByAnUndoIsNotRecordedAndKeepsTheEntry) {
    mel("undoInfo -fl; createNode -n a testDoubler;"
        "testMelReplay \"setAttr a.input 7\" \"setAttr a.input 1\";");
    EXPECT_DOUBLE_EQ(num("getAttr a.input"), 7.0);
    EXPECT_EQ(num("undoInfo -q"), 3);  // createNode, the nested setAttr, testMelReplay
    mel("undo;");
    EXPECT_DOUBLE_EQ(num("getAttr a.input"), 1.0);
    EXPECT_EQ(num("undoInfo -q"), 2);
    EXPECT_EQ(str("undoInfo -q -rn"), "testMelReplay \"setAttr a.input 7\" \"setAttr a.input 1\"");
    mel("redo;");
    EXPECT_DOUBLE_EQ(num("getAttr a.input"), 7.0);
    EXPECT_EQ(str("undoInfo -q -rn"), "");
}

TEST_F(UndoQueueTest, AModifiersMelIsUndoneAndRedoneByTheModifier) {
    mel("undoInfo -fl; testModifier mel \"createNode -n m testDoubler; setAttr m.input 6\";");
    EXPECT_EQ(num("undoInfo -q"), 1);  // the MEL went to the modifier, not the queue
    EXPECT_DOUBLE_EQ(num("getAttr m.input"), 6.0);
    mel("undo;");
    EXPECT_EQ(num("objExists m"), 0);
    mel("redo;");
    EXPECT_DOUBLE_EQ(num("getAttr m.input"), 6.0);
}

// Through a modifier or the MEL command, undo remakes the connections the removal broke.
TEST_F(UndoQueueTest, UndoingRemoveMultiInstanceRemakesItsConnections) {
    for (const char* remove : {"testModifier removeElement s.values[3];",
                               "removeMultiInstance -b true s.values[3];"}) {
        kthost::resetScene();
        mel("createNode -n a testDoubler; createNode -n s testSummer; createNode -n d testDoubler;"
            "setAttr a.input 2; connectAttr a.output s.values[3]; setAttr s.values[1] 5;"
            "connectAttr s.values[3] d.input;");
        EXPECT_DOUBLE_EQ(num("getAttr s.total"), 9.0);
        mel(remove);
        EXPECT_EQ(num("isConnected a.output s.values[3]"), 0) << remove;
        EXPECT_DOUBLE_EQ(num("getAttr s.total"), 5.0) << remove;
        mel("undo;");
        EXPECT_EQ(num("isConnected a.output s.values[3]"), 1) << remove;
        EXPECT_EQ(num("isConnected s.values[3] d.input"), 1) << remove;
        EXPECT_DOUBLE_EQ(num("getAttr s.total"), 9.0) << remove;
        mel("redo;");
        EXPECT_EQ(num("isConnected s.values[3] d.input"), 0) << remove;
    }
}

}  // namespace kttest

namespace kttest {

TEST_F(CommandTest, AModifiersAddedAttributeComesBackOnRedoWithItsValue) {
    mel("createNode -n a testDoubler;");
    MFnNumericAttribute fn;
    MObject extra = fn.create("extra", "ex", MFnNumericData::kDouble, 2.0);
    MDGModifier modifier;
    ASSERT_TRUE(modifier.addAttribute(node("a"), extra));
    ASSERT_TRUE(modifier.doIt());
    mel("setAttr a.extra 8;");
    ASSERT_TRUE(modifier.undoIt());
    EXPECT_FALSE(MFnDependencyNode(node("a")).hasAttribute("extra"));
    ASSERT_TRUE(modifier.doIt());
    EXPECT_DOUBLE_EQ(num("getAttr a.extra"), 8.0);
}

}  // namespace kttest
