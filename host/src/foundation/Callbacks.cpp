#include <kthost/Callbacks.h>
#include <maya/MMessage.h>

#include <algorithm>

namespace kthost {

CallbackRegistry& CallbackRegistry::instance() {
    // Never destroyed: nodes destroyed at exit remove their callbacks through it.
    static CallbackRegistry* registry = new CallbackRegistry;
    return *registry;
}

void CallbackRegistry::forget(MCallbackId id) {
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [id](const Entry& e) { return e.id == id; }),
                    m_entries.end());
}

MCallbackId CallbackRegistry::add(std::function<void(MCallbackId)> remover, const void* owner) {
    const MCallbackId id = m_next++;
    m_entries.push_back({id, std::move(remover), owner});
    return id;
}

bool CallbackRegistry::remove(MCallbackId id) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
    if (it == m_entries.end()) return false;
    std::function<void(MCallbackId)> remover = std::move(it->remover);
    m_entries.erase(it);
    if (remover) remover(id);
    return true;
}

bool CallbackRegistry::contains(MCallbackId id) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
}

std::vector<MCallbackId> CallbackRegistry::idsOwnedBy(const void* owner) const {
    std::vector<MCallbackId> out;
    for (const Entry& e : m_entries)
        if (owner && e.owner == owner) out.push_back(e.id);
    return out;
}

}  // namespace kthost

MStatus MMessage::removeCallback(MCallbackId id) {
    return kthost::CallbackRegistry::instance().remove(id) ? MS::kSuccess : MS::kFailure;
}

MStatus MMessage::removeCallbacks(MCallbackIdArray& ids) {
    MStatus status;
    for (unsigned int i = 0; i < ids.length(); ++i)
        if (!removeCallback(ids[i])) status = MS::kFailure;
    return status;
}

MCallbackId MMessage::currentCallbackId(MStatus* status) {
    if (status) *status = MS::kSuccess;
    return kthost::CallbackRegistry::instance().current;
}

MStatus MMessage::nodeCallbacks(MObject& node, MCallbackIdArray& ids) {
    ids.clear();
    for (MCallbackId id : kthost::CallbackRegistry::instance().idsOwnedBy(node.impl().get()))
        ids.append(id);
    return MS::kSuccess;
}
