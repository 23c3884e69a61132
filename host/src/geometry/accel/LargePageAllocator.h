// An allocator for the large arrays that queries read at random (hierarchy nodes, packed
// triangles): blocks of 2 MiB or more are aligned to 2 MiB and offered to the kernel for
// transparent huge pages, so a walk over a million-triangle mesh does not miss the TLB at
// nearly every step. Smaller blocks, and systems without the advice, get ordinary memory.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kthost::geometry {

template <class T>
struct LargePageAllocator {
    using value_type = T;
    static constexpr std::size_t kLargePage = std::size_t{2} << 20;

    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLargePage) return static_cast<T*>(::operator new(bytes, alignOf()));
        const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        void* p = std::aligned_alloc(kLargePage, rounded);
        if (!p) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(p, rounded, MADV_HUGEPAGE);  // advice only: failure leaves ordinary pages
#endif
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) < kLargePage)
            ::operator delete(p, alignOf());
        else
            std::free(p);
    }

    template <class U>
    bool operator==(const LargePageAllocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const LargePageAllocator<U>&) const {
        return false;
    }

  private:
    static std::align_val_t alignOf() {
        return std::align_val_t{alignof(T) > alignof(std::max_align_t) ? alignof(T)
                                                                         : alignof(std::max_align_t)};
    }
};

}  // namespace kthost::geometry
