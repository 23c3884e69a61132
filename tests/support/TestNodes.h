// Small node types for testing the graph without the module: a doubler (out = 2 × in,
// counting its computes), an incrementer (out = in + 1), a summer over a sparse array, a
// watcher of dirty plugs, a compound output computed child by child, and a node that keeps an
// internal value and rules on its connections.
#pragma once

#include "dg/BuiltinTypes.h"
#include "dg/Graph.h"
#include "dg/NodeType.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPxNode.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kttest {

// out = Rule::apply(in), counting its computes: the doubler and the incrementer differ only
// in their rule and default input.
template <typename Rule>
struct UnaryNode : MPxNode {
    static inline MObject in, out;
    static inline int computes = 0;
    static MStatus initialize() {
        MFnNumericAttribute n;
        in = n.create("input", "in", MFnNumericData::kDouble, Rule::kDefaultInput);
        out = n.create("output", "out", MFnNumericData::kDouble, 0.0);
        n.setWritable(false);
        addAttribute(in);
        addAttribute(out);
        return attributeAffects(in, out);
    }
    MStatus compute(const MPlug& plug, MDataBlock& data) override {
        if (plug != out) return MS::kUnknownParameter;
        ++computes;
        data.outputValue(out).set(Rule::apply(data.inputValue(in).asDouble()));
        data.setClean(plug);
        return MS::kSuccess;
    }
};

struct Twice {
    static constexpr double kDefaultInput = 1.0;
    static double apply(double v) { return 2.0 * v; }
};
struct PlusOne {
    static constexpr double kDefaultInput = 0.0;
    static double apply(double v) { return v + 1.0; }
};
using Doubler = UnaryNode<Twice>;
using Incrementer = UnaryNode<PlusOne>;

struct Summer : MPxNode {
    static MObject values, total;
    static MStatus initialize() {
        MFnNumericAttribute n;
        values = n.create("values", "v", MFnNumericData::kDouble, 0.0);
        n.setArray(true);
        total = n.create("total", "t", MFnNumericData::kDouble, 0.0);
        addAttribute(values);
        addAttribute(total);
        return attributeAffects(values, total);
    }
    MStatus compute(const MPlug& plug, MDataBlock& data) override {
        if (plug != total) return MS::kUnknownParameter;
        MArrayDataHandle h = data.inputArrayValue(values);
        double sum = 0;
        for (unsigned int i = 0; i < h.elementCount(); ++i, h.next()) sum += h.inputValue().asDouble();
        data.outputValue(total).set(sum);
        data.setClean(plug);
        return MS::kSuccess;
    }
};

// Hears every plug being dirtied and, for `input`, also dirties `echo`, which no attribute
// affect of `input` reaches: echo = input, computed only when asked for.
struct Watcher : MPxNode {
    static MObject in, trigger, echo;
    static std::vector<std::string> heard;
    static MStatus initialize() {
        MFnNumericAttribute n;
        in = n.create("input", "in", MFnNumericData::kDouble, 1.0);
        trigger = n.create("trigger", "tr", MFnNumericData::kDouble, 0.0);
        echo = n.create("echo", "ec", MFnNumericData::kDouble, 0.0);
        n.setWritable(false);
        addAttribute(in);
        addAttribute(trigger);
        addAttribute(echo);
        return attributeAffects(trigger, echo);
    }
    MStatus setDependentsDirty(const MPlug& plug, MPlugArray& more) override {
        heard.push_back(plug.partialName().asChar());
        if (plug == in) more.append(MPlug(thisMObject(), echo));
        return MS::kSuccess;
    }
    MStatus compute(const MPlug& plug, MDataBlock& data) override {
        if (plug != echo) return MS::kUnknownParameter;
        data.outputValue(echo).set(data.inputValue(in).asDouble());
        data.setClean(plug);
        return MS::kSuccess;
    }
};

// outC = {outX = 2 × in, outY = 3 × in}; the affects name the children and compute answers
// only for a child, as many nodes do.
struct CompoundOut : MPxNode {
    static MObject in, outC, outX, outY;
    static MStatus initialize() {
        MFnNumericAttribute n;
        in = n.create("input", "in", MFnNumericData::kDouble, 1.0);
        outX = n.create("outX", "ox", MFnNumericData::kDouble, 0.0);
        outY = n.create("outY", "oy", MFnNumericData::kDouble, 0.0);
        MFnCompoundAttribute c;
        outC = c.create("outC", "oc");
        c.addChild(outX);
        c.addChild(outY);
        c.setWritable(false);
        addAttribute(in);
        addAttribute(outC);
        attributeAffects(in, outX);
        return attributeAffects(in, outY);
    }
    MStatus compute(const MPlug& plug, MDataBlock& data) override {
        const double factor = plug == outX ? 2.0 : plug == outY ? 3.0 : 0.0;
        if (factor == 0.0) return MS::kUnknownParameter;
        data.outputValue(plug).set(factor * data.inputValue(in).asDouble());
        data.setClean(plug);
        return MS::kSuccess;
    }
};

// `stash` is internal: the node keeps it in `kept`; so is the compound `spot`, which the
// node answers for child by child only (`spotKept`); `sealed` refuses every connection.
struct Keeper : MPxNode {
    static MObject stash, sealed, spot, spotX, spotY, spotZ;
    double kept = 0.0;
    double spotKept[3] = {0, 0, 0};
    static MStatus initialize() {
        MFnNumericAttribute n;
        stash = n.create("stash", "st", MFnNumericData::kDouble, 0.0);
        n.setInternal(true);
        sealed = n.create("sealed", "se", MFnNumericData::kDouble, 0.0);
        spotX = n.create("spotX", "spx", MFnNumericData::kDouble, 0.0);
        spotY = n.create("spotY", "spy", MFnNumericData::kDouble, 0.0);
        spotZ = n.create("spotZ", "spz", MFnNumericData::kDouble, 0.0);
        spot = n.create("spot", "sp", spotX, spotY, spotZ);
        n.setInternal(true);
        addAttribute(stash);
        addAttribute(spot);
        return addAttribute(sealed);
    }
    int spotAxis(const MPlug& plug) const {
        return plug == spotX ? 0 : plug == spotY ? 1 : plug == spotZ ? 2 : -1;
    }
    bool setInternalValueInContext(const MPlug& plug, const MDataHandle& handle, MDGContext&) override {
        auto& h = const_cast<MDataHandle&>(handle);
        if (const int axis = spotAxis(plug); axis >= 0) return spotKept[axis] = h.asDouble(), true;
        if (plug != stash) return false;
        kept = h.asDouble();
        return true;
    }
    bool getInternalValueInContext(const MPlug& plug, MDataHandle& handle, MDGContext&) override {
        if (const int axis = spotAxis(plug); axis >= 0) return handle.set(spotKept[axis]), true;
        if (plug != stash) return false;
        handle.set(kept);
        return true;
    }
    MStatus legalConnection(const MPlug& plug, const MPlug&, bool, bool& isLegal) const override {
        if (plug != sealed) return MS::kUnknownParameter;
        isLegal = false;
        return MS::kSuccess;
    }
};

inline void registerTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    kthost::registerDependNodeType();
    auto add = [](const char* name, unsigned id, kthost::NodeCreator creator, MStatus (*init)()) {
        auto t = std::make_unique<kthost::NodeType>();
        t->name = name;
        t->id = MTypeId(id);
        t->apiType = MFn::kPluginDependNode;
        t->creator = std::move(creator);
        ASSERT_TRUE(kthost::NodeTypeRegistry::instance().registerType(std::move(t), "dependNode", init));
    };
    add("testDoubler", 0x7F001, [] { return new Doubler; }, Doubler::initialize);
    add("testSummer", 0x7F002, [] { return new Summer; }, Summer::initialize);
    add("testWatcher", 0x7F003, [] { return new Watcher; }, Watcher::initialize);
    add("testIncrementer", 0x7F004, [] { return new Incrementer; }, Incrementer::initialize);
    add("testCompoundOut", 0x7F005, [] { return new CompoundOut; }, CompoundOut::initialize);
    add("testKeeper", 0x7F006, [] { return new Keeper; }, Keeper::initialize);
}

/// A fresh graph per test with the test types registered.
class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestTypes();
        kthost::Graph::instance().clear();
        Doubler::computes = 0;
        Watcher::heard.clear();
    }
    void TearDown() override { kthost::Graph::instance().clear(); }

    kthost::Node& create(const char* type, const char* name = "") {
        const auto* t = kthost::NodeTypeRegistry::instance().find(type);
        MStatus status;
        auto node = kthost::Graph::instance().createNode(*t, name, &status);
        EXPECT_TRUE(status);
        return *node;
    }
    /// "node.attr…" as a parsed plug; fails the test when it does not resolve.
    kthost::ParsedPlug plug(const std::string& name) {
        std::string error;
        kthost::ParsedPlug p = kthost::parsePlug(name, error);
        EXPECT_TRUE(p.node) << error;
        return p;
    }
    MPlug mplug(const std::string& name) {
        kthost::ParsedPlug p = plug(name);
        return kthost::makePlug(*p.node, p.path);
    }
    bool connect(const std::string& a, const std::string& b) {
        kthost::ParsedPlug s = plug(a), d = plug(b);
        return kthost::Graph::instance().connect(*s.node, s.path, *d.node, d.path, false, nullptr);
    }
    double get(const std::string& name) { return mplug(name).asDouble(); }
    void set(const std::string& name, double v) { ASSERT_TRUE(mplug(name).setValue(v)); }
};

}  // namespace kttest
