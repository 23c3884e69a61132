// A distance with its unit. The internal unit is centimetres; the user-interface unit is a
// process-wide setting (centimetres by default) that the host's `currentUnit` changes.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <iosfwd>

class OPENMAYA_EXPORT MDistance {
  public:
    enum Unit {
        kInvalid,
        kInches,
        kFeet,
        kYards,
        kMiles,
        kMillimeters,
        kCentimeters,
        kKilometers,
        kMeters,
        kLast
    };

    /// Zero in the internal unit.
    MDistance() = default;
    /// value in unit; an invalid unit reads value in the internal unit.
    MDistance(double value, Unit unit = kCentimeters);
    MDistance(const MDistance&) = default;
    MDistance& operator=(const MDistance&) = default;

    /// The unit value() is expressed in.
    Unit unit() const { return m_unit; }
    /// The value in unit(), and setting it (the unit stays).
    double value() const { return m_value; }
    MStatus setValue(double value);
    /// Changes the unit keeping the distance (the value is converted); kInvalidParameter
    /// for an invalid unit.
    MStatus setUnit(Unit unit);
    /// The distance in another unit; 0 with kInvalidParameter for an invalid unit.
    double as(Unit unit, MStatus* status = nullptr) const;
    /// The distance in the user-interface unit.
    double asUnits() const;
    double asInches() const;
    double asFeet() const;
    double asYards() const;
    double asMiles() const;
    double asMillimeters() const;
    double asCentimeters() const;
    double asKilometers() const;
    double asMeters() const;

    /// Thread-safe reads and writes of the process-wide user-interface unit.
    static Unit uiUnit();
    /// kInvalidParameter (setting unchanged) for an invalid unit.
    static MStatus setUIUnit(Unit unit);
    /// Always kCentimeters.
    static Unit internalUnit();
    static double internalToUI(double internalValue);
    static double uiToInternal(double uiValue);

  private:
    double m_value = 0.0;
    Unit m_unit = kCentimeters;
};

/// "value unit", e.g. "2.54 cm".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MDistance& distance);
