// Evaluation and dirty propagation as the package behaves them: compounds, dirty
// destinations, broken connections, deep chains, cycles, reused contexts and the hooks a
// node has on its internal values and connections.
#include "TestNodes.h"

#include <kthost/Output.h>

#include <maya/MDGContext.h>
#include <maya/MTime.h>

namespace kttest {

namespace {

/// Records warnings and errors while it lives.
struct CapturedOutput {
    CapturedOutput() {
        previous = kthost::setOutputSink([this](kthost::OutputChannel c, const std::string& text) {
            if (c == kthost::OutputChannel::Warning) warnings.push_back(text);
            if (c == kthost::OutputChannel::Error) errors.push_back(text);
        });
    }
    ~CapturedOutput() { kthost::setOutputSink(previous); }
    kthost::OutputSink previous;
    std::vector<std::string> warnings, errors;
};

}  // namespace

class EvaluationTest : public GraphTest {
protected:
    bool isClean(const std::string& name) {
        kthost::ParsedPlug p = plug(name);
        MDataBlock block(p.node, nullptr);
        return block.isClean(kthost::makePlug(*p.node, p.path));
    }
    /// The children of a compound read as one plug.
    std::vector<double> compound(const std::string& name) {
        kthost::ParsedPlug p = plug(name);
        kthost::Slot* slot = kthost::Graph::instance().evaluate(*p.node, p.path);
        std::vector<double> out;
        if (slot)
            for (const auto& child : slot->children) out.push_back(child->value.asDouble());
        return out;
    }
    bool disconnect(const std::string& a, const std::string& b) {
        kthost::ParsedPlug s = plug(a), d = plug(b);
        return kthost::Graph::instance().disconnect(*s.node, s.path, *d.node, d.path);
    }
    /// `count` incrementers named `prefix`0… with each output feeding the next input.
    void chain(const std::string& prefix, int count) {
        for (int i = 0; i < count; ++i) {
            create("testIncrementer", (prefix + std::to_string(i)).c_str());
            if (i > 0) {
                ASSERT_TRUE(connect(prefix + std::to_string(i - 1) + ".output",
                                    prefix + std::to_string(i) + ".input"));
            }
        }
    }
};

TEST_F(EvaluationTest, ACompoundIsDirtyWithItsChildrenAndEvaluatesThem) {
    create("testCompoundOut", "c");
    EXPECT_EQ(compound("c.outC"), (std::vector<double>{2.0, 3.0}));
    EXPECT_TRUE(isClean("c.outC"));
    set("c.input", 2.0);
    EXPECT_FALSE(isClean("c.outC"));
    EXPECT_EQ(compound("c.outC"), (std::vector<double>{4.0, 6.0}));
    EXPECT_TRUE(isClean("c.outC"));
    // Reading one child leaves the other, and so the compound, dirty.
    set("c.input", 3.0);
    EXPECT_DOUBLE_EQ(get("c.outX"), 6.0);
    EXPECT_FALSE(isClean("c.outC"));
    EXPECT_EQ(compound("c.outC"), (std::vector<double>{6.0, 9.0}));
}

TEST_F(EvaluationTest, AConnectedDestinationIsDirtyUntilPulled) {
    create("testDoubler", "a");
    create("testDoubler", "b");
    ASSERT_TRUE(connect("a.output", "b.input"));
    EXPECT_FALSE(isClean("b.input"));  // a new connection: the value is still to come
    EXPECT_DOUBLE_EQ(get("b.output"), 4.0);
    EXPECT_TRUE(isClean("b.input"));
    set("a.input", 3.0);
    EXPECT_FALSE(isClean("b.input"));
    EXPECT_DOUBLE_EQ(get("b.input"), 6.0);
    EXPECT_TRUE(isClean("b.input"));
}

TEST_F(EvaluationTest, BreakingAConnectionNeverEvaluatesTheSource) {
    create("testDoubler", "a");
    create("testDoubler", "b");
    ASSERT_TRUE(connect("a.output", "b.input"));
    EXPECT_DOUBLE_EQ(get("b.output"), 4.0);
    set("a.input", 5.0);
    const int computes = Doubler::computes;
    ASSERT_TRUE(disconnect("a.output", "b.input"));
    EXPECT_EQ(Doubler::computes, computes);
    EXPECT_DOUBLE_EQ(get("b.input"), 2.0);  // the value a.output holds, never recomputed

    ASSERT_TRUE(connect("a.output", "b.input"));
    set("a.input", 6.0);
    const int before = Doubler::computes;
    kthost::Graph::instance().removeNode(*plug("a.output").node);  // delete
    kthost::Graph::instance().clear();                           // a new scene
    EXPECT_EQ(Doubler::computes, before);
}

TEST_F(EvaluationTest, DeepChainsEvaluateAndPropagateWithoutRecursion) {
    chain("p", 8000);
    EXPECT_DOUBLE_EQ(get("p7999.output"), 8000.0);
    set("p0.input", 10.0);
    EXPECT_FALSE(isClean("p7999.input"));
    EXPECT_DOUBLE_EQ(get("p7999.output"), 8010.0);

    chain("h", 30000);
    set("h0.input", 1.0);
    EXPECT_FALSE(isClean("h29999.output"));
    set("h0.input", 2.0);  // everything downstream is dirty already
    EXPECT_DOUBLE_EQ(get("h29999.output"), 30002.0);
}

TEST_F(EvaluationTest, NestingTooDeepIsAnErrorNotACrash) {
    // A watcher's echo reads its input without an affects naming it, so evaluation can only
    // find the chain by nesting.
    const int count = kthost::Graph::kMaxEvaluationDepth * 2;
    for (int i = 0; i < count; ++i) {
        create("testWatcher", ("w" + std::to_string(i)).c_str());
        if (i > 0) {
            ASSERT_TRUE(connect("w" + std::to_string(i - 1) + ".echo", "w" + std::to_string(i) + ".input"));
        }
    }
    CapturedOutput output;
    get("w" + std::to_string(count - 1) + ".echo");
    ASSERT_EQ(output.errors.size(), 1u);
    EXPECT_NE(output.errors[0].find("is nested more than"), std::string::npos) << output.errors[0];
    // Once the far end is clean, the rest evaluates.
    EXPECT_DOUBLE_EQ(get("w" + std::to_string(count - 1) + ".echo"), 1.0);
}

TEST_F(EvaluationTest, ACycleWarnsAndEvaluatesOn) {
    create("testDoubler", "a");
    create("testDoubler", "b");
    ASSERT_TRUE(connect("a.output", "b.input"));
    ASSERT_TRUE(connect("b.output", "a.input"));
    CapturedOutput output;
    const double b = get("b.output");
    ASSERT_EQ(output.warnings.size(), 1u);
    EXPECT_EQ(output.warnings[0], "Cycle on 'b.output' may not evaluate as expected.");
    // Evaluated on from the value stored where the cycle closes.
    EXPECT_DOUBLE_EQ(b, 2.0 * get("b.input"));
    EXPECT_DOUBLE_EQ(get("b.input"), 2.0 * get("a.input"));
    EXPECT_EQ(output.warnings.size(), 1u);  // clean now: read again without a warning
}

TEST_F(EvaluationTest, AReusedContextDropsItsValuesWhenTheGraphChanges) {
    create("testDoubler", "d");
    MDGContext atFrame(MTime(12.0, MTime::kFilm));
    MPlug out = mplug("d.output");
    double value = 0.0;
    ASSERT_TRUE(out.getValue(value, atFrame));
    EXPECT_DOUBLE_EQ(value, 2.0);
    set("d.input", 4.0);
    ASSERT_TRUE(out.getValue(value, atFrame));
    EXPECT_DOUBLE_EQ(value, 8.0);
}

TEST_F(EvaluationTest, InternalValuesGoThroughTheNode) {
    kthost::Node& node = create("testKeeper", "k");
    auto& keeper = *static_cast<Keeper*>(node.impl());
    set("k.stash", 3.0);
    EXPECT_DOUBLE_EQ(keeper.kept, 3.0);
    keeper.kept = 7.0;  // changed by the node itself
    EXPECT_DOUBLE_EQ(get("k.stash"), 7.0);

    // A compound the node answers for child by child: by child, and whole.
    set("k.spotY", 5.0);
    EXPECT_DOUBLE_EQ(keeper.spotKept[1], 5.0);
    keeper.spotKept[2] = 9.0;
    EXPECT_DOUBLE_EQ(get("k.spotZ"), 9.0);
    kthost::Graph& graph = kthost::Graph::instance();
    kthost::ParsedPlug whole = plug("k.spot");
    kthost::Slot* slot = graph.evaluate(*whole.node, whole.path);
    ASSERT_TRUE(slot && slot->children.size() == 3);
    EXPECT_DOUBLE_EQ(slot->children[2]->value.asDouble(), 9.0);
    std::unique_ptr<kthost::Slot> incoming = slot->clone();
    incoming->children[0]->value.setDouble(4.0);
    ASSERT_TRUE(graph.setSlot(*whole.node, whole.path, *incoming));
    EXPECT_DOUBLE_EQ(keeper.spotKept[0], 4.0);
    EXPECT_DOUBLE_EQ(keeper.spotKept[1], 5.0);
}

TEST_F(EvaluationTest, ANodeMayRefuseAConnection) {
    create("testDoubler", "d");
    create("testKeeper", "k");
    std::string error;
    auto s = plug("d.output"), d = plug("k.sealed");
    EXPECT_FALSE(kthost::Graph::instance().connect(*s.node, s.path, *d.node, d.path, false, &error));
    EXPECT_EQ(error, "'k' refuses the connection");
    EXPECT_TRUE(connect("d.output", "k.stash"));
}

}  // namespace kttest
