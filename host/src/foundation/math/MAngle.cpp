#include <maya/MAngle.h>

#include "foundation/math/UnitSetting.h"

#include <ostream>

namespace {

constexpr double kPi = 3.14159265358979323846;

kthost::math::UnitSetting<MAngle::Unit> g_uiUnit(MAngle::kDegrees);

bool isValid(MAngle::Unit unit) {
    return unit > MAngle::kInvalid && unit < MAngle::kLast;
}

// Arcseconds in one unit, so conversions among degrees, minutes and seconds are exact.
double arcsecondsPer(MAngle::Unit unit) {
    switch (unit) {
        case MAngle::kDegrees:
            return 3600.0;
        case MAngle::kAngMinutes:
            return 60.0;
        case MAngle::kAngSeconds:
            return 1.0;
        default:
            return 648000.0 / kPi;  // radians
    }
}

double convert(double value, MAngle::Unit from, MAngle::Unit to) {
    return from == to ? value : value * arcsecondsPer(from) / arcsecondsPer(to);
}

const char* unitName(MAngle::Unit unit) {
    switch (unit) {
        case MAngle::kRadians:
            return "rad";
        case MAngle::kDegrees:
            return "deg";
        case MAngle::kAngMinutes:
            return "min";
        case MAngle::kAngSeconds:
            return "sec";
        default:
            return "invalid";
    }
}

}  // namespace

MAngle::MAngle(double value, Unit unit) : m_value(value), m_unit(isValid(unit) ? unit : kRadians) {}

MStatus MAngle::setValue(double value) {
    m_value = value;
    return MS::kSuccess;
}

MStatus MAngle::setUnit(Unit unit) {
    if (!isValid(unit)) return MS::kInvalidParameter;
    m_value = convert(m_value, m_unit, unit);
    m_unit = unit;
    return MS::kSuccess;
}

double MAngle::as(Unit unit, MStatus* status) const {
    const bool valid = isValid(unit);
    if (status) *status = valid ? MS::kSuccess : MS::kInvalidParameter;
    return valid ? convert(m_value, m_unit, unit) : 0.0;
}

double MAngle::asUnits() const {
    return as(uiUnit());
}
double MAngle::asRadians() const {
    return as(kRadians);
}
double MAngle::asDegrees() const {
    return as(kDegrees);
}
double MAngle::asAngMinutes() const {
    return as(kAngMinutes);
}
double MAngle::asAngSeconds() const {
    return as(kAngSeconds);
}

MAngle::Unit MAngle::uiUnit() {
    return g_uiUnit.get();
}

MStatus MAngle::setUIUnit(Unit unit) {
    if (!isValid(unit)) return MS::kInvalidParameter;
    g_uiUnit.set(unit);
    return MS::kSuccess;
}

MAngle::Unit MAngle::internalUnit() {
    return kRadians;
}

double MAngle::internalToUI(double internalValue) {
    return convert(internalValue, kRadians, uiUnit());
}

double MAngle::uiToInternal(double uiValue) {
    return convert(uiValue, uiUnit(), kRadians);
}

std::ostream& operator<<(std::ostream& os, const MAngle& angle) {
    return os << angle.value() << " " << unitName(angle.unit());
}
