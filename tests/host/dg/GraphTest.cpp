#include "TestNodes.h"

#include "dg/Messages.h"

#include <maya/MDGMessage.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MNodeMessage.h>

namespace kttest {

TEST_F(GraphTest, NamesNodesAsThePackageDoes) {
    EXPECT_EQ(create("testDoubler").name(), "testDoubler1");
    EXPECT_EQ(create("testDoubler").name(), "testDoubler2");
    EXPECT_EQ(create("testDoubler", "foo").name(), "foo");
    EXPECT_EQ(create("testDoubler", "foo").name(), "foo1");
    EXPECT_EQ(create("testDoubler", "bar7").name(), "bar7");
    EXPECT_EQ(create("testDoubler", "bar7").name(), "bar8");
    EXPECT_EQ(create("testDoubler", "baz#").name(), "baz1");
}

TEST_F(GraphTest, RejectsInvalidNames) {
    const auto* t = kthost::NodeTypeRegistry::instance().find("testDoubler");
    for (const char* bad : {"1abc", "a b", "a.b", "a[0]"}) {
        MStatus status;
        EXPECT_FALSE(kthost::Graph::instance().createNode(*t, bad, &status)) << bad;
        EXPECT_EQ(status, MS::kInvalidParameter) << bad;
    }
}

TEST_F(GraphTest, ComputesOnlyWhenDirty) {
    create("testDoubler", "d");
    EXPECT_DOUBLE_EQ(get("d.output"), 2.0);
    EXPECT_DOUBLE_EQ(get("d.output"), 2.0);
    EXPECT_EQ(Doubler::computes, 1);
    set("d.input", 4.0);
    EXPECT_DOUBLE_EQ(get("d.out"), 8.0);
    EXPECT_EQ(Doubler::computes, 2);
}

TEST_F(GraphTest, PullsThroughConnectionsAndPropagatesDirt) {
    create("testDoubler", "a");
    create("testDoubler", "b");
    ASSERT_TRUE(connect("a.output", "b.input"));
    EXPECT_DOUBLE_EQ(get("b.output"), 4.0);
    set("a.input", 3.0);
    EXPECT_DOUBLE_EQ(get("b.output"), 12.0);
    // A connected destination cannot be set from outside.
    EXPECT_FALSE(mplug("b.input").setValue(1.0));
}

TEST_F(GraphTest, ConnectionsIntoSparseArrayElements) {
    create("testDoubler", "a");
    create("testDoubler", "b");
    create("testSummer", "s");
    ASSERT_TRUE(connect("a.output", "s.values[0]"));
    ASSERT_TRUE(connect("b.output", "s.values[9]"));
    set("s.values[5]", 0.5);
    EXPECT_DOUBLE_EQ(get("s.total"), 4.5);
    EXPECT_EQ(mplug("s.values").numElements(), 3u);
    set("b.input", 10.0);
    EXPECT_DOUBLE_EQ(get("s.total"), 22.5);
}

TEST_F(GraphTest, ANodeHearsEachPlugDirtiedAndMayDirtyMore) {
    create("testDoubler", "d");
    create("testWatcher", "w");
    EXPECT_DOUBLE_EQ(get("w.echo"), 1.0);
    set("w.input", 3.0);  // dirties echo only through the node's own answer
    EXPECT_DOUBLE_EQ(get("w.echo"), 3.0);
    ASSERT_TRUE(connect("d.output", "w.input"));
    EXPECT_DOUBLE_EQ(get("w.echo"), 2.0);  // clean again: the next change is heard
    Watcher::heard.clear();
    set("d.input", 5.0);  // reaches the watcher through the connection
    set("d.input", 6.0);  // stops at plugs still dirty from the last change: not heard again
    EXPECT_EQ(Watcher::heard, (std::vector<std::string>{"in", "ec"}));
    EXPECT_DOUBLE_EQ(get("w.echo"), 12.0);
}

TEST_F(GraphTest, BreakingAConnectionKeepsTheLastValueAndDirties) {
    create("testDoubler", "a");
    create("testDoubler", "b");
    ASSERT_TRUE(connect("a.output", "b.input"));
    set("a.input", 5.0);
    EXPECT_DOUBLE_EQ(get("b.output"), 20.0);
    auto s = plug("a.output"), d = plug("b.input");
    ASSERT_TRUE(kthost::Graph::instance().disconnect(*s.node, s.path, *d.node, d.path));
    EXPECT_DOUBLE_EQ(get("b.input"), 10.0);
    set("b.input", 1.0);
    EXPECT_DOUBLE_EQ(get("b.output"), 2.0);
}

TEST_F(GraphTest, RefusesBadConnections) {
    create("testDoubler", "a");
    create("testSummer", "s");
    std::string error;
    auto& g = kthost::Graph::instance();
    auto a = plug("a.output"), in = plug("a.input"), arr = plug("s.values");
    EXPECT_FALSE(g.connect(*a.node, a.path, *arr.node, arr.path, false, &error));  // scalar -> array
    EXPECT_FALSE(g.connect(*in.node, in.path, *in.node, in.path, false, &error));  // itself
    ASSERT_TRUE(connect("a.output", "s.values[0]"));
    EXPECT_FALSE(connect("a.output", "s.values[0]"));  // already connected
    create("testDoubler", "b");
    EXPECT_FALSE(connect("b.output", "s.values[0]"));  // taken without -force
}

TEST_F(GraphTest, ContextEvaluationLeavesTheNormalContextAlone) {
    create("testDoubler", "d");
    EXPECT_DOUBLE_EQ(get("d.output"), 2.0);
    const int before = Doubler::computes;
    kthost::EvalContext context(1.0);
    auto p = plug("d.output");
    kthost::Slot* slot = kthost::Graph::instance().evaluate(*p.node, p.path, &context);
    ASSERT_NE(slot, nullptr);
    EXPECT_DOUBLE_EQ(slot->value.asDouble(), 2.0);
    EXPECT_EQ(Doubler::computes, before + 1);  // computed fresh in the context
    EXPECT_DOUBLE_EQ(get("d.output"), 2.0);
    EXPECT_EQ(Doubler::computes, before + 1);  // the normal context stayed clean
}

namespace {
std::vector<std::string> g_events;
void onAdded(MObject& node, void*) { g_events.push_back("added " + MFnDependencyNode(node).name().str()); }
void onChanged(MNodeMessage::AttributeMessage msg, MPlug& plug, MPlug&, void*) {
    g_events.push_back(std::to_string(msg) + " " + plug.name().str());
}
}  // namespace

TEST_F(GraphTest, MessagesFireAfterTheChange) {
    kthost::installGraphMessages();
    g_events.clear();
    MCallbackId added = MDGMessage::addNodeAddedCallback(onAdded);
    kthost::Node& d = create("testDoubler", "d");
    MObject obj = d.asMObject();
    MCallbackId changed = MNodeMessage::addAttributeChangedCallback(obj, onChanged);
    set("d.input", 2.0);
    create("testDoubler", "e");
    ASSERT_TRUE(connect("e.output", "d.input"));
    EXPECT_TRUE(MMessage::removeCallback(added));
    EXPECT_TRUE(MMessage::removeCallback(changed));
    EXPECT_FALSE(MMessage::removeCallback(changed));
    create("testDoubler", "f");
    const std::vector<std::string> expected = {
        "added d", "8 d.input", "added e",
        std::to_string(MNodeMessage::kConnectionMade | MNodeMessage::kIncomingDirection) + " d.input"};
    EXPECT_EQ(g_events, expected);
}

}  // namespace kttest

namespace kttest {

TEST_F(GraphTest, DeletingANodeConnectedToItselfBreaksTheConnectionOnce) {
    create("testSummer", "s");
    ASSERT_TRUE(connect("s.total", "s.values[0]"));
    kthost::Graph::Removal removal = kthost::Graph::instance().removeNode(*plug("s.total").node);
    EXPECT_EQ(removal.connections.size(), 1u);
    kthost::Graph::instance().restoreNode(removal);
    EXPECT_EQ(removal.node->incoming.size(), 1u);
}

}  // namespace kttest
