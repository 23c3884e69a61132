// Combining several weights into one, as ktMultiTrigger does.
#pragma once

#include <vector>

namespace kt {

enum TriggerMode : short { kTriggerLowest = 0, kTriggerAverage = 1, kTriggerMultiply = 2 };

/// The values in element order combined by `mode`: their minimum (ties keep the earlier
/// value), their average or their product; any other mode passes the first value through.
/// No values give 0. Values are combined as they are, without clamping.
double combineTriggerWeights(const std::vector<double>& values, short mode);

}  // namespace kt
