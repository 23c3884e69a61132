#include "posereader/ktPoseReader.h"

#include "posereader/logic/PoseReaderDrawing.h"
#include "posereader/logic/PoseReaderWeight.h"

#include "plugin/AttributeBuilders.h"

#include <maya/MDGContext.h>
#include <maya/MDataBlock.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>

#include <GL/gl.h>

using namespace kt::posereader;

MObject ktPoseReader::poseData;
MObject ktPoseReader::worldMatrixLiveIn;
MObject ktPoseReader::worldMatrixPoseIn;
MObject ktPoseReader::msgAnimCurve;
MObject ktPoseReader::animCurveOutput;
MObject ktPoseReader::readAxis;
MObject ktPoseReader::interpMode;
MObject ktPoseReader::allowRotate;
MObject ktPoseReader::minAngle;
MObject ktPoseReader::maxAngle;
MObject ktPoseReader::allowTwist;
MObject ktPoseReader::minTwist;
MObject ktPoseReader::maxTwist;
MObject ktPoseReader::allowTranslate;
MObject ktPoseReader::minTranslate;
MObject ktPoseReader::maxTranslate;
MObject ktPoseReader::drawData;
MObject ktPoseReader::drawDetail;
MObject ktPoseReader::drawCone;
MObject ktPoseReader::drawText;
MObject ktPoseReader::drawReverse;
MObject ktPoseReader::drawHighlight;
MObject ktPoseReader::outWeight;

void* ktPoseReader::creator() { return new ktPoseReader; }

namespace {

// A keyable double with hard limits (no upper limit when max < min).
MObject limitedDouble(const char* longName, const char* shortName, double value, double min,
                      double max) {
    MFnNumericAttribute fn;
    MObject attr = fn.create(longName, shortName, MFnNumericData::kDouble, value);
    fn.setKeyable(true);
    fn.setMin(min);
    if (max >= min) fn.setMax(max);
    return attr;
}

DrawStatus drawStatusOf(M3dView::DisplayStatus status) {
    switch (status) {
        case M3dView::kActive: return DrawStatus::Active;
        case M3dView::kTemplate: return DrawStatus::Template;
        case M3dView::kActiveTemplate: return DrawStatus::ActiveTemplate;
        case M3dView::kLead: return DrawStatus::Lead;
        case M3dView::kActiveAffected: return DrawStatus::ActiveAffected;
        default: return DrawStatus::Other;
    }
}

MColor mayaColor(const Rgba& c) {
    return MColor(c.r, c.g, c.b, c.a);
}

}  // namespace

MStatus ktPoseReader::initialize() {
    MFnMatrixAttribute matrixFn;
    MFnMessageAttribute messageFn;
    MFnNumericAttribute numFn;

    // poseData: the matrices, the curve and the measurement settings.
    worldMatrixLiveIn = matrixFn.create("worldMatrixLiveIn", "wml", MFnMatrixAttribute::kDouble);
    worldMatrixPoseIn = matrixFn.create("worldMatrixPoseIn", "wmp", MFnMatrixAttribute::kDouble);
    msgAnimCurve = messageFn.create("msgAnimCurve", "msgac");
    animCurveOutput = numFn.create("animCurveOutput", "acout", MFnNumericData::kDouble, 1.0);
    readAxis = kt::enumAttribute("readAxis", "axi", 1, {"X-Axis", "Y-Axis", "Z-Axis"}, true);
    interpMode = kt::enumAttribute("interpMode", "imod", 1, {"Linear", "SmoothStep", "Gaussian", "AnimCurve"}, true);
    allowRotate = limitedDouble("allowRotate", "aro", 0.0, 0.0, 1.0);
    minAngle = limitedDouble("minAngle", "min", 0.0, 0.0, 180.0);
    maxAngle = limitedDouble("maxAngle", "max", 180.0, 0.0, 180.0);
    allowTwist = limitedDouble("allowTwist", "atw", 1.0, 0.0, 1.0);
    minTwist = limitedDouble("minTwist", "mtw", 0.0, 0.0, 180.0);
    maxTwist = limitedDouble("maxTwist", "xtw", 180.0, 0.0, 180.0);
    allowTranslate = limitedDouble("allowTranslate", "atr", 1.0, 0.0, 1.0);
    minTranslate = limitedDouble("minTranslate", "mtr", 0.0, 0.0, -1.0);
    maxTranslate = limitedDouble("maxTranslate", "xtr", 1.0, 0.0, -1.0);
    poseData = kt::compoundAttribute("poseData", "data",
                        {&worldMatrixLiveIn, &worldMatrixPoseIn, &msgAnimCurve, &animCurveOutput,
                         &readAxis, &interpMode, &allowRotate, &minAngle, &maxAngle, &allowTwist,
                         &minTwist, &maxTwist, &allowTranslate, &minTranslate, &maxTranslate});

    // drawData: created in this order, added to the compound in the table's order.
    drawDetail = numFn.create("drawDetail", "det", MFnNumericData::kInt, 14);
    numFn.setKeyable(true);
    numFn.setMin(0);
    numFn.setMax(48);
    drawCone = kt::enumAttribute("drawCone", "con", 2, {"off", "on", "selected"}, true);
    drawText = kt::enumAttribute("drawText", "txt", 2, {"off", "on", "selected"}, true);
    drawHighlight = numFn.create("drawHighlight", "dhi", MFnNumericData::kFloat, 1.0);
    numFn.setKeyable(true);
    numFn.setMin(0.0);
    numFn.setMax(1.0);
    drawReverse = numFn.create("drawReverse", "drv", MFnNumericData::kBoolean, 0);
    numFn.setKeyable(true);
    drawData = kt::compoundAttribute("drawData", "ddat", {&drawDetail, &drawCone, &drawText, &drawReverse, &drawHighlight});

    outWeight = numFn.create("outWeight", "out", MFnNumericData::kDouble, 0.0);
    numFn.setWritable(false);

    for (const MObject* attribute : {&poseData, &drawData, &outWeight}) {
        MStatus status = addAttribute(*attribute);
        if (!status) {
            status.perror("addAttribute");
            return status;
        }
    }
    MStatus status = attributeAffects(poseData, outWeight);
    if (!status) {
        status.perror("attributeAffects");
        return status;
    }
    return MS::kSuccess;
}

bool ktPoseReader::isBounded() const { return false; }

// The shaping curve: the first node connected into msgAnimCurve, usable when it is an
// animCurveUU. The lookup sets the curve's input (a write into the scene during compute) and
// reads the value back through animCurveOutput.
CurveLookup ktPoseReader::curveLookup(MDataBlock& data, bool& usable) {
    MPlug message(thisMObject(), msgAnimCurve);
    MPlugArray sources;
    message.connectedTo(sources, true, false);
    MObject curveNode = sources.length() > 0 ? sources[0].node() : MObject::kNullObj;
    MStatus status;
    MFnAnimCurve curve(curveNode, &status);
    usable = status && curve.animCurveType() == MFnAnimCurve::kAnimCurveUU;
    if (!usable) return CurveLookup();
    return [curveNode, &data](double input) {
        MFnDependencyNode(curveNode).findPlug("input").setValue(input);
        return data.inputValue(animCurveOutput).asDouble();
    };
}

MStatus ktPoseReader::compute(const MPlug& plug, MDataBlock& data) {
    if (plug != outWeight) return MS::kUnknownParameter;
    if (keepsLastWeight(data.inputValue(state).asShort())) return MS::kSuccess;

    PoseReaderSettings settings;
    settings.readAxis = static_cast<ReadAxis>(data.inputValue(readAxis).asShort());
    settings.interpMode = static_cast<InterpMode>(data.inputValue(interpMode).asShort());
    settings.allowRotate = data.inputValue(allowRotate).asDouble();
    settings.angle = {data.inputValue(minAngle).asDouble(), data.inputValue(maxAngle).asDouble()};
    settings.allowTwist = data.inputValue(allowTwist).asDouble();
    settings.twist = {data.inputValue(minTwist).asDouble(), data.inputValue(maxTwist).asDouble()};
    settings.allowTranslate = data.inputValue(allowTranslate).asDouble();
    settings.translate = {data.inputValue(minTranslate).asDouble(), data.inputValue(maxTranslate).asDouble()};
    const Matrix4 live = kt::rowMajor(data.inputValue(worldMatrixLiveIn).asMatrix());
    const Matrix4 pose = kt::rowMajor(data.inputValue(worldMatrixPoseIn).asMatrix());

    bool usable = false;
    const CurveLookup curve =
        settings.interpMode == InterpMode::AnimCurve ? curveLookup(data, usable) : CurveLookup();
    const PoseWeight result = poseReaderWeight(live, pose, settings, curve);
    if (result.curveMissing) MGlobal::displayWarning(curveMissingWarning(name().asChar()).c_str());

    MDataHandle out = data.outputValue(outWeight);
    out.set(result.weight);
    out.setClean();
    data.setClean(plug);
    return MS::kSuccess;
}

// Reads the drawing plugs, builds the segment list and sends it as one GL_LINES block.
void ktPoseReader::draw(M3dView& view, const MDagPath&, M3dView::DisplayStyle,
                        M3dView::DisplayStatus status) {
    const MObject self = thisMObject();
    MDGContext& context = MDGContext::fsNormal;
    auto readDouble = [&](const MObject& attr) {
        double value = 0.0;
        MPlug(self, attr).getValue(value, context);
        return value;
    };
    auto readInt = [&](const MObject& attr) {
        int value = 0;
        MPlug(self, attr).getValue(value, context);
        return value;
    };

    DrawSettings s;
    s.detail = readInt(drawDetail);
    s.cone = readInt(drawCone);
    s.text = readInt(drawText);
    MPlug(self, drawReverse).getValue(s.reverse, context);
    MPlug(self, drawHighlight).getValue(s.highlight, context);
    s.weight = readDouble(outWeight);
    s.readAxis = readInt(readAxis);
    s.allowTwist = readDouble(allowTwist);
    s.allowRotate = readDouble(allowRotate);
    s.angle = {readDouble(minAngle), readDouble(maxAngle)};
    s.allowTranslate = readDouble(allowTranslate);
    s.translate = {readDouble(minTranslate), readDouble(maxTranslate)};

    MString parentName;
    if (labelShown(s, drawStatusOf(status))) {
        const MObject parent = MFnDagNode(self).parent(0);
        if (!parent.isNull()) parentName = MFnDependencyNode(parent).name();
    }
    const DrawList list = poseReaderDrawing(s, drawStatusOf(status), parentName.asChar());
    if (!list.drawn) return;

    view.beginGL();
    glPushAttrib(GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glBegin(GL_LINES);
    view.setDrawColor(mayaColor(list.statusColor));
    Rgba current = list.statusColor;
    for (const Segment& segment : list.segments) {
        if (!(segment.color == current)) {
            current = segment.color;
            view.setDrawColor(mayaColor(current));
        }
        glVertex3d(segment.from.x, segment.from.y, segment.from.z);
        glVertex3d(segment.to.x, segment.to.y, segment.to.z);
    }
    glEnd();
    if (list.label) {
        const Label& label = *list.label;
        view.setDrawColor(mayaColor(label.color));
        view.drawText(MString(label.text.c_str()),
                      MPoint(label.position.x, label.position.y, label.position.z), M3dView::kLeft);
    }
    glPopAttrib();
    view.endGL();
}
