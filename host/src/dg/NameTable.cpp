#include "dg/NameTable.h"

#include <algorithm>
#include <cctype>

namespace kthost {

bool splitTrailingNumber(const std::string& name, std::string& stem, unsigned long& number) {
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    const size_t count = name.size() - digits;
    if (count == 0 || count > 9 || (name[digits] == '0' && count > 1)) return false;
    stem = name.substr(0, digits);
    number = std::stoul(name.substr(digits));
    return true;
}

void NameTable::add(const std::string& name, Node* node) {
    std::vector<Node*>& nodes = m_nodes[name];
    if (!nodes.empty()) {
        nodes.push_back(node);
        return;
    }
    nodes.push_back(node);
    std::string stem;
    unsigned long n;
    if (!splitTrailingNumber(name, stem, n)) return;
    auto it = m_counters.find(stem);
    if (it != m_counters.end() && n < it->second.next) it->second.freed.erase(n);
}

void NameTable::remove(const std::string& name, Node* node) {
    auto it = m_nodes.find(name);
    if (it == m_nodes.end()) return;
    std::vector<Node*>& nodes = it->second;
    nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
    if (!nodes.empty()) return;
    m_nodes.erase(it);
    std::string stem;
    unsigned long n;
    if (!splitTrailingNumber(name, stem, n)) return;
    auto counter = m_counters.find(stem);
    if (counter != m_counters.end() && n < counter->second.next) counter->second.freed.insert(n);
}

const std::vector<Node*>& NameTable::nodesNamed(const std::string& name) const {
    static const std::vector<Node*> none;
    auto it = m_nodes.find(name);
    return it == m_nodes.end() ? none : it->second;
}

std::string NameTable::lowestFree(const std::string& stem, unsigned long from) {
    Counter& counter = m_counters[stem];
    from = std::max(from, 1UL);
    if (from < counter.next) {
        auto freed = counter.freed.lower_bound(from);
        if (freed != counter.freed.end()) return stem + std::to_string(*freed);
        from = counter.next;
    }
    // Numbers passed here are taken, so the counter may move past them for good.
    const bool advance = from == counter.next;
    std::string candidate = stem + std::to_string(from);
    while (taken(candidate)) candidate = stem + std::to_string(++from);
    if (advance) counter.next = from;
    return candidate;
}

}  // namespace kthost
