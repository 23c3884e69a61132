// Node names: which names are legal, the unique name a request becomes (counting on from a
// trailing number as the package does), renaming, and finding a node by name.
#include "dg/Graph.h"

#include <algorithm>
#include <cctype>

namespace kthost {

namespace {

bool validName(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':';
    });
}

}  // namespace

std::string Graph::uniqueName(const std::string& requested, const std::string& typeName) const {
    std::string base = requested.empty() ? typeName + "#" : requested;
    const bool numbered = base.back() == '#';
    if (numbered) base.pop_back();
    if (!numbered && !m_byName.count(base)) return base;
    // "name12" taken: count on from the trailing number, as the package does.
    size_t digits = base.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(base[digits - 1]))) --digits;
    const std::string stem = base.substr(0, digits);
    unsigned long n = 1;
    if (digits < base.size() && base.size() - digits < 10) n = std::stoul(base.substr(digits));
    if (numbered || digits == base.size()) n = std::max(n, 1UL);
    for (;; ++n) {
        std::string candidate = stem + std::to_string(n);
        if (!m_byName.count(candidate)) return candidate;
    }
}

bool Graph::isValidName(const std::string& requested) {
    std::string name = requested;
    if (!name.empty() && name.back() == '#') name.pop_back();
    return validName(name);
}

MStatus Graph::renameNode(Node& node, const std::string& requested, std::string* finalName) {
    if (findNode(node.name()) != &node) return MS::kInvalidParameter;  // not in the graph
    std::string check = requested;
    if (!check.empty() && check.back() == '#') check.pop_back();
    if (!validName(check)) return MS::kInvalidParameter;
    if (requested == node.name()) {
        if (finalName) *finalName = node.name();
        return MS::kSuccess;
    }
    const std::string old = node.name();
    m_byName.erase(old);
    node.m_name = uniqueName(requested, node.type().name);
    m_byName[node.name()] = &node;
    if (finalName) *finalName = node.name();
    if (observers.nodeRenamed) observers.nodeRenamed(node, old);
    return MS::kSuccess;
}

Node* Graph::findNode(const std::string& name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

}  // namespace kthost
