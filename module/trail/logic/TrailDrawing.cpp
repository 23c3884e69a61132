// The drawing and picking decisions of the trail, without GL.
#include <trail/logic/TrailDrawing.h>

#include <algorithm>
#include <cmath>

namespace kt::trail {

RequestKind requestKind(int token) {
    const int bits = token & kNonTrailBits;
    if (bits == 0) return RequestKind::Trail;
    return bits == kComponentBit ? RequestKind::Component : RequestKind::Ignored;
}

int trailToken(bool numbers, int drawStyle, bool tangentsAlways) {
    return (numbers ? kNumbersBit : 0) | drawStyle | (tangentsAlways ? kTangentsAlwaysBit : 0);
}

int componentToken(bool tangentsAlways) {
    return tangentsAlways ? (kTangentsAlwaysBit | kComponentBit) : kComponentBit;
}

std::vector<Float3> tickPoints(const std::vector<Float3>& samples, const std::vector<TrailKey>& keys) {
    // Keys sorted by x, so that each sample looks only at the keys in its x window.
    std::vector<Vec3> byX;
    byX.reserve(keys.size());
    for (const TrailKey& k : keys) byX.push_back(k.position);
    std::sort(byX.begin(), byX.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x; });

    const auto onKey = [&](const Float3& s) {
        const Vec3 p = toVec3(s);
        auto it = std::lower_bound(byX.begin(), byX.end(), p.x - kOnKeyTolerance,
                                   [](const Vec3& k, double x) { return k.x < x; });
        for (; it != byX.end() && it->x <= p.x + kOnKeyTolerance; ++it)
            if (std::abs(it->y - p.y) <= kOnKeyTolerance && std::abs(it->z - p.z) <= kOnKeyTolerance)
                return true;
        return false;
    };

    std::vector<Float3> ticks;
    ticks.reserve(samples.size());
    for (const Float3& s : samples)
        if (!onKey(s)) ticks.push_back(s);
    return ticks;
}

float displayedSpeed(float speed, int speedDisplay) {
    // Every product is rounded to single precision: the displayed digits depend on it
    // (a speed of 10 shows as 2.39 m/s, not 2.40).
    float factor = 0.01f * 24.0f;
    switch (speedDisplay) {
        case 16: factor = factor * 3.6f; break;   // km/h
        case 20: factor = factor * 3.28f; break;  // ft/s
        case 24: factor = factor * 2.24f; break;  // miles/h
        default: break;                           // m/s
    }
    const float scaled = speed * factor;
    const float hundredths = scaled * 100.0f;
    return std::trunc(hundredths) / 100.0f;
}

std::vector<std::size_t> handleCandidates(std::size_t keyCount, bool tangentsAlways,
                                          const std::vector<int>& selectedElements) {
    std::vector<std::size_t> keys;
    if (keyCount == 0) return keys;
    if (tangentsAlways) {
        for (std::size_t k = 0; k < keyCount; ++k) keys.push_back(k);
        return keys;
    }
    for (int element : selectedElements)
        if (element >= 0) keys.push_back(static_cast<std::size_t>(element) % keyCount);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

}  // namespace kt::trail
