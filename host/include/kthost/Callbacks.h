// The one registry of callback ids behind every message class: ids are unique across
// classes, and removing one calls the remover its class registered. Main thread only.
#pragma once

#include <maya/MTypes.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kthost {

class CallbackRegistry {
public:
    static CallbackRegistry& instance();
    /// A new id; `remover` drops the callback from its class's list. `owner` is the node
    /// the callback watches (null for global ones).
    MCallbackId add(std::function<void(MCallbackId)> remover, const void* owner = nullptr);
    bool remove(MCallbackId id);
    /// Drops the id without calling its remover (its list is going away).
    void forget(MCallbackId id);
    bool contains(MCallbackId id) const;
    std::vector<MCallbackId> idsOwnedBy(const void* owner) const;
    size_t size() const { return m_entries.size(); }

    /// Set while a callback runs, for MMessage::currentCallbackId.
    MCallbackId current = 0;

    /// Test hook (hostFault -callback): the next registration through the API function
    /// `registration` ("MUiMessage::add3dViewPostRenderMsgCallback", …) fails with id 0;
    /// given n times, the next n do.
    void failNext(const std::string& registration) { m_faults.insert(registration); }
    /// True (and one fault is used up) when the registration is to fail.
    bool takeFault(const std::string& registration) {
        const auto it = m_faults.find(registration);
        if (it == m_faults.end()) return false;
        m_faults.erase(it);
        return true;
    }
    void clearFaults() { m_faults.clear(); }

private:
    struct Entry {
        MCallbackId id;
        std::function<void(MCallbackId)> remover;
        const void* owner;
    };
    std::vector<Entry> m_entries;
    MCallbackId m_next = 1;
    std::multiset<std::string> m_faults;
};

/// Runs a registered callback with `current` set to its id.
template <typename F>
void runCallback(MCallbackId id, F&& call) {
    CallbackRegistry& r = CallbackRegistry::instance();
    const MCallbackId previous = r.current;
    r.current = id;
    call();
    r.current = previous;
}

}  // namespace kthost
