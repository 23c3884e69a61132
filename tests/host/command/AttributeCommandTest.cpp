// The attribute and graph query commands: listAttr, attributeQuery, getAttr's query flags,
// deleteAttr, renameAttr, aliasAttr, connectionInfo, objectType, lockNode, listHistory,
// dgdirty and help, each with its errors.
#include "CommandTesting.h"

namespace kttest {

namespace {

using Strings = std::vector<std::string>;

// A doubler with dynamic attributes of several kinds, feeding a summer; a locator for
// compounds.
class AttributeCommandTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        mel("createNode -n d testDoubler; createNode -n s testSummer;"
            "addAttr -ln amount -sn amt -at double -min 0 -max 10 -dv 2 -k 1 d;"
            "addAttr -ln mode -at \"enum\" -en \"off:on:auto=5\" d;"
            "addAttr -ln label -dt \"string\" d;"
            "addAttr -ln weights -at double -m d;"
            "connectAttr d.output s.values[3]; setAttr s.values[7] 1; spaceLocator -n loc;");
    }
};

TEST_F(AttributeCommandTest, ListAttrFiltersCombine) {
    struct Case {
        const char* mel;
        Strings expected;
    } cases[] = {
        {"listAttr -ud d", {"amount", "mode", "label", "weights"}},
        {"listAttr -ud -sn d", {"amt", "mode", "label", "weights"}},
        {"listAttr -ud -k d", {"amount"}},
        {"listAttr -ud -u -st \"*o*\" d", {"amount", "mode"}},
        {"listAttr -ud -s d", {"amount", "mode"}},
        {"listAttr -ud -st \"*a*\" d", {"amount", "label"}},
        {"listAttr -m s", {"values[3]", "values[7]"}},
        {"listAttr -m -sn s", {"v[3]", "v[7]"}},
        {"listAttr -m -ud d", {}},
        {"listAttr loc.translate", {"translate", "translateX", "translateY", "translateZ"}},
        {"listAttr -k -st \"t*\" loc", {"translateX", "translateY", "translateZ"}},
        {"listAttr -r -w -c s", {"values", "total"}},
    };
    for (const Case& c : cases) {
        Strings got = strings(c.mel);
        if (std::string(c.mel) == "listAttr -r -w -c s") {
            // The summer's own attributes come after the ones every node has.
            ASSERT_GE(got.size(), 2u) << c.mel;
            got.erase(got.begin(), got.end() - 2);
        }
        EXPECT_EQ(got, c.expected) << c.mel;
    }
    mel("select -r d;");
    EXPECT_EQ(strings("listAttr -ud -k"), Strings{"amount"});
    // Lock and keyable state are the plug's own.
    mel("setAttr -l 1 d.mode; setAttr -k 0 d.amount;");
    EXPECT_EQ(strings("listAttr -ud -l d"), Strings{"mode"});
    EXPECT_EQ(strings("listAttr -ud -k d"), Strings{});
    EXPECT_EQ(num("getAttr -se d.mode"), 0);
}

TEST_F(AttributeCommandTest, AttributeQueryAnswersEachFlag) {
    struct Case {
        const char* mel;
        Strings expected;
    } cases[] = {
        {"attributeQuery -n d -ex amount", {"1"}},
        {"attributeQuery -n d -ex nothing", {"0"}},
        {"attributeQuery -typ testDoubler -ex input", {"1"}},
        {"attributeQuery -n d -at amount", {"double"}},
        {"attributeQuery -n loc -at translate", {"double3"}},
        {"attributeQuery -n d -m weights", {"1"}},
        {"attributeQuery -n d -at label", {"typed"}},
        {"attributeQuery -n d -at mode", {"enum"}},
        {"attributeQuery -n d -k amt", {"1"}},
        {"attributeQuery -n d -k -h amount", {"0"}},
        {"attributeQuery -n d -min amount", {"0"}},
        {"attributeQuery -n d -max amount", {"10"}},
        {"attributeQuery -n d -mne amount", {"1"}},
        {"attributeQuery -n d -dv amount", {"2"}},
        {"attributeQuery -n loc -dv scale", {"1", "1", "1"}},
        {"attributeQuery -n d -le mode", {"off:on:auto=5"}},
        {"attributeQuery -n loc -lc translate", {"translateX", "translateY", "translateZ"}},
        {"attributeQuery -n loc -lp ty", {"translate"}},
        {"attributeQuery -typ transform -ex rotateOrder", {"1"}},
        {"attributeQuery -n d -sn amount", {"amt"}},
    };
    for (const Case& c : cases) EXPECT_EQ(strings(c.mel), c.expected) << c.mel;
}

TEST_F(AttributeCommandTest, GetAttrQueryFlags) {
    mel("setAttr d.mode 5;");
    EXPECT_EQ(str("getAttr -as d.mode"), "auto");
    EXPECT_EQ(num("getAttr d.mode"), 5);
    EXPECT_EQ(strings("getAttr -mi s.values"), (Strings{"3", "7"}));
    EXPECT_EQ(num("getAttr -se s.values[7]"), 1);
    EXPECT_EQ(num("getAttr -se s.values[3]"), 0);  // a connection's destination
    EXPECT_EQ(num("getAttr -se s.total"), 1);
    mel("polyCube -n box;");
    EXPECT_EQ(num("getAttr -s box.vtx"), 8);
    EXPECT_EQ(num("getAttr -s boxShape.f"), 6);
    EXPECT_EQ(num("getAttr -s box.f[1:3]"), 3);
}

TEST_F(AttributeCommandTest, DeleteRenameAndAliasUndo) {
    mel("setAttr d.amount 7; connectAttr d.amount s.values[9];");
    EXPECT_EQ(str("renameAttr d.amount strength"), "strength");
    EXPECT_DOUBLE_EQ(num("getAttr d.strength"), 7);
    EXPECT_EQ(str("renameAttr d.amt st"), "st");
    EXPECT_EQ(str("attributeQuery -n d -sn strength"), "st");
    mel("undo; undo;");
    EXPECT_DOUBLE_EQ(num("getAttr d.amount"), 7);

    mel("aliasAttr power d.amount;");
    EXPECT_EQ(strings("aliasAttr -q d"), (Strings{"power", "amount"}));
    EXPECT_EQ(str("aliasAttr -q d.power"), "amount");
    EXPECT_EQ(str("aliasAttr -q d.input"), "");
    mel("setAttr d.power 4;");
    EXPECT_EQ(num("attributeQuery -n d -max power"), 10);
    EXPECT_DOUBLE_EQ(num("getAttr d.amount"), 4);
    mel("aliasAttr force d.power;");  // naming the alias renames it
    EXPECT_EQ(strings("aliasAttr -q d"), (Strings{"force", "amount"}));
    mel("aliasAttr -rm d.force;");
    EXPECT_EQ(num("objExists d.force"), 0);
    mel("undo;");
    EXPECT_EQ(num("objExists d.force"), 1);

    mel("deleteAttr d.amount;");
    EXPECT_EQ(num("attributeQuery -n d -ex amount"), 0);
    EXPECT_EQ(strings("connectionInfo -sfd s.values[9]"), Strings{""});
    mel("undo;");
    EXPECT_DOUBLE_EQ(num("getAttr d.amount"), 4);  // the value comes back with it
    EXPECT_EQ(num("isConnected d.amount s.values[9]"), 1);
    EXPECT_EQ(strings("aliasAttr -q d"), (Strings{"force", "amount"}));
    mel("deleteAttr -at mode d; undo; redo;");
    EXPECT_EQ(num("attributeQuery -n d -ex mode"), 0);
}

TEST_F(AttributeCommandTest, ConnectionInfoAndObjectType) {
    mel("createNode -n e testDoubler; connectAttr loc.translate.translateX e.input;");
    struct Case {
        const char* mel;
        Strings expected;
    } cases[] = {
        {"connectionInfo -sfd s.values[3]", {"d.output"}},
        {"connectionInfo -sfd s.values[7]", {""}},
        {"connectionInfo -dfs d.output", {"s.values[3]"}},
        {"connectionInfo -id s.values[3]", {"1"}},
        {"connectionInfo -is d.output", {"1"}},
        {"connectionInfo -is d.input", {"0"}},
        {"connectionInfo -is loc.translate", {"0"}},
        {"connectionInfo -is loc.tx", {"1"}},
        {"connectionInfo -ges loc.tx", {"1"}},
        {"connectionInfo -ged s.values[3]", {"1"}},
        {"objectType d", {"testDoubler"}},
        {"objectType -i testDoubler d", {"1"}},
        {"objectType -i transform d", {"0"}},
    };
    for (const Case& c : cases) EXPECT_EQ(strings(c.mel), c.expected) << c.mel;
    EXPECT_EQ(num("objectType -isa dagNode loc"), 1);
}

TEST_F(AttributeCommandTest, LockedNodesRefuseDeleteRenameAndAttributeEdits) {
    mel("spaceLocator -n kid; parent kid loc; lockNode kid; lockNode d; lockNode -l 0 s;");
    EXPECT_EQ(strings("lockNode -q d s"), (Strings{"1", "0"}));
    struct Case {
        const char* mel;
        const char* error;
    } cases[] = {
        {"delete d", "Cannot delete locked node 'd'."},
        {"delete loc", "Cannot delete locked node 'kid'."},  // it would take its child
        {"rename d other", "Cannot rename locked node 'd'."},
        {"deleteAttr d.amount", "is locked"},
        {"renameAttr d.amount other", "is locked"},
        {"aliasAttr power d.amount", "is locked"},
        {"addAttr -ln more d", "is locked"},
    };
    for (const Case& c : cases) {
        clearOutput();
        melFails(c.mel);
        EXPECT_NE(output().find(c.error), std::string::npos) << c.mel << "\n" << output();
    }
    EXPECT_EQ(num("objExists d.amount"), 1);
    EXPECT_EQ(num("objExists loc"), 1);
    mel("undo;");  // the last lockNode (unlocking s) is undone; d stays locked
    mel("lockNode -l 0 d; delete d;");
    EXPECT_EQ(num("objExists d"), 0);
    mel("undo; undo;");
    EXPECT_EQ(strings("lockNode -q d"), Strings{"1"});
}

TEST_F(AttributeCommandTest, ListHistoryFollowsConnections) {
    mel("polyCube -n box; createNode -n e testDoubler; connectAttr s.total e.input;");
    EXPECT_EQ(strings("listHistory box"), (Strings{"boxShape", "polyCube1"}));
    EXPECT_EQ(strings("listHistory -pdo 1 box"), Strings{"polyCube1"});
    EXPECT_EQ(strings("listHistory e"), (Strings{"e", "s", "d"}));
    EXPECT_EQ(strings("listHistory -lv 1 e"), (Strings{"e", "s"}));
    EXPECT_EQ(strings("listHistory -f 1 d"), (Strings{"d", "s", "e"}));
    // A DAG node is named so that the name finds it again.
    mel("createNode transform -n g1; createNode transform -n g2;"
        "createNode transform -n x -p g1; createNode transform -n x -p g2; connectAttr e.output "
        "g2|x.tx;");
    EXPECT_EQ(strings("listHistory -f 1 e"), (Strings{"e", "g2|x"}));
}

TEST_F(AttributeCommandTest, DgdirtyRecomputesOutputs) {
    mel("setAttr d.input 2;");
    EXPECT_DOUBLE_EQ(num("getAttr d.output"), 4);
    const int before = Doubler::computes;
    EXPECT_DOUBLE_EQ(num("getAttr d.output"), 4);
    EXPECT_EQ(Doubler::computes, before);  // clean: read as stored
    mel("dgdirty d.output;");
    EXPECT_DOUBLE_EQ(num("getAttr d.output"), 4);
    EXPECT_EQ(Doubler::computes, before + 1);
    mel("dgdirty d;");
    EXPECT_DOUBLE_EQ(num("getAttr s.total"), 5);
    EXPECT_EQ(Doubler::computes, before + 2);
    mel("dgdirty -a;");
    EXPECT_DOUBLE_EQ(num("getAttr d.output"), 4);
    EXPECT_EQ(Doubler::computes, before + 3);
    mel("select -r d; dgdirty;");
    EXPECT_DOUBLE_EQ(num("getAttr d.output"), 4);
    EXPECT_EQ(Doubler::computes, before + 4);
}

TEST_F(AttributeCommandTest, HelpWritesTheSynopsisFromTheSyntax) {
    const std::string text = str("help attributeQuery");
    EXPECT_NE(text.find("Synopsis: attributeQuery [flags] String"), std::string::npos) << text;
    EXPECT_NE(text.find("  -ex -exists"), std::string::npos) << text;
    EXPECT_NE(text.find("   -n -node                     String"), std::string::npos) << text;
    const std::string keys = str("help setKeyframe");
    EXPECT_NE(keys.find("-t -time                     Time (multi-use)"), std::string::npos)
        << keys;
    EXPECT_NE(str("help aliasAttr").find("   -q -query"), std::string::npos);
    EXPECT_EQ(str("help -so deleteAttr"), "Synopsis: deleteAttr [flags] String...");
    EXPECT_EQ(strings("help -l \"*ttrib*\""), Strings{"attributeQuery"});
    const Strings attrCommands = strings("help -l \"*Attr\"");
    for (const char* name : {"aliasAttr", "deleteAttr", "listAttr", "renameAttr"})
        EXPECT_NE(std::find(attrCommands.begin(), attrCommands.end(), name), attrCommands.end())
            << name;
    EXPECT_NE(str("help").find("help -list PATTERN"), std::string::npos);
}

TEST_F(AttributeCommandTest, BadInputIsRefused) {
    struct Case {
        const char* mel;
        const char* error;
    } cases[] = {
        {"attributeQuery -ex amount", "give either -node or -type"},
        {"attributeQuery -n nobody -ex amount", "No object matches name: nobody"},
        {"attributeQuery -n d -k nothing", "Node 'd' has no attribute 'nothing'"},
        {"attributeQuery -n d -min -max amount", "cannot be combined"},
        {"attributeQuery -n d -min mode", "has no minimum value"},
        {"attributeQuery -n d -le amount", "is not an enum"},
        {"getAttr -mi d.amount", "is not a multi attribute"},
        {"deleteAttr d.input", "is a static attribute"},
        {"deleteAttr d.nothing", "No object matches name"},
        {"renameAttr d.input other", "is a static attribute"},
        {"renameAttr d.amount mode", "already has an attribute named 'mode'"},
        {"renameAttr d.amount \"no good\"", "is not a valid attribute name"},
        {"aliasAttr mode d.amount", "already the name of an attribute"},
        {"aliasAttr -rm d.amount", "has no alias to remove"},
        {"connectionInfo d.output", "give one of -sfd"},
        {"connectionInfo -sfd d.nothing", "No object matches name"},
        {"listHistory -lv -1 d", "-levels must be 0 or more"},
        {"help noSuchCommand", "'noSuchCommand' is not a command"},
    };
    for (const Case& c : cases) {
        clearOutput();
        melFails(c.mel);
        EXPECT_NE(output().find(c.error), std::string::npos) << c.mel << "\n" << output();
    }
    EXPECT_EQ(strings("listAttr -ud d").size(), 4u);
}

}  // namespace

}  // namespace kttest
