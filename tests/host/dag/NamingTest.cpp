// Node names as the package keeps them: DAG nodes unique among their siblings only, names
// written as the shortest unique path, the root namespace, numbered default names.
#include "DagTesting.h"

namespace kttest {

using Names = std::vector<std::string>;

class NamingTest : public DagTest {
  protected:
    void SetUp() override {
        DagTest::SetUp();
        mel("createNode transform -n a; createNode transform -n c;"
            "createNode transform -n b -p a; createNode transform -n b -p c;");
    }
};

TEST_F(NamingTest, SiblingsOnlyNeedUniqueNames) {
    const struct Case {
        const char* query;
        Names expected;
    } cases[] = {
        {"ls \"*b\"", {"a|b", "c|b"}}, {"ls -l \"*b\"", {"|a|b", "|c|b"}},
        {"listRelatives c", {"b"}},    {"listRelatives -f c", {"|c|b"}},
        {"ls \":a\"", {"a"}},          {"ls \"|:c|:b\"", {"c|b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(strings(c.query), c.expected) << c.query;
    mel("setAttr c|b.tx 3; setAttr |a|b.ty 2; setAttr :a.tz 1;");
    EXPECT_EQ(num("getAttr c|b.tx"), 3);
    EXPECT_EQ(num("getAttr a|b.tx"), 0);
    EXPECT_EQ(num("getAttr a|b.ty"), 2);
    EXPECT_EQ(num("getAttr :a.tz"), 1);
    EXPECT_EQ(str("connectAttr a|b.tx c|b.ty"), "Connected a|b.translateX to c|b.translateY.");
    EXPECT_EQ(strings("listConnections -p true c|b.ty"), Names{"a|b.translateX"});
}

TEST_F(NamingTest, AnAmbiguousNameIsAnError) {
    const struct Case {
        const char* command;
        const char* error;
    } cases[] = {
        {"setAttr b.tx 1", "More than one object matches name: b"},
        {"rename b d", "More than one object matches name: b"},
        {"setAttr -l true c|b.tx; setAttr c|b.tx 1", "The attribute 'c|b.translateX' is locked"},
    };
    for (const Case& c : cases) melFailsWith(c.command, c.error);
    EXPECT_EQ(num("getAttr a|b.tx"), 0);
}

TEST_F(NamingTest, NamesShortenWhenTheyBecomeUnique) {
    mel("createNode transform -n b;");  // no top-level b yet
    EXPECT_EQ(strings("ls \"*b\""), (Names{"a|b", "c|b", "|b"}));
    mel("rename a|b d;");
    EXPECT_EQ(strings("ls \"*b\""), (Names{"c|b", "|b"}));
    mel("delete |b;");
    EXPECT_EQ(strings("ls \"*b\""), (Names{"b"}));
    mel("undo; undo;");
    EXPECT_EQ(strings("ls \"*b\""), (Names{"a|b", "c|b", "|b"}));
}

TEST_F(NamingTest, MovingUnderASiblingOfTheSameNameRenames) {
    mel("createNode transform -n b; parent |b a;");
    EXPECT_EQ(strings("listRelatives a"), (Names{"b", "b1"}));
    mel("undo;");
    EXPECT_EQ(strings("listRelatives a"), (Names{"b"}));
    EXPECT_EQ(strings("ls -l \"*b\""), (Names{"|a|b", "|c|b", "|b"}));
    mel("group -n g a|b c|b;");
    EXPECT_EQ(strings("listRelatives g"), (Names{"b", "b1"}));
}

TEST_F(NamingTest, NumberedNamesAreUniqueEverywhereAndReuseTheLowestFree) {
    EXPECT_EQ(str("createNode transform -p a"), "transform1");
    EXPECT_EQ(str("createNode transform -p c"), "transform2");
    EXPECT_EQ(str("createNode transform"), "transform3");
    mel("delete a|transform1;");
    EXPECT_EQ(str("createNode transform"), "transform1");
    EXPECT_EQ(str("createNode transform"), "transform4");
    EXPECT_EQ(str("createNode transform -n n12"), "n12");
    EXPECT_EQ(str("createNode transform -n n12"), "n13");
    EXPECT_EQ(str("createNode transform -n \"n#\""), "n1");
    EXPECT_EQ(str("createNode transform -n \"ns:x\""), "ns:x");
    EXPECT_EQ(num("getAttr :ns:x.tx"), 0);
    EXPECT_EQ(num("objExists ns:x"), 1);
}

}  // namespace kttest
