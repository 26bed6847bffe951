#pragma once

#include <cstddef>

namespace engine_detail {

// Memory for game objects and components. A scene of many objects makes and
// frees them by the hundred thousand; the general allocator then spends most
// of a teardown merging the freed blocks. Here each size (in steps of 16
// bytes) has its own list of free slots carved from large blocks: freeing is
// putting the slot back on its list, and objects made one after the other lie
// next to each other in memory. The blocks are kept for the next objects of
// the same size and never handed back. Like the rest of the scene runtime it
// is used from one thread. Under AddressSanitizer it passes every request to
// the general allocator, so that use after free is still caught.
class ObjectPool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* memory, std::size_t size) noexcept;
};

// For the small lists every object has (its components, its children).
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(ObjectPool::Allocate(n * sizeof(T))); }
    void deallocate(T* memory, std::size_t n) noexcept { ObjectPool::Free(memory, n * sizeof(T)); }
    friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
};

} // namespace engine_detail
