// Fetching a node's memory ahead of the reads that need it. A plug read chases pointers: the
// node, its slot table, the slot, a compound's children, an array's elements, a boxed matrix.
// In a scene of many objects all of it has left the cache by the time each object is drawn,
// and every read would wait for memory in turn. Asking for that memory one pointer level per
// object, a few objects ahead of the reads, overlaps the fetches with the work in between.
// Every call follows the pointers as they stand then, so nothing is held from one call to the
// next and a graph changed in between is never misread.
#pragma once

#include <cstddef>

namespace kthost {

class Node;

/// Levels of pointers prefetchNode follows: the node, its slot table, the top-level slots,
/// then their children, elements and boxed values.
constexpr int kNodeMemoryLevels = 7;

/// Asks, without waiting, for the memory that reads of the node's plugs reach `level`
/// pointers away from the node (0: the node itself).
void prefetchNode(const Node& node, int level);

/// Called before working on `items[at]`: asks for level k of the node `spacing * (levels - k)`
/// places ahead, so each node's levels are asked for in turn as it comes nearer and each
/// level finds the one before it arrived. `nodeOf` gives an item's node.
template <typename Items, typename NodeOf>
void prefetchAhead(const Items& items, std::size_t at, int levels, std::size_t spacing, NodeOf&& nodeOf) {
    for (int level = 0; level < levels; ++level)
        if (const std::size_t ahead = at + spacing * static_cast<std::size_t>(levels - level); ahead < items.size())
            prefetchNode(nodeOf(items[ahead]), level);
}

}  // namespace kthost
