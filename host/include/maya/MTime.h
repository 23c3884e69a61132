// A point in time with the unit it reports its value in. Times are held as a count of ticks
// of 1/6000 s, a rate every fixed unit divides, so a frame at any of them is a whole number
// of ticks: equal times compare equal whatever their units (one film frame is 250 ticks, as
// is 250 frames of k6000FPS), and whole-frame steps add up exactly. A NaN from any input or
// arithmetic is stored as time 0, so times stay totally ordered. The user-interface unit
// is a process-wide setting (kFilm by default) that the host's `currentUnit` changes.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <iosfwd>

class OPENMAYA_EXPORT MTime {
  public:
    enum Unit {
        kInvalid,
        kHours,
        kMinutes,
        kSeconds,
        kMilliseconds,
        kGames,      // 15 fps
        kFilm,       // 24 fps
        kPALFrame,   // 25 fps
        kNTSCFrame,  // 30 fps
        kShowScan,   // 48 fps
        kPALField,   // 50 fps
        kNTSCField,  // 60 fps
        k2FPS,
        k3FPS,
        k4FPS,
        k5FPS,
        k6FPS,
        k8FPS,
        k10FPS,
        k12FPS,
        k16FPS,
        k20FPS,
        k40FPS,
        k75FPS,
        k80FPS,
        k100FPS,
        k120FPS,
        k125FPS,
        k150FPS,
        k200FPS,
        k240FPS,
        k250FPS,
        k300FPS,
        k375FPS,
        k400FPS,
        k500FPS,
        k600FPS,
        k750FPS,
        k1200FPS,
        k1500FPS,
        k2000FPS,
        k3000FPS,
        k6000FPS,
        kUserDef,  // no user-defined rate exists in this host: treated as invalid
        kLast
    };

    /// Time zero in the user-interface unit.
    MTime();
    /// value in unit; an invalid unit reads value in the user-interface unit.
    MTime(double value, Unit unit = uiUnit());
    MTime(const MTime&) = default;
    MTime& operator=(const MTime&) = default;

    /// The unit value() is expressed in.
    Unit unit() const { return m_unit; }
    /// The time in unit().
    double value() const;
    /// Sets the time to value in unit().
    MStatus setValue(double value);
    /// Changes the unit keeping the time (the value is converted); kInvalidParameter for an
    /// invalid unit.
    MStatus setUnit(Unit unit);
    /// The time in another unit; 0 for an invalid unit.
    double as(Unit unit) const;
    double asUnits(Unit unit) const { return as(unit); }

    /// Sum and difference of the times, in this time's unit.
    MTime operator+(const MTime& t) const;
    MTime operator-(const MTime& t) const;
    MTime& operator+=(const MTime& t);
    MTime& operator-=(const MTime& t);
    /// A plain number is a value in this time's unit.
    MTime operator+(double value) const;
    MTime operator-(double value) const;
    MTime& operator+=(double value);
    MTime& operator-=(double value);
    MTime operator*(double factor) const;
    MTime operator/(double divisor) const;
    MTime& operator*=(double factor);
    MTime& operator/=(double divisor);

    /// Comparisons of the times themselves, exact, whatever the units.
    bool operator==(const MTime& t) const { return m_ticks == t.m_ticks; }
    bool operator!=(const MTime& t) const { return m_ticks != t.m_ticks; }
    bool operator<(const MTime& t) const { return m_ticks < t.m_ticks; }
    bool operator>(const MTime& t) const { return m_ticks > t.m_ticks; }
    bool operator<=(const MTime& t) const { return m_ticks <= t.m_ticks; }
    bool operator>=(const MTime& t) const { return m_ticks >= t.m_ticks; }

    /// Thread-safe reads and writes of the process-wide user-interface unit.
    static Unit uiUnit();
    /// kInvalidParameter (setting unchanged) for an invalid unit.
    static MStatus setUIUnit(Unit unit);

  private:
    double m_ticks = 0.0;
    Unit m_unit = kFilm;
};

/// "value unit", e.g. "12 film".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MTime& time);
