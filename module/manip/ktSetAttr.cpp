/*
 * Turns the argument list into attribute writes. doIt parses all the arguments before it writes
 * anything, then hands each pair to applyPair, which finds the plug by name, has the new value
 * worked out from the attribute's current or default value, and writes it as an angle or a plain
 * number.
 */
#include "manip/ktSetAttr.h"

#include "manip/logic/SetAttrArgs.h"

#include <maya/MAngle.h>
#include <maya/MArgList.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The plug a name selects, or a null plug (reads and writes on it then simply fail).
MPlug plugNamed(const std::string& name) {
    MSelectionList list;
    list.add(MString(name.c_str()), false);
    MPlug plug;
    // When a name selects several plugs, only the first is used.
    if (list.length() > 0) list.getPlug(0, plug);
    return plug;
}

std::optional<double> numericDefault(const MPlug& plug) {
    MStatus status;
    MFnNumericAttribute numeric(plug.attribute(), &status);
    double value = 0.0;
    // An empty result lets absoluteWrite tell an unreadable default from a default of 0.
    if (!status || !numeric.getDefault(value)) return std::nullopt;
    return value;
}

void applyPair(const kt::manip::SetAttrPair& pair, bool relative, double radiansPerUiUnit) {
    MPlug plug = plugNamed(pair.plugName);
    kt::manip::SetAttrWrite write;
    if (relative) {
        double current = 0.0;
        plug.getValue(current, MDGContext::fsNormal);
        write = kt::manip::relativeWrite(pair, current, radiansPerUiUnit);
    } else {
        write = kt::manip::absoluteWrite(pair, numericDefault(plug), radiansPerUiUnit);
    }
    MFnAttribute attribute(plug.attribute());
    // An attribute that takes no numeric data is skipped quietly; later pairs are still applied
    // and the command succeeds.
    if (!attribute.accepts(MFnData::kNumeric)) return;
    // An angle value is in the UI unit: with degrees, 90 reaches the plug as about 1.5708 radians.
    if (write.setter == kt::manip::SetAttrSetter::Angle)
        plug.setValue(MAngle(write.value, MAngle::uiUnit()));
    else
        plug.setValue(write.value);
}

}  // namespace

void* ktSetAttr::creator() { return new ktSetAttr; }

MStatus ktSetAttr::doIt(const MArgList& args) {
    std::vector<std::string> texts;
    for (unsigned int i = 0; i < args.length(); ++i) texts.push_back(args.asString(i).asChar());
    const kt::manip::SetAttrParse parse = kt::manip::parseSetAttrArgs(texts);
    if (!parse.request) {
        displayError(parse.error.c_str());
        return MS::kFailure;
    }
    // With degrees as the UI unit this is about 0.01745.
    const double radiansPerUiUnit = MAngle(1.0, MAngle::uiUnit()).asRadians();
    // Pairs run in order, so with -r a repeated attribute starts from the value the earlier pair
    // left.
    for (const auto& pair : parse.request->pairs)
        applyPair(pair, parse.request->relative, radiansPerUiUnit);
    return MS::kSuccess;
}
