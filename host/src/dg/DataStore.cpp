#include "dg/DataStore.h"

#include <algorithm>

namespace kthost {

size_t ElementMap::lowerBound(unsigned int index) const {
    auto it = std::lower_bound(m_items.begin(), m_items.end(), index,
                               [](const auto& item, unsigned int i) { return item.first < i; });
    return static_cast<size_t>(it - m_items.begin());
}

Slot* ElementMap::find(unsigned int index) const {
    size_t pos = lowerBound(index);
    if (pos < m_items.size() && m_items[pos].first == index) return m_items[pos].second.get();
    return nullptr;
}

Slot& ElementMap::getOrCreate(unsigned int index, const Attribute& attribute, bool dirty) {
    // Appending in index order is the common case and stays O(1).
    if (m_items.empty() || m_items.back().first < index) {
        m_items.emplace_back(index, makeSlot(attribute, false));
        m_items.back().second->setDirtyTree(dirty || attribute.computed);
        return *m_items.back().second;
    }
    size_t pos = lowerBound(index);
    if (pos < m_items.size() && m_items[pos].first == index) return *m_items[pos].second;
    auto it = m_items.emplace(m_items.begin() + pos, index, makeSlot(attribute, false));
    it->second->setDirtyTree(dirty || attribute.computed);
    return *it->second;
}

std::unique_ptr<ElementMap> ElementMap::clone() const {
    auto out = std::make_unique<ElementMap>();
    out->m_items.reserve(m_items.size());
    for (const auto& [index, slot] : m_items) out->m_items.emplace_back(index, slot->clone());
    return out;
}

bool ElementMap::remove(unsigned int index) {
    size_t pos = lowerBound(index);
    if (pos >= m_items.size() || m_items[pos].first != index) return false;
    m_items.erase(m_items.begin() + pos);
    return true;
}

void Slot::setDirtyTree(bool value) {
    dirty = value;
    for (auto& c : children) c->setDirtyTree(value);
    if (elements)
        for (size_t i = 0; i < elements->size(); ++i) elements->slotAt(i).setDirtyTree(value);
}

bool Slot::isDirtyTree() const {
    if (!dirty) return false;
    for (const auto& c : children)
        if (!c->isDirtyTree()) return false;
    if (elements)
        for (size_t i = 0; i < elements->size(); ++i)
            if (!elements->slotAt(i).isDirtyTree()) return false;
    return true;
}

bool Slot::anyDirty() const {
    if (dirty) return true;
    for (const auto& c : children)
        if (c->anyDirty()) return true;
    if (elements)
        for (size_t i = 0; i < elements->size(); ++i)
            if (elements->slotAt(i).anyDirty()) return true;
    return false;
}

std::unique_ptr<Slot> Slot::clone() const {
    auto out = std::make_unique<Slot>();
    out->value = value.ownedCopy();
    out->dirty = dirty;
    for (const auto& c : children) out->children.push_back(c->clone());
    if (elements) out->elements = elements->clone();
    return out;
}

std::unique_ptr<Slot> makeSlot(const Attribute& attribute, bool arrayLevel) {
    auto slot = std::make_unique<Slot>();
    slot->dirty = attribute.computed;  // never computed yet
    if (arrayLevel) {
        slot->elements = std::make_unique<ElementMap>();
        return slot;
    }
    if (attribute.isCompound()) {
        for (const auto& child : attribute.children)
            slot->children.push_back(makeSlot(*child, child->array));
    } else {
        slot->value = attribute.makeDefault();
    }
    return slot;
}

PlugPath::PlugPath(AttributePtr attr) : attribute(std::move(attr)) {
    if (attribute) indices.assign(attribute->chain().size(), -1);
}

bool PlugPath::isElement() const { return attribute && attribute->array && leafIndex() >= 0; }
bool PlugPath::isWholeArray() const { return attribute && attribute->array && leafIndex() < 0; }

bool PlugPath::isSpecific() const { return PlugView(*this).isSpecific(); }

bool PlugView::isSpecific() const {
    if (!attribute) return false;
    if (!attribute->parent) return true;  // only the arrays above the leaf need an index
    auto chain = attribute->chain();
    for (size_t k = 0; k + 1 < chain.size(); ++k)
        if (chain[k]->array && indices[k] < 0) return false;
    return true;
}

bool PlugPath::operator==(const PlugPath& other) const {
    return attribute == other.attribute && indices == other.indices;
}

namespace {

size_t depthOf(const Attribute* a) {
    size_t depth = 0;
    for (; a; a = a->parent) ++depth;
    return depth;
}

}  // namespace

// Called for every connection of a node on every read: walks parents instead of building
// both attribute chains.
bool PlugPath::isWithin(const PlugPath& other) const { return PlugView(*this).isWithin(other); }

bool PlugView::isWithin(const PlugView& other) const {
    if (!attribute || !other.attribute) return false;
    const size_t mine = depthOf(attribute);
    const size_t theirs = depthOf(other.attribute);
    if (theirs > mine) return false;
    const Attribute* ancestor = attribute;
    for (size_t k = mine; k > theirs; --k) ancestor = ancestor->parent;
    if (ancestor != other.attribute) return false;  // then the chains above agree too
    for (size_t k = 0; k < theirs; ++k) {
        const int a = indices[k], b = other.indices[k];
        if (b >= 0 && a != b) return false;
        // A whole-array plug is not within one of its elements.
        if (b >= 0 && a < 0) return false;
    }
    return true;
}

Slot& DataStore::top(const Attribute& attribute) {
    const size_t i = static_cast<size_t>(attribute.index);
    if (m_top.size() <= i) m_top.resize(i + 1);
    if (!m_top[i]) {
        const Slot* base = m_base ? m_base->findTop(attribute) : nullptr;
        m_top[i] = base ? base->clone() : makeSlot(attribute, attribute.array);
        const bool dirtyTop = i < m_dirtyTops.size() && m_dirtyTops[i];
        if (m_base && (m_dirtyAll || attribute.computed || dirtyTop)) {
            m_top[i]->setDirtyTree(true);
            if (m_startsDirty.size() <= i) m_startsDirty.resize(i + 1);
            m_startsDirty[i] = true;
        }
    }
    return *m_top[i];
}

void DataStore::layerOver(const DataStore& base, bool dirtyAll, std::vector<bool> dirtyTops) {
    m_top.clear();
    m_base = &base;
    m_dirtyAll = dirtyAll;
    m_dirtyTops = std::move(dirtyTops);
    m_startsDirty.clear();
}

void DataStore::relayer() {
    for (size_t i = 0; i < m_startsDirty.size(); ++i)
        if (m_startsDirty[i] && m_top[i]) m_top[i]->setDirtyTree(true);
}

Slot* DataStore::findTop(const Attribute& attribute) const {
    const size_t i = static_cast<size_t>(attribute.index);
    return i < m_top.size() ? m_top[i].get() : nullptr;
}

namespace {

template <typename Store, typename TopFn, typename ElemFn>
Slot* walk(PlugView path, TopFn top, ElemFn element) {
    if (!path.attribute) return nullptr;
    // Most reads are of a top-level attribute that is no array: no chain to follow.
    if (!path.attribute->parent && !path.attribute->array) return top(*path.attribute);
    auto chain = path.attribute->chain();
    Slot* s = top(*chain[0]);
    for (size_t k = 0; s && k < chain.size(); ++k) {
        const Attribute& a = *chain[k];
        if (a.array) {
            const int idx = path.indices[k];
            if (idx < 0) return k + 1 == chain.size() ? s : nullptr;
            s = element(*s, a, static_cast<unsigned int>(idx));
        }
        if (s && k + 1 < chain.size()) {
            const int ci = chain[k + 1]->childIndex;
            s = (ci >= 0 && static_cast<size_t>(ci) < s->children.size()) ? s->children[ci].get() : nullptr;
        }
    }
    return s;
}

}  // namespace

Slot* DataStore::find(PlugView path) const {
    return walk<const DataStore>(
        path, [this](const Attribute& a) { return findTop(a); },
        [](Slot& s, const Attribute&, unsigned int i) {
            return s.elements ? s.elements->find(i) : nullptr;
        });
}

Slot* DataStore::get(PlugView path) {
    return walk<DataStore>(
        path, [this](const Attribute& a) { return &top(a); },
        [](Slot& s, const Attribute& a, unsigned int i) {
            if (!s.elements) s.elements = std::make_unique<ElementMap>();
            return &s.elements->getOrCreate(i, a, s.dirty);
        });
}

namespace {

// Recursion over the attribute chain only (a handful of levels), fanning out over the
// elements of an array named without an index.
void visitAt(Slot& s, const AttributeChain& chain, const std::vector<int>& indices,
             size_t k, const std::function<void(Slot&)>& visit) {
    const Attribute& a = *chain[k];
    const bool last = k + 1 == chain.size();
    auto descend = [&](Slot& at) {
        if (last) return visit(at);
        const int ci = chain[k + 1]->childIndex;
        if (ci >= 0 && static_cast<size_t>(ci) < at.children.size())
            visitAt(*at.children[ci], chain, indices, k + 1, visit);
    };
    if (!a.array) return descend(s);
    if (indices[k] >= 0) {
        if (Slot* e = s.elements ? s.elements->find(static_cast<unsigned int>(indices[k])) : nullptr)
            descend(*e);
    } else if (last) {
        visit(s);
    } else if (s.elements) {
        for (size_t i = 0; i < s.elements->size(); ++i) descend(s.elements->slotAt(i));
    }
}

}  // namespace

void DataStore::forEachAt(const PlugPath& path, const std::function<void(Slot&)>& visit) const {
    if (!path.attribute) return;
    const auto chain = path.attribute->chain();
    if (Slot* top = findTop(*chain[0])) visitAt(*top, chain, path.indices, 0, visit);
}

void DataStore::copyFrom(const DataStore& other) {
    m_top.clear();
    m_top.reserve(other.m_top.size());
    for (const auto& t : other.m_top) m_top.push_back(t ? t->clone() : nullptr);
}

}  // namespace kthost
