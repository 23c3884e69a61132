#include <maya/MDistance.h>

#include "foundation/math/UnitSetting.h"

#include <ostream>

namespace {

kthost::math::UnitSetting<MDistance::Unit> g_uiUnit(MDistance::kCentimeters);

bool isValid(MDistance::Unit unit) {
    return unit > MDistance::kInvalid && unit < MDistance::kLast;
}

// Micrometres in one unit. Every unit is a whole number of them (the inch is exactly
// 25.4 mm), so conversions between units round once, not twice.
double micrometersPer(MDistance::Unit unit) {
    switch (unit) {
        case MDistance::kInches:
            return 25400.0;
        case MDistance::kFeet:
            return 304800.0;
        case MDistance::kYards:
            return 914400.0;
        case MDistance::kMiles:
            return 1609344000.0;
        case MDistance::kMillimeters:
            return 1000.0;
        case MDistance::kKilometers:
            return 1.0e9;
        case MDistance::kMeters:
            return 1.0e6;
        default:
            return 10000.0;  // centimetres
    }
}

double convert(double value, MDistance::Unit from, MDistance::Unit to) {
    return from == to ? value : value * micrometersPer(from) / micrometersPer(to);
}

const char* unitName(MDistance::Unit unit) {
    switch (unit) {
        case MDistance::kInches:
            return "in";
        case MDistance::kFeet:
            return "ft";
        case MDistance::kYards:
            return "yd";
        case MDistance::kMiles:
            return "mi";
        case MDistance::kMillimeters:
            return "mm";
        case MDistance::kCentimeters:
            return "cm";
        case MDistance::kKilometers:
            return "km";
        case MDistance::kMeters:
            return "m";
        default:
            return "invalid";
    }
}

}  // namespace

MDistance::MDistance(double value, Unit unit)
    : m_value(value), m_unit(isValid(unit) ? unit : kCentimeters) {}

MStatus MDistance::setValue(double value) {
    m_value = value;
    return MS::kSuccess;
}

MStatus MDistance::setUnit(Unit unit) {
    if (!isValid(unit)) return MS::kInvalidParameter;
    m_value = convert(m_value, m_unit, unit);
    m_unit = unit;
    return MS::kSuccess;
}

double MDistance::as(Unit unit, MStatus* status) const {
    const bool valid = isValid(unit);
    if (status) *status = valid ? MS::kSuccess : MS::kInvalidParameter;
    return valid ? convert(m_value, m_unit, unit) : 0.0;
}

double MDistance::asUnits() const {
    return as(uiUnit());
}
double MDistance::asInches() const {
    return as(kInches);
}
double MDistance::asFeet() const {
    return as(kFeet);
}
double MDistance::asYards() const {
    return as(kYards);
}
double MDistance::asMiles() const {
    return as(kMiles);
}
double MDistance::asMillimeters() const {
    return as(kMillimeters);
}
double MDistance::asCentimeters() const {
    return as(kCentimeters);
}
double MDistance::asKilometers() const {
    return as(kKilometers);
}
double MDistance::asMeters() const {
    return as(kMeters);
}

MDistance::Unit MDistance::uiUnit() {
    return g_uiUnit.get();
}

MStatus MDistance::setUIUnit(Unit unit) {
    if (!isValid(unit)) return MS::kInvalidParameter;
    g_uiUnit.set(unit);
    return MS::kSuccess;
}

MDistance::Unit MDistance::internalUnit() {
    return kCentimeters;
}

double MDistance::internalToUI(double internalValue) {
    return convert(internalValue, kCentimeters, uiUnit());
}

double MDistance::uiToInternal(double uiValue) {
    return convert(uiValue, uiUnit(), kCentimeters);
}

std::ostream& operator<<(std::ostream& os, const MDistance& distance) {
    return os << distance.value() << " " << unitName(distance.unit());
}
