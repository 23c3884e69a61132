/*
 * Splits ktSetAttr's argument text into a request and works out the number and setter for each
 * write, without touching the host. Parsing finishes the whole request before returning it, so one
 * bad value discards the earlier pairs too. The two write functions then take one parsed pair
 * each, with the plug value and unit factor that the caller has read.
 */
#include <manip/logic/SetAttrArgs.h>

#include <cmath>
#include <cstdlib>

namespace kt::manip {
namespace {

bool isRelativeFlag(const std::string& arg) {
    return arg == "-r" || arg == "-relative";
}

SetAttrParse failure(std::string error) {
    return {std::nullopt, std::move(error)};
}

std::string nonFiniteError(const std::string& plugName, const std::string& valueText) {
    return "ktSetAttr: the value \"" + valueText + "\" for " + plugName +
           " is not a finite number; nothing was set.";
}

}  // namespace

SetAttrParse parseSetAttrArgs(const std::vector<std::string>& args) {
    if (args.empty()) return failure(kSetAttrUsage);

    SetAttrRequest request;
    for (std::size_t i = 0; i < args.size() && isRelativeFlag(args[i]); ++i) request.relative = true;
    // However many flags lead, the pairs start right after the first one; later flags are
    // read as names and values (and resolve to nothing).
    const std::size_t first = request.relative ? 1 : 0;
    // A leading flag implies at least one argument, so the unsigned subtraction cannot wrap. A
    // lone "-r" leaves zero arguments, which passes as a request without pairs.
    if ((args.size() - first) % 2 != 0) return failure(kSetAttrUsage);

    request.pairs.reserve((args.size() - first) / 2);
    for (std::size_t i = first; i < args.size(); i += 2) {
        const std::string& name = args[i];
        const double value = valueFromText(args[i + 1]);
        // An infinite or NaN value would spread through every matrix downstream of the plug.
        if (!std::isfinite(value)) return failure(nonFiniteError(name, args[i + 1]));
        request.pairs.push_back({name, value, isRotationAttribute(name)});
    }
    return {std::move(request), {}};
}

double valueFromText(const std::string& text) {
    // Reading stops at the first character that cannot belong to a number: "1.5abc" gives 1.5.
    // "1e39" exceeds the float range and becomes infinite, which the parser then rejects.
    return static_cast<double>(std::strtof(text.c_str(), nullptr));
}

bool isRotationAttribute(const std::string& plugName) {
    const std::size_t dot = plugName.find('.');
    if (dot == std::string::npos) return false;
    return plugName.compare(dot + 1, 6, "rotate") == 0;
}

SetAttrWrite absoluteWrite(const SetAttrPair& pair, std::optional<double> defaultValue,
                           double radiansPerUiUnit) {
    const double base = defaultValue.value_or(0.0);
    // The default is brought into the UI unit before adding: in degrees, a value of 10 and a
    // default of 1.5708 radians give about 100.
    if (pair.isRotation) return {pair.value + base / radiansPerUiUnit, SetAttrSetter::Angle};
    return {pair.value + base, SetAttrSetter::Double};
}

SetAttrWrite relativeWrite(const SetAttrPair& pair, double currentValue, double radiansPerUiUnit) {
    // Here the increment is converted instead, because the current value is already internal: 90
    // degrees adds about 1.5708.
    const double increment = pair.isRotation ? pair.value * radiansPerUiUnit : pair.value;
    return {increment + currentValue, SetAttrSetter::Double};
}

}  // namespace kt::manip
