#include "posereader/logic/MultiTrigger.h"

#include <cstddef>

namespace kt {

double combineTriggerWeights(const std::vector<double>& values, short mode) {
    double r = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        if (i == 0) {
            r = v;
            continue;
        }
        switch (mode) {
            case kTriggerLowest:
                if (r > v) r = v;
                break;
            case kTriggerAverage: r += v; break;
            case kTriggerMultiply: r *= v; break;
            default: break;
        }
    }
    if (mode == kTriggerAverage && !values.empty()) r /= static_cast<double>(values.size());
    return r;
}

}  // namespace kt
