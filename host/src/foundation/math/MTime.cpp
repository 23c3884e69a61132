/*
 * Stores a time as a tick count, at 6000 ticks a second, plus the unit in which it is read and
 * written. Arithmetic and conversions work on ticks, so times in different units combine directly.
 * Results of setValue() and the arithmetic operators pass through snapped(), which absorbs
 * rounding error. A process-wide UI unit serves as the default for new times.
 */
#include <maya/MTime.h>

#include "foundation/math/UnitSetting.h"

#include <cmath>
#include <limits>
#include <ostream>

namespace {

kthost::math::UnitSetting<MTime::Unit> g_uiUnit(MTime::kFilm);

struct UnitInfo {
    double ticks;  // per unit, at 6000 ticks a second
    const char* name;
};

// Indexed by MTime::Unit from kHours to k6000FPS.
constexpr UnitInfo kUnits[] = {
    {21600000.0, "hour"}, {360000.0, "min"}, {6000.0, "sec"},  {6.0, "millisec"}, {400.0, "game"},
    {250.0, "film"},      {240.0, "pal"},    {200.0, "ntsc"},  {125.0, "show"},   {120.0, "palf"},
    {100.0, "ntscf"},     {3000.0, "2fps"},  {2000.0, "3fps"}, {1500.0, "4fps"},  {1200.0, "5fps"},
    {1000.0, "6fps"},     {750.0, "8fps"},   {600.0, "10fps"}, {500.0, "12fps"},  {375.0, "16fps"},
    {300.0, "20fps"},     {150.0, "40fps"},  {80.0, "75fps"},  {75.0, "80fps"},   {60.0, "100fps"},
    {50.0, "120fps"},     {48.0, "125fps"},  {40.0, "150fps"}, {30.0, "200fps"},  {25.0, "240fps"},
    {24.0, "250fps"},     {20.0, "300fps"},  {16.0, "375fps"}, {15.0, "400fps"},  {12.0, "500fps"},
    {10.0, "600fps"},     {8.0, "750fps"},   {5.0, "1200fps"}, {4.0, "1500fps"},  {3.0, "2000fps"},
    {2.0, "3000fps"},     {1.0, "6000fps"},
};
// Checks only the number of entries; their order must still follow the enum.
static_assert(sizeof(kUnits) / sizeof(kUnits[0]) == MTime::k6000FPS - MTime::kHours + 1,
              "one entry per fixed unit");

bool isValid(MTime::Unit unit) {
    return unit >= MTime::kHours && unit <= MTime::k6000FPS;
}

// Requires a unit that passed isValid(), because the index is not checked.
const UnitInfo& info(MTime::Unit unit) {
    return kUnits[unit - MTime::kHours];
}

MTime::Unit validOrUI(MTime::Unit unit) {
    return isValid(unit) ? unit : MTime::uiUnit();
}

// Values like 0.009 s reach the tick count with a rounding error of an ulp or two;
// snapping those to the whole tick keeps equal times equal. Genuine fractions of a tick are
// many orders of magnitude further from an integer and are kept. NaN becomes 0 so times stay
// totally ordered (they key ordered maps).
double snapped(double ticks) {
    if (std::isnan(ticks)) return 0.0;
    const double whole = std::round(ticks);
    // The slack grows with the value as double spacing does, but never falls below that for one
    // tick. 0.009 s is 54 ticks, with a slack of about 1.9e-13.
    const double slack =
        16.0 * std::numeric_limits<double>::epsilon() * std::fmax(1.0, std::fabs(ticks));
    return std::fabs(ticks - whole) <= slack ? whole : ticks;
}

}  // namespace

MTime::MTime() : m_unit(uiUnit()) {}

// An invalid unit falls back to the UI unit. m_unit must be set before setValue(), which uses it
// to turn the value into ticks.
MTime::MTime(double value, Unit unit) : m_unit(validOrUI(unit)) {
    setValue(value);
}

double MTime::value() const {
    return as(m_unit);
}

MStatus MTime::setValue(double value) {
    m_ticks = snapped(value * info(m_unit).ticks);
    return MS::kSuccess;
}

// Changes only how the time is expressed: 24 in kFilm is 6000 ticks, and after switching to
// kSeconds value() returns 1.
MStatus MTime::setUnit(Unit unit) {
    if (!isValid(unit)) return MS::kInvalidParameter;
    m_unit = unit;
    return MS::kSuccess;
}

// An invalid unit returns 0.0, which looks the same as a time of zero.
double MTime::as(Unit unit) const {
    return isValid(unit) ? m_ticks / info(unit).ticks : 0.0;
}

MTime MTime::operator+(const MTime& t) const {
    MTime result = *this;
    return result += t;
}

MTime MTime::operator-(const MTime& t) const {
    MTime result = *this;
    return result -= t;
}

// The sum keeps the unit of the left operand.
MTime& MTime::operator+=(const MTime& t) {
    m_ticks = snapped(m_ticks + t.m_ticks);
    return *this;
}

MTime& MTime::operator-=(const MTime& t) {
    m_ticks = snapped(m_ticks - t.m_ticks);
    return *this;
}

// A plain number is counted in this time's own unit, not in the UI unit.
MTime MTime::operator+(double value) const {
    return *this + MTime(value, m_unit);
}
MTime MTime::operator-(double value) const {
    return *this - MTime(value, m_unit);
}
MTime& MTime::operator+=(double value) {
    return *this += MTime(value, m_unit);
}
MTime& MTime::operator-=(double value) {
    return *this -= MTime(value, m_unit);
}

MTime MTime::operator*(double factor) const {
    MTime result = *this;
    return result *= factor;
}

MTime MTime::operator/(double divisor) const {
    MTime result = *this;
    return result /= divisor;
}

MTime& MTime::operator*=(double factor) {
    m_ticks = snapped(m_ticks * factor);
    return *this;
}

// Dividing a non-zero time by zero leaves infinite ticks, while zero over zero is NaN and snaps to
// 0.
MTime& MTime::operator/=(double divisor) {
    m_ticks = snapped(m_ticks / divisor);
    return *this;
}

MTime::Unit MTime::uiUnit() {
    return g_uiUnit.get();
}

// Times that already exist keep the unit they were created with.
MStatus MTime::setUIUnit(Unit unit) {
    if (!isValid(unit)) return MS::kInvalidParameter;
    g_uiUnit.set(unit);
    return MS::kSuccess;
}

std::ostream& operator<<(std::ostream& os, const MTime& time) {
    return os << time.value() << " " << info(time.unit()).name;
}
