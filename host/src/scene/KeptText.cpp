#include "scene/KeptText.h"

#include "dg/Graph.h"

namespace kthost::scene {

KeptText& KeptText::instance() {
    static KeptText kept;
    return kept;
}

void KeptText::clear() {
    m_entries.clear();
    m_connections.clear();
    m_fileInfo = SceneFileInfo();
    m_references.clear();
    m_sceneStatements.clear();
}

namespace {
constexpr const char* kOwnKeys[][2] = {{"application", "maya"}, {"product", "Maya 2013"}, {"version", "2013"}};
}

void SceneFileInfo::set(const std::string& key, const std::string& value) {
    for (const auto& own : kOwnKeys)
        if (key == own[0]) return;
    for (auto& entry : kept)
        if (entry.first == key) return void(entry.second = value);
    kept.emplace_back(key, value);
}

std::vector<std::pair<std::string, std::string>> SceneFileInfo::entries() const {
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& own : kOwnKeys) all.emplace_back(own[0], own[1]);
    all.insert(all.end(), kept.begin(), kept.end());
    return all;
}

const KeptText::Entry* KeptText::find(const Node& node) const {
    auto it = m_entries.find(&node);
    // The address may have been reused by a new node since the entry was made.
    if (it == m_entries.end() || it->second.node.lock().get() != &node) return nullptr;
    return &it->second;
}

KeptText::Entry& KeptText::entry(Node& node) {
    Entry& e = m_entries[&node];
    if (e.node.lock().get() != &node) e = Entry{Graph::instance().sharedNode(node), "", {}, false};
    return e;
}

const std::vector<std::string>* KeptText::statements(const Node& node) const {
    const Entry* e = find(node);
    return e && !e->statements.empty() ? &e->statements : nullptr;
}

void KeptText::keepStatement(Node& node, std::string statement) {
    entry(node).statements.push_back(std::move(statement));
}

const std::string* KeptText::originalType(const Node& node) const {
    const Entry* e = find(node);
    return e && !e->type.empty() ? &e->type : nullptr;
}

void KeptText::setOriginalType(Node& node, std::string type) { entry(node).type = std::move(type); }

}  // namespace kthost::scene

namespace kthost::scene {

void KeptText::setReferenced(Node& node) { entry(node).referenced = true; }

bool KeptText::isReferenced(const Node& node) const {
    const Entry* e = find(node);
    return e && e->referenced;
}

}  // namespace kthost::scene
