#include "skin/ktSkinClusterNode.h"

#include "plugin/Reporting.h"
#include "skin/SkinTasks.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MItGeometry.h>
#include <maya/MPointArray.h>
#include <maya/MThreadPool.h>

#include <string>

MObject ktSkinCluster::bindPreMatrix;
MObject ktSkinCluster::geomMatrix;
MObject ktSkinCluster::matrix;
MObject ktSkinCluster::skinWeightList;
MObject ktSkinCluster::skinWeights;
MObject ktSkinCluster::numTasks;
MObject ktSkinCluster::dirty;

namespace {

using namespace kt::skin;

// The failing checks report the source lines users have always seen in these reports.
namespace line {
constexpr int kBuild = 75, kMatrices = 80, kMatrixElement = 85, kReadPoints = 92,
              kWritePoints = 118, kGeomMatrix = 149, kBindArray = 155, kBindElement = 162,
              kBindValue = 168, kWeightLists = 174, kWeightList = 184, kWeightListValue = 186,
              kWeightArray = 188, kWeightElement = 193, kWeightValue = 196;
}

MStatus reported(const MStatus& status, int line) {
    kt::reportApiError("ktSkinClusterNode", line, status);
    return status;
}

Matrix4 toMatrix4(const MMatrix& m) {
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = m(r, c);
    return out;
}

}  // namespace

ktSkinCluster::ktSkinCluster() {
    MThreadPool::init();
}

ktSkinCluster::~ktSkinCluster() {
    MThreadPool::release();
}

void* ktSkinCluster::creator() {
    return new ktSkinCluster;
}

MStatus ktSkinCluster::initialize() {
    MFnMatrixAttribute matrixFn;
    MFnNumericAttribute numeric;
    MFnCompoundAttribute compound;

    bindPreMatrix = matrixFn.create("bindPreMatrix", "pm", MFnMatrixAttribute::kDouble);
    matrixFn.setHidden(true);
    matrixFn.setArray(true);

    geomMatrix = matrixFn.create("geomMatrix", "gm", MFnMatrixAttribute::kDouble);
    matrixFn.setHidden(true);

    matrix = matrixFn.create("matrix", "ma", MFnMatrixAttribute::kDouble);
    matrixFn.setHidden(true);
    matrixFn.setArray(true);

    // skinWeightList[i]      one element per point, in point order
    //   skinWeights[k]       the weight of influence k
    skinWeights = numeric.create("skinWeights", "sw", MFnNumericData::kDouble, 0.0);
    numeric.setArray(true);
    numeric.setUsesArrayDataBuilder(true);
    numeric.setHidden(true);
    skinWeightList = compound.create("skinWeightList", "swl");
    compound.addChild(skinWeights);
    compound.setArray(true);
    compound.setHidden(true);

    numTasks = numeric.create("numTasks", "numTasks", MFnNumericData::kInt, 32);
    numeric.setMin(1);

    dirty = numeric.create("dirty", "dirty", MFnNumericData::kBoolean, 0);

    for (const MObject* a :
         {&bindPreMatrix, &geomMatrix, &matrix, &skinWeightList, &numTasks, &dirty})
        addAttribute(*a);
    for (const MObject* a :
         {&bindPreMatrix, &geomMatrix, &matrix, &skinWeights, &skinWeightList, &dirty})
        attributeAffects(*a, outputGeom);
    return MS::kSuccess;
}

MStatus ktSkinCluster::buildBinding(MDataBlock& block) {
    MStatus status;
    MDataHandle geom = block.inputValue(geomMatrix, &status);
    if (!status) return reported(status, line::kGeomMatrix);
    SkinBindingBuilder builder(toMatrix4(geom.asMatrix()));

    MArrayDataHandle bind = block.inputArrayValue(bindPreMatrix, &status);
    if (!status) return reported(status, line::kBindArray);
    for (unsigned int i = 0, n = bind.elementCount(); i < n; ++i) {
        status = bind.jumpToArrayElement(i);
        if (!status) return reported(status, line::kBindElement);
        MDataHandle element = bind.inputValue(&status);
        if (!status) return reported(status, line::kBindValue);
        builder.addBindPreMatrix(bind.elementIndex(), toMatrix4(element.asMatrix()));
    }

    MArrayDataHandle lists = block.inputArrayValue(skinWeightList, &status);
    if (!status) return reported(status, line::kWeightLists);
    for (unsigned int i = 0, n = lists.elementCount(); i < n; ++i) {
        status = lists.jumpToArrayElement(i);
        if (!status) return reported(status, line::kWeightList);
        MDataHandle list = lists.inputValue(&status);
        if (!status) return reported(status, line::kWeightListValue);
        MArrayDataHandle weights(list.child(skinWeights), &status);
        if (!status) return reported(status, line::kWeightArray);
        builder.beginPoint();
        for (unsigned int j = 0, m = weights.elementCount(); j < m; ++j) {
            status = weights.jumpToArrayElement(j);
            if (!status) return reported(status, line::kWeightElement);
            MDataHandle weight = weights.inputValue(&status);
            if (!status) return reported(status, line::kWeightValue);
            builder.addWeight(weights.elementIndex(), weight.asDouble());
        }
    }

    std::string error;
    std::optional<SkinBinding> binding = builder.build(error);
    if (!binding) {
        MGlobal::displayError(MString("ktSkinCluster ") + name() + ": " + error.c_str() + ".");
        return MS::kFailure;
    }
    m_binding = std::move(binding);
    MDataHandle dirtyHandle = block.outputValue(dirty);
    dirtyHandle.setBool(false);
    dirtyHandle.setClean();
    return MS::kSuccess;
}


MStatus ktSkinCluster::deform(MDataBlock& block, MItGeometry& iter, const MMatrix&, unsigned int) {
    MStatus status;
    const float env = block.inputValue(envelope, &status).asFloat();
    if (!status) return status;
    if (envelopeSkipsDeformation(env)) return MS::kSuccess;

    const bool rebuild = block.inputValue(dirty).asBool();
    if (!m_binding || rebuild) {
        status = buildBinding(block);
        if (!status) return reported(status, line::kBuild);
    }

    // Pulled, not taken as stored: the influences' matrices arrive through connections.
    MArrayDataHandle current = block.inputArrayValue(matrix, &status);
    if (!status) return reported(status, line::kMatrices);
    m_matrices.clear();
    for (unsigned int i = 0, n = current.elementCount(); i < n; ++i) {
        status = current.jumpToArrayElement(i);
        if (!status) return reported(status, line::kMatrixElement);
        m_matrices.push_back({current.elementIndex(), toMatrix4(current.inputValue().asMatrix())});
    }
    m_binding->skinMatrices(m_matrices, m_skinMatrices);

    status = iter.allPositions(m_input, MSpace::kObject);
    if (!status) return reported(status, line::kReadPoints);
    if (m_output.length() != m_input.length()) m_output.setLength(m_input.length());
    const MPointArray& input = m_input;
    MPointArray& output = m_output;

    SkinPass pass;
    pass.envelope = env;
    pass.binding = &*m_binding;
    pass.skinMatrices = m_skinMatrices.data();
    if (input.length() == 0) return MS::kSuccess;
    // MPoint arrays hold x, y, z, w rows, which the kernel reads and writes in place.
    pass.input = {&input[0].x, input.length(), 4};
    pass.output = {&output[0].x, output.length(), 4};

    const int tasks = block.inputValue(numTasks).asInt();
    const std::vector<TaskRange>& ranges = m_plan.ranges(input.length(), tasks);
    runSkinTasks(pass, ranges);

    status = iter.setAllPositions(output, MSpace::kObject);
    if (!status) return reported(status, line::kWritePoints);
    return MS::kSuccess;
}
