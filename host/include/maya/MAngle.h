// An angle with its unit. The internal unit is radians; the user-interface unit is a
// process-wide setting (degrees by default) that the host's `currentUnit` changes.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <iosfwd>

class OPENMAYA_EXPORT MAngle {
  public:
    enum Unit { kInvalid, kRadians, kDegrees, kAngMinutes, kAngSeconds, kLast };

    /// Zero in the internal unit.
    MAngle() = default;
    /// value in unit; an invalid unit reads value in the internal unit.
    MAngle(double value, Unit unit = kRadians);
    MAngle(const MAngle&) = default;
    MAngle& operator=(const MAngle&) = default;

    /// The unit value() is expressed in.
    Unit unit() const { return m_unit; }
    /// The value in unit(), and setting it (the unit stays).
    double value() const { return m_value; }
    MStatus setValue(double value);
    /// Changes the unit keeping the angle (the value is converted); kInvalidParameter for
    /// an invalid unit.
    MStatus setUnit(Unit unit);
    /// The angle in another unit; 0 with kInvalidParameter for an invalid unit.
    double as(Unit unit, MStatus* status = nullptr) const;
    /// The angle in the user-interface unit.
    double asUnits() const;
    double asRadians() const;
    double asDegrees() const;
    double asAngMinutes() const;
    double asAngSeconds() const;

    /// Thread-safe reads and writes of the process-wide user-interface unit.
    static Unit uiUnit();
    /// kInvalidParameter (setting unchanged) for an invalid unit.
    static MStatus setUIUnit(Unit unit);
    /// Always kRadians.
    static Unit internalUnit();
    static double internalToUI(double internalValue);
    static double uiToInternal(double uiValue);

  private:
    double m_value = 0.0;
    Unit m_unit = kRadians;
};

/// "value unit", e.g. "90 deg".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MAngle& angle);
