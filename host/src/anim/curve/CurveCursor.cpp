#include <anim/curve/CurveCursor.h>

#include <algorithm>

namespace kthost::anim {

bool CurveCursor::moveTo(const Curve& curve, double input) {
    const std::vector<Key>& keys = curve.keys();
    if (keys.size() < 2 || !(input >= keys.front().input && input <= keys.back().input))
        return false;
    // Forward steps land in the next segment far more often than anywhere else.
    if (m_valid && m_index + 2 < keys.size() && input >= m_end) {
        keep(curve, m_index + 1);
        if (covers(input)) return true;
    }
    const auto after = std::upper_bound(keys.begin(), keys.end(), input,
                                        [](double x, const Key& key) { return x < key.input; });
    const std::size_t firstAfter = static_cast<std::size_t>(after - keys.begin());
    keep(curve, std::min(firstAfter == 0 ? 0 : firstAfter - 1, keys.size() - 2));
    return true;
}

void CurveCursor::keep(const Curve& curve, std::size_t index) {
    const std::vector<Key>& keys = curve.keys();
    m_index = index;
    m_start = keys[index].input;
    m_end = keys[index + 1].input;
    m_last = index + 2 == keys.size();
    m_segment = makeSegment(keys[index], keys[index + 1], curve.isWeighted());
    m_valid = true;
}

}  // namespace kthost::anim
