#include <anim/curve/Infinity.h>

#include <cmath>

namespace kthost::anim {

bool isCycling(InfinityType type) {
    return type == InfinityType::Cycle || type == InfinityType::CycleRelative ||
           type == InfinityType::Oscillate;
}

CycleMapping mapIntoRange(InfinityType type, double input, KeyPoint first, KeyPoint last) {
    const double period = last.input - first.input;
    const double offset = input - first.input;
    // fmod is exact, so the place within the pass stays accurate far from the keys.
    double local = std::fmod(offset, period);
    if (local < 0.0) local += period;
    if (local >= period) local = 0.0;  // the addition above rounded up to a whole period
    const double passes = std::round((offset - local) / period);

    if (type == InfinityType::Oscillate && std::fmod(passes, 2.0) != 0.0) {
        return {last.input - local, 0.0, -1.0};
    }
    const double valueOffset =
        type == InfinityType::CycleRelative ? passes * (last.value - first.value) : 0.0;
    return {first.input + local, valueOffset, 1.0};
}

}  // namespace kthost::anim
