// The value array all M*Array classes share: contiguous storage, unsigned indices and the
// package's method names. Out-of-range reads through operator[] are the caller's fault, as
// in the package; the checked forms return a status instead.
#pragma once

#include <maya/MStatus.h>
#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

namespace kthost {

/// Storage of an array that owns its items outright.
template <typename T>
class OwnedItems {
protected:
    OwnedItems() = default;
    explicit OwnedItems(std::vector<T> items) : m_items(std::move(items)) {}
    std::vector<T>& store() { return m_items; }
    const std::vector<T>& view() const { return m_items; }
    std::vector<T>& itemsToOverwrite() { return m_items; }

private:
    std::vector<T> m_items;
};

/// Guards the moment an array stops sharing its items.
inline std::mutex& sharedItemsMutex() {
    static std::mutex mutex;
    return mutex;
}

/// Storage whose copies share the items until one of them writes, so that a geometry's
/// million points pass between it and a plug-in's array without being copied. Element access
/// stays as safe across threads as a plain array's: threads may write distinct elements at
/// once (the first write copies shared items, under a lock), and the items an array stopped
/// sharing stay alive for its readers until it next takes items whole.
template <typename T>
class SharedItems {
public:
    /// The items, from now on shared with whoever takes them (both sides copy before writing).
    std::shared_ptr<std::vector<T>> shareItems() const {
        std::lock_guard<std::mutex> lock(sharedItemsMutex());
        if (!m_items) point(std::make_shared<std::vector<T>>());
        m_own = false;
        return m_items;
    }
    /// Takes `items` as this array's, shared with whoever else holds them.
    void adoptItems(std::shared_ptr<std::vector<T>> items) {
        m_previous.reset();
        point(items ? std::move(items) : std::make_shared<std::vector<T>>());
        m_own = false;
    }
    /// The items for overwriting whole: this array's own when no one shares them, else new
    /// empty ones (shared items are not copied only to be overwritten).
    std::vector<T>& itemsToOverwrite() {
        m_previous.reset();
        if (!m_items || (!m_own && m_items.use_count() > 1)) point(std::make_shared<std::vector<T>>());
        m_own = true;
        return *m_items;
    }

protected:
    SharedItems() = default;
    explicit SharedItems(std::vector<T> items) {
        point(std::make_shared<std::vector<T>>(std::move(items)));
        m_own = true;
    }
    SharedItems(const SharedItems& other) { *this = other; }
    SharedItems(SharedItems&& other) noexcept { *this = std::move(other); }
    SharedItems& operator=(const SharedItems& other) {
        if (this == &other) return *this;
        m_previous.reset();
        point(other.shareItems());
        m_own = false;
        return *this;
    }
    SharedItems& operator=(SharedItems&& other) noexcept {
        if (this == &other) return *this;
        m_previous = std::move(other.m_previous);
        point(std::move(other.m_items));
        m_own = other.m_own.load();
        other.point(nullptr);
        other.m_own = false;
        return *this;
    }

    std::vector<T>& store() {
        // Ownership first: it is published after the items it owns.
        if (m_own.load(std::memory_order_acquire)) return *m_data.load(std::memory_order_acquire);
        return ownItems();
    }
    const std::vector<T>& view() const {
        static const std::vector<T> none;
        const std::vector<T>* data = m_data.load(std::memory_order_acquire);
        return data ? *data : none;
    }

private:
    void point(std::shared_ptr<std::vector<T>> items) const {
        m_items = std::move(items);
        m_data.store(m_items.get(), std::memory_order_release);
    }
    std::vector<T>& ownItems() {
        std::lock_guard<std::mutex> lock(sharedItemsMutex());
        if (!m_own.load()) {
            if (!m_items) {
                point(std::make_shared<std::vector<T>>());
            } else if (m_items.use_count() > 1) {
                m_previous = m_items;
                point(std::make_shared<std::vector<T>>(*m_items));
            }
            m_own.store(true, std::memory_order_release);
        }
        return *m_items;
    }

    mutable std::shared_ptr<std::vector<T>> m_items;
    mutable std::atomic<std::vector<T>*> m_data{nullptr};  // m_items' vector, for element access
    mutable std::atomic<bool> m_own{false};                // no one else holds m_items
    std::shared_ptr<std::vector<T>> m_previous;            // the items last shared, for readers
};

template <typename T, typename Derived, typename Storage = OwnedItems<T>>
class ValueArray : public Storage {
public:
    ValueArray() = default;
    ValueArray(unsigned int count, const T& initial = T()) : Storage(std::vector<T>(count, initial)) {}
    ValueArray(const T* items, unsigned int count) : Storage(std::vector<T>(items, items + count)) {}
    ValueArray(std::initializer_list<T> items) : Storage(std::vector<T>(items)) {}

    unsigned int length() const { return static_cast<unsigned int>(view().size()); }
    T& operator[](unsigned int i) { return store()[i]; }
    const T& operator[](unsigned int i) const { return view()[i]; }

    MStatus append(const T& item) {
        store().push_back(item);
        return MS::kSuccess;
    }
    MStatus set(const T& item, unsigned int i) {
        if (i >= length()) return MS::kFailure;
        store()[i] = item;
        return MS::kSuccess;
    }
    /// Inserts before index i; i == length() appends.
    MStatus insert(const T& item, unsigned int i) {
        if (i > length()) return MS::kFailure;
        store().insert(store().begin() + i, item);
        return MS::kSuccess;
    }
    MStatus remove(unsigned int i) {
        if (i >= length()) return MS::kFailure;
        store().erase(store().begin() + i);
        return MS::kSuccess;
    }
    MStatus setLength(unsigned int count) {
        if (count != length()) store().resize(count);
        return MS::kSuccess;
    }
    MStatus clear() {
        this->itemsToOverwrite().clear();
        return MS::kSuccess;
    }
    MStatus copy(const Derived& source) {
        Storage::operator=(source);
        return MS::kSuccess;
    }
    MStatus get(T out[]) const {
        std::copy(view().begin(), view().end(), out);
        return MS::kSuccess;
    }
    void setSizeIncrement(unsigned int) {}
    unsigned int sizeIncrement() const { return 1; }

    /// Host conveniences.
    std::vector<T>& items() { return store(); }
    const std::vector<T>& items() const { return view(); }
    typename std::vector<T>::iterator begin() { return store().begin(); }
    typename std::vector<T>::iterator end() { return store().end(); }
    typename std::vector<T>::const_iterator begin() const { return view().begin(); }
    typename std::vector<T>::const_iterator end() const { return view().end(); }

    friend std::ostream& operator<<(std::ostream& os, const Derived& array) {
        os << "[";
        for (unsigned int i = 0; i < array.length(); ++i) os << (i ? "," : "") << array[i];
        return os << "]";
    }

protected:
    using Storage::store;
    using Storage::view;
};

}  // namespace kthost

// Declares an API array class over element type T.
#define KTHOST_DECLARE_ARRAY(Name, T)                                 \
    class Name : public kthost::ValueArray<T, Name> {                 \
    public:                                                           \
        using kthost::ValueArray<T, Name>::ValueArray;                \
        Name() = default;                                             \
    }

// Declares an API array class over element type T whose copies share their items until
// written.
#define KTHOST_DECLARE_SHARED_ARRAY(Name, T)                                           \
    class Name : public kthost::ValueArray<T, Name, kthost::SharedItems<T>> {          \
    public:                                                                            \
        using kthost::ValueArray<T, Name, kthost::SharedItems<T>>::ValueArray;         \
        Name() = default;                                                              \
    }
