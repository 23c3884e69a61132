// Components: which elements of a geometry an operation names (vertices, polygons, edges).
// A single-indexed component holds element indices, kept sorted and without repeats, or is
// "complete", standing for every element of a geometry of known size.
#pragma once

#include "foundation/Object.h"

#include <maya/MObject.h>
#include <maya/MSelectionList.h>

#include <memory>
#include <vector>

namespace kthost {

class IndexedComponent : public Object {
  public:
    explicit IndexedComponent(MFn::Type type) : m_type(type) {}
    MFn::Type apiType() const override { return m_type; }

    /// Adds an index; negative indices are refused.
    bool add(int index);
    /// The indices in ascending order (every index below the count when complete).
    std::vector<int> elements() const;
    /// Calls `f` with each index in ascending order, without listing them first.
    template <typename F>
    void forEach(F&& f) const {
        for (int i = 0; i < m_completeCount; ++i) f(i);
        for (int e : m_elements)
            if (e >= m_completeCount) f(e);
    }
    /// Number of elements, without listing them.
    int count() const;
    /// The element at `position` in ascending order; the caller keeps it below count().
    int at(int position) const;
    /// True when the index is an element. O(log n).
    bool contains(int index) const;
    /// True when the component stands for every element of a geometry of completeCount().
    bool isComplete() const { return m_completeCount >= 0; }
    int completeCount() const { return m_completeCount; }
    /// Stands for elements 0 … count − 1 from now on.
    void setComplete(int count);
    /// Same kind, same elements.
    bool operator==(const IndexedComponent& other) const;

  private:
    friend MObject makeComponent(MFn::Type type, std::vector<int> indices);
    MFn::Type m_type;
    std::vector<int> m_elements;  // sorted, unique
    int m_completeCount = -1;
};

/// The component object of an MObject, or null.
inline IndexedComponent* componentOf(const MObject& object) {
    return objectAs<IndexedComponent>(object);
}

/// A new component of `type` holding `indices` (taken over as they are when ascending).
MObject makeComponent(MFn::Type type, std::vector<int> indices);

/// Two components of one kind combined as selection lists merge them (union, symmetric
/// difference, difference), into `out`; null when nothing is left. False when they are
/// not components of one kind.
bool combineComponents(const MObject& a, const MObject& b, MSelectionList::MergeStrategy strategy, MObject& out);

}  // namespace kthost
