// ktSetAttr's rules without the host: how the argument list splits into a mode and
// name/value pairs, and which value (through which setter) each pair writes. The command
// only looks the plugs up, reads their default or current value and performs the write.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kt::manip {

/// Shown with displayError when the arguments cannot be split into pairs.
inline constexpr const char* kSetAttrUsage =
    "Usage: ktSetAttr [-r relative] <Node.attr val> pairs\n";

struct SetAttrPair {
    std::string plugName;  // node.attribute, looked up by name
    double value = 0.0;    // the value text as the host's string-to-float reads it
    bool isRotation = false;
};

struct SetAttrRequest {
    bool relative = false;
    std::vector<SetAttrPair> pairs;  // in argument order
};

struct SetAttrParse {
    std::optional<SetAttrRequest> request;  // empty on error
    std::string error;                      // the text for displayError when there is no request
};

/// Splits the arguments into the relative mode (any leading "-r"/"-relative") and the
/// name/value pairs from index 1 in relative mode, 0 otherwise. Fails,
/// with the usage text, for no arguments or an odd count after the flags, and with a named
/// error for a value that reads as infinite or not-a-number; on failure nothing is to be set.
SetAttrParse parseSetAttrArgs(const std::vector<std::string>& args);

/// The text's leading number as the C library reads it into a float, 0 when there is none,
/// widened to double (the host's MString::asFloat).
double valueFromText(const std::string& text);

/// True when the attribute part (the text after the first ".") starts with "rotate".
bool isRotationAttribute(const std::string& plugName);

/// Which plug setter the command calls with SetAttrWrite::value.
enum class SetAttrSetter {
    Double,  // MPlug::setValue(double), internal units
    Angle,   // MPlug::setValue(MAngle(value, MAngle::uiUnit()))
};

struct SetAttrWrite {
    double value;
    SetAttrSetter setter;
};

/// Absolute mode: the pair's value added to the attribute's default, 0 when the default
/// cannot be read. A rotation's value is in the UI angle unit, its default in radians;
/// `radiansPerUiUnit` is MAngle(1, MAngle::uiUnit()).asRadians().
SetAttrWrite absoluteWrite(const SetAttrPair& pair, std::optional<double> defaultValue,
                           double radiansPerUiUnit);

/// Relative mode: the pair's value added to the plug's current value (internal units).
SetAttrWrite relativeWrite(const SetAttrPair& pair, double currentValue, double radiansPerUiUnit);

}  // namespace kt::manip
