// Node names: which names are legal, the unique name a request becomes (counting on from a
// trailing number as the package does), renaming, and finding nodes by name. DAG nodes need
// unique names only among their siblings; everything else shares the scope of the world's
// children.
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

// ":name" is the name in the root namespace.
std::string withoutRootNamespace(const std::string& name) {
    return !name.empty() && name[0] == ':' ? name.substr(1) : name;
}

}  // namespace

std::string Graph::uniqueName(const Node& node, const std::string& requested) {
    std::string base = requested.empty() ? node.type().name + "#" : requested;
    const bool numbered = base.back() == '#';
    if (numbered) base.pop_back();
    const std::vector<Node*>& holders = m_names.nodesNamed(base);
    if (!numbered && holders.empty()) return base;
    if (!numbered && nameScopes) {
        const std::vector<const Node*> mine = nameScopes(node);
        const bool clash = std::any_of(holders.begin(), holders.end(), [&](const Node* other) {
            if (other == &node) return false;
            const std::vector<const Node*> theirs = nameScopes(*other);
            return std::any_of(mine.begin(), mine.end(), [&](const Node* scope) {
                return std::find(theirs.begin(), theirs.end(), scope) != theirs.end();
            });
        });
        if (!clash) return base;
    }
    // "name12" taken: count on from the trailing number, as the package does.
    std::string stem = base;
    unsigned long from = 1;
    if (!splitTrailingNumber(base, stem, from)) stem = base;
    return m_names.lowestFree(stem, from);
}

bool Graph::isValidName(const std::string& requested) {
    std::string name = requested;
    if (!name.empty() && name.back() == '#') name.pop_back();
    return validName(name);
}

MStatus Graph::renameNode(Node& node, const std::string& requested, std::string* finalName) {
    if (!isInGraph(node)) return MS::kInvalidParameter;
    ++m_revision;
    std::string check = requested;
    if (!check.empty() && check.back() == '#') check.pop_back();
    if (!validName(check)) return MS::kInvalidParameter;
    if (requested == node.name()) {
        if (finalName) *finalName = node.name();
        return MS::kSuccess;
    }
    const std::string old = node.name();
    m_names.remove(old, &node);
    node.m_name = uniqueName(node, requested);
    m_names.add(node.name(), &node);
    if (finalName) *finalName = node.name();
    if (observers.nodeRenamed) observers.nodeRenamed(node, old);
    return MS::kSuccess;
}

bool Graph::isInGraph(const Node& node) const {
    const std::vector<Node*>& named = m_names.nodesNamed(node.name());
    return node.m_alive && std::find(named.begin(), named.end(), &node) != named.end();
}

const std::vector<Node*>& Graph::nodesNamed(const std::string& name) const {
    return m_names.nodesNamed(withoutRootNamespace(name));
}

Node* Graph::findNode(const std::string& name) const {
    const std::vector<Node*>& named = nodesNamed(name);
    return named.size() == 1 ? named.front() : nullptr;
}

}  // namespace kthost
