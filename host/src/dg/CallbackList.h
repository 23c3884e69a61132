// A list of registered callbacks of one message kind. Ids come from the process-wide
// CallbackRegistry, so MMessage::removeCallback removes them like any other. Callbacks may
// add or remove callbacks while the list fires: a walk goes over a copy and skips entries
// removed meanwhile. Main thread only.
#pragma once

#include <kthost/Callbacks.h>

#include <algorithm>
#include <vector>

namespace kthost {

template <typename Entry>
class CallbackList {
  public:
    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;
    /// Its ids leave the registry with it, so a late removeCallback (a node destroyed at
    /// exit after the list) finds nothing instead of calling into a list that is gone.
    ~CallbackList() {
        for (const Entry& e : m_entries) CallbackRegistry::instance().forget(e.id);
    }

    /// Registers `entry` (its `id` is filled in) and returns the new id.
    MCallbackId add(Entry entry) {
        entry.id = CallbackRegistry::instance().add([this](MCallbackId removed) {
            m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                           [removed](const Entry& e) { return e.id == removed; }),
                            m_entries.end());
        });
        m_entries.push_back(entry);
        return entry.id;
    }

    /// Calls `call(entry)` for every live entry `match` accepts, in registration order.
    template <typename Match, typename Call>
    void fire(Match match, Call call) const {
        const std::vector<Entry> snapshot = m_entries;
        for (const Entry& e : snapshot) {
            if (!CallbackRegistry::instance().contains(e.id) || !match(e)) continue;
            runCallback(e.id, [&] { call(e); });
        }
    }

    bool empty() const { return m_entries.empty(); }

  private:
    std::vector<Entry> m_entries;
};

}  // namespace kthost
