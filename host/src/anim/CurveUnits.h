// How a curve's inputs, values and tangents look in user-interface units: inputs in frames
// of the UI time unit (or plain numbers), values in the UI unit of the curve's output.
#pragma once

#include "anim/CurveNode.h"

#include <maya/MTime.h>

namespace kthost {

/// Multipliers from internal to user-interface units for one curve.
struct CurveUnits {
    double input = 1.0;  ///< UI input units per internal input unit (frames per second)
    double value = 1.0;  ///< UI value units per internal value unit
    bool timeInput = false;

    /// The multipliers of a curve type under the current UI units.
    static CurveUnits of(const CurveKind& kind);
    /// Key inputs to and from UI units; times go through MTime, so whole frames stay whole.
    double inputToUi(double input) const;
    double inputFromUi(double uiInput) const;
};

/// An internal key input of a time-input curve as a time in the UI unit.
MTime timeOfInput(double seconds);
/// A time's internal key input (seconds). Inline: curve sampling converts every sample.
inline double inputOfTime(const MTime& time) {
    return time.as(MTime::kSeconds);
}

}  // namespace kthost
