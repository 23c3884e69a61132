/*
 * Stores a component as a sorted list of indices plus an optional count that stands for the whole
 * run from 0 to count − 1. Setting the count does not clear the list, so the readers here skip
 * stored indices below it and each index is reported once. makeComponent builds such objects from
 * plain lists, and combineComponents expands two of them and merges the results with the standard
 * set algorithms, which need the ascending order kept here.
 */
#include "geometry/Component.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <numeric>

namespace kthost {

bool IndexedComponent::add(int index) {
    if (index < 0) return false;
    // The complete run already covers this index, so it counts as added without being stored.
    if (isComplete() && index < m_completeCount) return true;
    if (m_elements.empty() || index > m_elements.back()) {  // indices named in order
        m_elements.push_back(index);
        return true;
    }
    auto it = std::lower_bound(m_elements.begin(), m_elements.end(), index);
    // Adding 5 to {2, 5, 9} stops at the 5 and inserts nothing; adding 6 goes in before the 9.
    if (it == m_elements.end() || *it != index) m_elements.insert(it, index);
    return true;
}

std::vector<int> IndexedComponent::elements() const {
    if (!isComplete()) return m_elements;
    std::vector<int> all(static_cast<size_t>(m_completeCount));
    std::iota(all.begin(), all.end(), 0);
    // With {1, 7} stored and a complete count of 4 the result is 0, 1, 2, 3, 7; the stored 1 would
    // otherwise appear twice.
    for (int e : m_elements)
        if (e >= m_completeCount) all.push_back(e);
    return all;
}

int IndexedComponent::count() const {
    if (!isComplete()) return static_cast<int>(m_elements.size());
    const auto beyond = std::count_if(m_elements.begin(), m_elements.end(),
                                      [this](int e) { return e >= m_completeCount; });
    return m_completeCount + static_cast<int>(beyond);
}

int IndexedComponent::at(int position) const {
    if (!isComplete()) return m_elements[static_cast<size_t>(position)];
    if (position < m_completeCount) return position;
    // In that same example position 4 is offset 0 from the first stored index at or beyond 4,
    // which is 7.
    const auto beyond = std::lower_bound(m_elements.begin(), m_elements.end(), m_completeCount);
    return *(beyond + (position - m_completeCount));
}

bool IndexedComponent::contains(int index) const {
    if (isComplete() && index >= 0 && index < m_completeCount) return true;
    return std::binary_search(m_elements.begin(), m_elements.end(), index);
}

void IndexedComponent::setComplete(int count) {
    // Clamped to 0 because a negative count means "not complete".
    m_completeCount = std::max(count, 0);
}

bool IndexedComponent::operator==(const IndexedComponent& other) const {
    return m_type == other.m_type && elements() == other.elements();
}

MObject makeComponent(MFn::Type type, std::vector<int> indices) {
    auto component = std::make_shared<IndexedComponent>(type);
    // greater_equal also stops at equal neighbours, so {3, 3} takes the add() path, which drops
    // the repeat.
    const bool ascending = std::adjacent_find(indices.begin(), indices.end(), std::greater_equal<int>()) == indices.end();
    if (ascending && (indices.empty() || indices.front() >= 0)) {
        component->m_elements = std::move(indices);
    } else {
        for (int i : indices) component->add(i);
    }
    return MObject(component);
}

bool combineComponents(const MObject& a, const MObject& b, MSelectionList::MergeStrategy strategy, MObject& out) {
    const IndexedComponent *x = componentOf(a), *y = componentOf(b);
    if (!x || !y || x->apiType() != y->apiType()) return false;
    const std::vector<int> first = x->elements(), second = y->elements();
    std::vector<int> result;
    auto into = std::back_inserter(result);
    switch (strategy) {
        case MSelectionList::kMergeNormal: std::set_union(first.begin(), first.end(), second.begin(), second.end(), into); break;
        case MSelectionList::kXORWithList:
            std::set_symmetric_difference(first.begin(), first.end(), second.begin(), second.end(), into);
            break;
        case MSelectionList::kRemoveFromList:
            std::set_difference(first.begin(), first.end(), second.begin(), second.end(), into);
            break;
    }
    // The merged list is already strictly ascending, so it is taken over directly. The result
    // lists its indices even when both inputs were complete.
    out = result.empty() ? MObject() : makeComponent(x->apiType(), std::move(result));
    return true;
}

}  // namespace kthost
