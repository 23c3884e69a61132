// Every node by name, and the numbered names requests become. Several nodes may share a
// name (DAG nodes under different parents); a numbered name ("pCube3") is always free among
// all of them. Each stem keeps a counter and the numbers freed below it, so a new default
// name costs O(1) amortised however many nodes share the stem, while it stays the lowest
// free number, as the package counts.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace kthost {

class Node;

class NameTable {
  public:
    void add(const std::string& name, Node* node);
    void remove(const std::string& name, Node* node);
    /// Every node with this name, in the order they took it.
    const std::vector<Node*>& nodesNamed(const std::string& name) const;
    bool taken(const std::string& name) const { return m_nodes.count(name) != 0; }
    /// `stem` followed by the lowest number >= `from` that no node's name has.
    std::string lowestFree(const std::string& stem, unsigned long from);

  private:
    // Every number below `next` is taken or in `freed`.
    struct Counter {
        unsigned long next = 1;
        std::set<unsigned long> freed;
    };
    std::unordered_map<std::string, std::vector<Node*>> m_nodes;
    std::unordered_map<std::string, Counter> m_counters;
};

/// Splits "pCube12" into "pCube" and 12; false when the name has no plain trailing number
/// (none, a leading zero, or too many digits).
bool splitTrailingNumber(const std::string& name, std::string& stem, unsigned long& number);

}  // namespace kthost
