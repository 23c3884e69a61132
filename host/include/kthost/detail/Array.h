// The value array all M*Array classes share: contiguous storage, unsigned indices and the
// package's method names. Out-of-range reads through operator[] are the caller's fault, as
// in the package; the checked forms return a status instead.
#pragma once

#include <maya/MStatus.h>
#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace kthost {

template <typename T, typename Derived>
class ValueArray {
public:
    ValueArray() = default;
    ValueArray(unsigned int count, const T& initial = T()) : m_items(count, initial) {}
    ValueArray(const T* items, unsigned int count) : m_items(items, items + count) {}
    ValueArray(std::initializer_list<T> items) : m_items(items) {}

    unsigned int length() const { return static_cast<unsigned int>(m_items.size()); }
    T& operator[](unsigned int i) { return m_items[i]; }
    const T& operator[](unsigned int i) const { return m_items[i]; }

    MStatus append(const T& item) {
        m_items.push_back(item);
        return MS::kSuccess;
    }
    MStatus set(const T& item, unsigned int i) {
        if (i >= m_items.size()) return MS::kFailure;
        m_items[i] = item;
        return MS::kSuccess;
    }
    /// Inserts before index i; i == length() appends.
    MStatus insert(const T& item, unsigned int i) {
        if (i > m_items.size()) return MS::kFailure;
        m_items.insert(m_items.begin() + i, item);
        return MS::kSuccess;
    }
    MStatus remove(unsigned int i) {
        if (i >= m_items.size()) return MS::kFailure;
        m_items.erase(m_items.begin() + i);
        return MS::kSuccess;
    }
    MStatus setLength(unsigned int count) {
        m_items.resize(count);
        return MS::kSuccess;
    }
    MStatus clear() {
        m_items.clear();
        return MS::kSuccess;
    }
    MStatus copy(const Derived& source) {
        m_items = source.m_items;
        return MS::kSuccess;
    }
    MStatus get(T out[]) const {
        std::copy(m_items.begin(), m_items.end(), out);
        return MS::kSuccess;
    }
    void setSizeIncrement(unsigned int) {}
    unsigned int sizeIncrement() const { return 1; }

    /// Host conveniences.
    std::vector<T>& items() { return m_items; }
    const std::vector<T>& items() const { return m_items; }
    typename std::vector<T>::iterator begin() { return m_items.begin(); }
    typename std::vector<T>::iterator end() { return m_items.end(); }
    typename std::vector<T>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_items.end(); }

    friend std::ostream& operator<<(std::ostream& os, const Derived& array) {
        os << "[";
        for (unsigned int i = 0; i < array.length(); ++i) os << (i ? "," : "") << array[i];
        return os << "]";
    }

protected:
    std::vector<T> m_items;
};

}  // namespace kthost

// Declares an API array class over element type T.
#define KTHOST_DECLARE_ARRAY(Name, T)                                 \
    class Name : public kthost::ValueArray<T, Name> {                 \
    public:                                                           \
        using kthost::ValueArray<T, Name>::ValueArray;                \
        Name() = default;                                             \
    }
