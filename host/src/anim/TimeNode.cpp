#include "anim/TimeNode.h"

#include "anim/Timeline.h"
#include "dg/AttributeAccess.h"
#include "dg/BuiltinTypes.h"
#include "dg/Graph.h"

#include <maya/MDGContext.h>
#include <maya/MDataBlock.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPlug.h>

namespace kthost {

MObject TimeNode::outTime;
MObject TimeNode::unwarpedTime;

namespace {

constexpr const char* kTimeTypeName = "time";
constexpr const char* kDefaultName = "time1";

MStatus initialize() {
    MFnUnitAttribute unit;
    TimeNode::outTime = unit.create("outTime", "o", MFnUnitAttribute::kTime, 0.0);
    TimeNode::unwarpedTime = unit.create("unwarpedTime", "unw", MFnUnitAttribute::kTime, 0.0);
    for (const MObject* a : {&TimeNode::outTime, &TimeNode::unwarpedTime}) {
        // No attribute affects them: they follow the clock, so the graph computes them.
        attributeOf(*a)->computed = true;
        MStatus status = MPxNode::addAttribute(*a);
        if (!status) return status;
    }
    return MS::kSuccess;
}

bool isTimeOutput(const Attribute* a) {
    return a == attributeOf(TimeNode::outTime) || a == attributeOf(TimeNode::unwarpedTime);
}

}  // namespace

MStatus TimeNode::compute(const MPlug& plug, MDataBlock& data) {
    if (plug != outTime && plug != unwarpedTime) return MS::kUnknownParameter;
    MDGContext context = data.context();
    MTime now = Timeline::instance().current();
    if (!context.isNormal()) context.getTime(now);
    for (const MObject* a : {&outTime, &unwarpedTime}) {
        data.outputValue(*a).set(now);
        data.setClean(*a);
    }
    return MS::kSuccess;
}

void TimeNode::attributeChanged(Node& node, const PlugPath& path, int message) {
    if (!(message & kMsgAttributeSet) || node.type().apiType != MFn::kTime ||
        !isTimeOutput(path.attribute.get()))
        return;
    const Slot* slot = node.data().find(path);
    if (slot) Timeline::instance().setCurrent(MTime(slot->value.asDouble(), MTime::kSeconds));
}

void registerTimeType() {
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    if (registry.find(kTimeTypeName)) return;
    auto type = std::make_unique<NodeType>();
    type->name = kTimeTypeName;
    type->id = MTypeId(0x414E5400);  // host built-in types: "ANT"
    type->apiType = MFn::kTime;
    type->creator = [] { return new TimeNode; };
    registry.registerType(std::move(type), kDependNodeTypeName, initialize);
}

void createDefaultTimeNode() {
    const NodeType* type = NodeTypeRegistry::instance().find(kTimeTypeName);
    if (type && !Graph::instance().findNode(kDefaultName))
        Graph::instance().createNode(*type, kDefaultName, nullptr);
}

Node* defaultTimeNode() {
    Graph& graph = Graph::instance();
    if (Node* named = graph.findNode(kDefaultName))
        if (named->type().apiType == MFn::kTime) return named;
    for (const NodePtr& n : graph.nodes())
        if (n->type().apiType == MFn::kTime) return n.get();
    return nullptr;
}

void dirtyTimeNodes() {
    Graph& graph = Graph::instance();
    const std::vector<NodePtr> nodes = graph.nodes();
    for (const NodePtr& n : nodes) {
        if (n->type().apiType != MFn::kTime) continue;
        for (const MObject* a : {&TimeNode::outTime, &TimeNode::unwarpedTime}) {
            Attribute& attribute = *attributeOf(*a);
            n->data().top(attribute).dirty = true;
            graph.propagateDirty(*n, PlugPath(sharedAs<Attribute>(*a)));
        }
    }
}

}  // namespace kthost
