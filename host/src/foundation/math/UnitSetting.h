// The process-wide user-interface units of MAngle, MDistance and MTime. They are set on the
// main thread but may be read from pool threads, hence atomics.
#pragma once

#include <atomic>

namespace kthost::math {

template <typename Unit>
class UnitSetting {
  public:
    explicit constexpr UnitSetting(Unit initial) : m_unit(initial) {}
    Unit get() const { return m_unit.load(std::memory_order_relaxed); }
    void set(Unit unit) { m_unit.store(unit, std::memory_order_relaxed); }

  private:
    std::atomic<Unit> m_unit;
};

}  // namespace kthost::math
