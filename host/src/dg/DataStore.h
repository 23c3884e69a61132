// A node's data block: one slot per plug location, created on first use from the
// attribute defaults. Array attributes keep their elements sparse, sorted by logical index,
// with stable slot addresses so data handles stay valid while elements are added.
#pragma once

#include "dg/Attribute.h"
#include "dg/Value.h"

#include <functional>
#include <memory>
#include <vector>

namespace kthost {

struct Slot;
class Node;

class ElementMap {
public:
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    /// Element by logical index, or null. O(log n).
    Slot* find(unsigned int index) const;
    /// Element by logical index, created from the attribute's defaults when missing.
    Slot& getOrCreate(unsigned int index, const Attribute& attribute, bool dirty);
    bool remove(unsigned int index);
    std::unique_ptr<ElementMap> clone() const;
    void clear() { m_items.clear(); }
    unsigned int indexAt(size_t physical) const { return m_items[physical].first; }
    Slot& slotAt(size_t physical) const { return *m_items[physical].second; }
    /// Physical position of the first element with logical index >= index.
    size_t lowerBound(unsigned int index) const;

private:
    friend void prefetchSlot(const Slot& slot, int depth);
    std::vector<std::pair<unsigned int, std::unique_ptr<Slot>>> m_items;
};

struct Slot {
    Value value;                                // leaf values and numeric tuples
    std::vector<std::unique_ptr<Slot>> children;  // compound children, in schema order
    std::unique_ptr<ElementMap> elements;       // set on the array level of array attributes
    bool dirty = false;

    bool isArrayLevel() const { return elements != nullptr; }
    /// Marks this slot and everything below it dirty or clean.
    void setDirtyTree(bool value);
    /// True when this slot and everything below it are dirty.
    bool isDirtyTree() const;
    /// True when this slot or anything below it is dirty.
    bool anyDirty() const;
    /// Deep copy.
    std::unique_ptr<Slot> clone() const;
};

/// A new slot for `attribute`: the array level when `arrayLevel`, otherwise one element.
std::unique_ptr<Slot> makeSlot(const Attribute& attribute, bool arrayLevel);

/// A location in a node's data: the attribute and one logical index per attribute of its
/// chain (-1 where the attribute is not an array or the plug names the whole array).
struct PlugPath {
    AttributePtr attribute;
    std::vector<int> indices;

    PlugPath() = default;
    explicit PlugPath(AttributePtr attr);
    PlugPath(AttributePtr attr, std::vector<int> idx) : attribute(std::move(attr)), indices(std::move(idx)) {}

    bool isNull() const { return !attribute; }
    /// The index of the leaf attribute (-1 when the plug is not an element).
    int leafIndex() const { return indices.empty() ? -1 : indices.back(); }
    bool isElement() const;
    bool isWholeArray() const;
    /// True when every array ancestor has an index.
    bool isSpecific() const;
    bool operator==(const PlugPath& other) const;
    bool operator!=(const PlugPath& other) const { return !(*this == other); }
    /// True when this path equals `other` or lies below it (indices missing in `other`
    /// match any index).
    bool isWithin(const PlugPath& other) const;
    bool overlaps(const PlugPath& other) const { return isWithin(other) || other.isWithin(*this); }
};

/// A plug location borrowed from a PlugPath or an API plug for the length of a call, so that
/// reads which find their value current build no path of their own.
struct PlugView {
    const Attribute* attribute;
    const std::vector<int>& indices;

    PlugView(const PlugPath& path) : attribute(path.attribute.get()), indices(path.indices) {}  // NOLINT: implicit by design
    PlugView(const Attribute* attr, const std::vector<int>& idx) : attribute(attr), indices(idx) {}

    bool operator==(const PlugView& other) const {
        return attribute == other.attribute && indices == other.indices;
    }
    bool operator!=(const PlugView& other) const { return !(*this == other); }
    /// True when every array ancestor has an index.
    bool isSpecific() const;
    /// PlugPath::isWithin for borrowed locations.
    bool isWithin(const PlugView& other) const;
    bool overlaps(const PlugView& other) const { return isWithin(other) || other.isWithin(*this); }
};

class DataStore {
public:
    /// The slot at `path`, or null when it has not been created.
    Slot* find(PlugView path) const;
    /// The slot at `path`, created from defaults when missing; null for a non-specific path.
    Slot* get(PlugView path);
    /// Calls `visit` on every stored slot `path` names, an index of -1 above the leaf
    /// standing for every element stored there.
    void forEachAt(const PlugPath& path, const std::function<void(Slot&)>& visit) const;
    /// The top-level slot of an attribute, created on demand.
    Slot& top(const Attribute& attribute);
    Slot* findTop(const Attribute& attribute) const;
    /// Deep copy of everything.
    void copyFrom(const DataStore& other);
    /// Makes this store a layer over `base` for evaluation in another context: a top-level
    /// slot is copied from the base when first used, and starts dirty when it is computed,
    /// when `dirtyTops` is set at its index (connected destinations) or always, with
    /// `dirtyAll`, so results are fresh and the base is never written.
    void layerOver(const DataStore& base, bool dirtyAll, std::vector<bool> dirtyTops = {});
    /// A layer taken up again for another time: every slot it copied dirty where a new
    /// layer's copy would start dirty, the rest kept, as the base has not changed since.
    void relayer();

private:
    friend void prefetchNode(const Node& node, int level);
    std::vector<std::unique_ptr<Slot>> m_top;  // by Attribute::index
    const DataStore* m_base = nullptr;
    bool m_dirtyAll = false;
    std::vector<bool> m_dirtyTops;
    std::vector<bool> m_startsDirty;  // by Attribute::index: copied tops that start dirty
};

}  // namespace kthost
