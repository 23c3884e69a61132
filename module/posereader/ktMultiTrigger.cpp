#include "posereader/ktMultiTrigger.h"

#include "posereader/logic/MultiTrigger.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MPlug.h>

#include <vector>

MObject ktMultiTrigger::input;
MObject ktMultiTrigger::envelope;
MObject ktMultiTrigger::triggerMode;
MObject ktMultiTrigger::inputValues;
MObject ktMultiTrigger::outWeight;

void* ktMultiTrigger::creator() { return new ktMultiTrigger; }

MStatus ktMultiTrigger::initialize() {
    MFnNumericAttribute num;
    MFnEnumAttribute en;
    MFnCompoundAttribute comp;

    // input
    //   envelope     float, keyable, soft 0 … 1
    //   triggerMode  lowest | average | multiply
    //   inputValues  double[], uses the array data builder
    envelope = num.create("envelope", "env", MFnNumericData::kFloat, 1.0);
    num.setKeyable(true);
    num.setSoftMin(0.0);
    num.setSoftMax(1.0);

    triggerMode = en.create("triggerMode", "tmod", kt::kTriggerLowest);
    en.addField("lowest", kt::kTriggerLowest);
    en.addField("average", kt::kTriggerAverage);
    en.addField("multiply", kt::kTriggerMultiply);
    en.setKeyable(true);

    inputValues = num.create("inputValues", "ival", MFnNumericData::kDouble, 1.0);
    num.setArray(true);
    num.setUsesArrayDataBuilder(true);

    input = comp.create("input", "inp");
    comp.addChild(envelope);
    comp.addChild(triggerMode);
    comp.addChild(inputValues);

    outWeight = num.create("outWeight", "out", MFnNumericData::kDouble, 0.0);
    num.setWritable(false);

    for (const MObject* attribute : {&input, &outWeight}) {
        MStatus status = addAttribute(*attribute);
        if (!status) {
            status.perror("addAttribute");
            return status;
        }
    }
    MStatus status = attributeAffects(input, outWeight);
    if (!status) {
        status.perror("attributeAffects");
        return status;
    }
    return MS::kSuccess;
}

namespace {

// An element whose handle cannot be read counts as 0: a broken input never fires a trigger.
std::vector<double> gatherValues(MArrayDataHandle values) {
    std::vector<double> out;
    const unsigned int n = values.elementCount();
    out.reserve(n);
    for (unsigned int i = 0; i < n; ++i) {
        MStatus status;
        MDataHandle element = values.inputValue(&status);
        out.push_back(status ? element.asDouble() : 0.0);
        values.next();
    }
    return out;
}

}  // namespace

MStatus ktMultiTrigger::compute(const MPlug& plug, MDataBlock& data) {
    if (plug != outWeight) return MS::kUnknownParameter;

    const float env = data.inputValue(envelope).asFloat();
    const short nodeState = data.inputValue(state).asShort();
    double weight = 0.0;
    if (env != 0.0f && nodeState != 1) {
        const short mode = data.inputValue(triggerMode).asShort();
        weight = kt::combineTriggerWeights(gatherValues(data.inputArrayValue(inputValues)), mode);
    }
    MDataHandle out = data.outputValue(outWeight);
    out.set(weight);
    out.setClean();
    data.setClean(plug);
    return MS::kSuccess;
}
