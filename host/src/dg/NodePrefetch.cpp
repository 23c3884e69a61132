#include "dg/NodePrefetch.h"

#include "dg/Node.h"

#include <cstddef>

namespace kthost {

namespace {

// Arrays with more elements than this are left alone: a mesh's points are not worth asking
// for on the way to a draw.
constexpr std::size_t kFewElements = 4;

void fetch(const void* at, std::size_t bytes) {
    constexpr std::size_t kLine = 64;
    const char* p = static_cast<const char*>(at);
    for (std::size_t offset = 0; offset < bytes; offset += kLine) __builtin_prefetch(p + offset);
}

template <typename T>
void fetchTable(const std::vector<T>& table) {
    fetch(table.data(), table.size() * sizeof(T));
}

}  // namespace

// Depth 0 is the slot; 1 its children table, element map and boxed matrix; 2 the children
// and the element table; 3 the elements; each child and element then goes on by itself.
// A level reads only what earlier levels asked for.
void prefetchSlot(const Slot& slot, int depth) {
    if (depth == 0) return fetch(&slot, sizeof slot);
    if (depth == 1) {
        if (!slot.children.empty()) fetchTable(slot.children);
        if (slot.elements) fetch(slot.elements.get(), sizeof *slot.elements);
        if (const auto* box = slot.value.storage<Boxed<MMatrix>>()) fetch(&box->get(), sizeof(MMatrix));
        return;
    }
    for (const auto& child : slot.children) prefetchSlot(*child, depth - 2);
    if (!slot.elements || slot.elements->m_items.size() > kFewElements) return;
    if (depth == 2) return fetchTable(slot.elements->m_items);
    for (const auto& element : slot.elements->m_items) prefetchSlot(*element.second, depth - 3);
}

void prefetchNode(const Node& node, int level) {
    if (level == 0) {
        // The node's shared count sits just ahead of it, in the same allocation.
        return fetch(reinterpret_cast<const char*>(&node) - 16, sizeof node + 16);
    }
    const auto& table = node.data().m_top;
    if (level == 1) {
        fetchTable(table);
        if (node.impl()) fetch(node.impl(), 64);
        if (node.extension) fetch(node.extension.get(), 64);
        return;
    }
    for (const auto& top : table)
        if (top) prefetchSlot(*top, level - 2);
}

}  // namespace kthost
