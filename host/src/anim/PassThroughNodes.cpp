#include "anim/PassThroughNodes.h"

#include "dg/BuiltinTypes.h"
#include "dg/NodeType.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MTime.h>

namespace kthost {

namespace {

struct BlendWeighted : MPxNode {
    static MObject input, weight, output;

    static MStatus initialize() {
        MFnNumericAttribute n;
        input = n.create("input", "i", MFnNumericData::kDouble, 0.0);
        n.setArray(true);
        n.setKeyable(true);
        weight = n.create("weight", "w", MFnNumericData::kFloat, 1.0);
        n.setArray(true);
        n.setKeyable(true);
        output = n.create("output", "o", MFnNumericData::kDouble, 0.0);
        n.setWritable(false);
        n.setStorable(false);
        for (const MObject* a : {&input, &weight, &output}) {
            MStatus status = addAttribute(*a);
            if (!status) return status;
        }
        attributeAffects(input, output);
        return attributeAffects(weight, output);
    }

    MStatus compute(const MPlug& plug, MDataBlock& data) override {
        if (plug != output) return MS::kUnknownParameter;
        MArrayDataHandle inputs = data.inputArrayValue(input);
        MArrayDataHandle weights = data.inputArrayValue(weight);
        double sum = 0.0;
        for (unsigned int i = 0; i < inputs.elementCount(); ++i, inputs.next()) {
            const unsigned int index = inputs.elementIndex();
            // A missing weight counts fully, as a new weight element would.
            const double w = weights.jumpToElement(index) ? weights.inputValue().asFloat() : 1.0;
            sum += inputs.inputValue().asDouble() * w;
        }
        data.outputValue(output).set(sum);
        data.setClean(plug);
        return MS::kSuccess;
    }
};

// output = input × conversionFactor. An end of time counts in the package's internal ticks
// (6000 a second), so the factor is the one the package stores (1/250 from time to film).
template <bool TimeIn, bool TimeOut>
struct Conversion : MPxNode {
    static inline MObject input, factor, output;
    static constexpr double kTicksPerSecond = 6000.0;

    static MObject end(const char* name, const char* brief, bool time) {
        if (time) return MFnUnitAttribute().create(name, brief, MFnUnitAttribute::kTime, 0.0);
        return MFnNumericAttribute().create(name, brief, MFnNumericData::kDouble, 0.0);
    }

    static MStatus initialize() {
        input = end("input", "i", TimeIn);
        factor = MFnNumericAttribute().create("conversionFactor", "cf", MFnNumericData::kDouble, 1.0);
        output = end("output", "o", TimeOut);
        MFnAttribute out(output);
        out.setWritable(false);
        out.setStorable(false);
        for (const MObject* a : {&input, &factor, &output}) {
            MStatus status = addAttribute(*a);
            if (!status) return status;
        }
        attributeAffects(input, output);
        return attributeAffects(factor, output);
    }

    MStatus compute(const MPlug& plug, MDataBlock& data) override {
        if (plug != output) return MS::kUnknownParameter;
        const MDataHandle in = data.inputValue(input);
        const double value = (TimeIn ? in.asTime().as(MTime::kSeconds) * kTicksPerSecond : in.asDouble()) *
                             data.inputValue(factor).asDouble();
        MDataHandle out = data.outputValue(output);
        if (TimeOut)
            out.set(MTime(value / kTicksPerSecond, MTime::kSeconds));
        else
            out.set(value);
        data.setClean(plug);
        return MS::kSuccess;
    }
};

using UnitConversion = Conversion<false, false>;
using TimeToUnitConversion = Conversion<true, false>;
using UnitToTimeConversion = Conversion<false, true>;

MObject BlendWeighted::input, BlendWeighted::weight, BlendWeighted::output;

void add(const char* name, unsigned int id, MFn::Type apiType, NodeCreator creator,
         NodeInitializer initializer, bool needsConnections = false) {
    if (NodeTypeRegistry::instance().find(name)) return;
    auto type = std::make_unique<NodeType>();
    type->name = name;
    type->id = MTypeId(id);
    type->apiType = apiType;
    type->needsConnections = needsConnections;
    type->creator = std::move(creator);
    NodeTypeRegistry::instance().registerType(std::move(type), kDependNodeTypeName, initializer);
}

}  // namespace

void registerPassThroughTypes() {
    add(
        "blendWeighted", 0x414E4201, MFn::kBlendWeighted, [] { return new BlendWeighted; },
        BlendWeighted::initialize);
    add(
        "unitConversion", 0x414E4202, MFn::kUnitConversion, [] { return new UnitConversion; },
        UnitConversion::initialize, true);
    add(
        "timeToUnitConversion", 0x414E4203, MFn::kTimeToUnitConversion,
        [] { return new TimeToUnitConversion; }, TimeToUnitConversion::initialize, true);
    add(
        "unitToTimeConversion", 0x414E4204, MFn::kUnitToTimeConversion,
        [] { return new UnitToTimeConversion; }, UnitToTimeConversion::initialize, true);
}

bool passesAnimationOn(const Node& node) {
    switch (node.type().apiType) {
        case MFn::kBlendWeighted:
        case MFn::kUnitConversion:
        case MFn::kAnimBlend:
            return true;
        default:
            return false;
    }
}

}  // namespace kthost
