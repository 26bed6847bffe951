#include "engine/scene/ObjectPool.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_OBJECT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_OBJECT_POOL 0
#endif
#endif
#ifndef ENGINE_OBJECT_POOL
#define ENGINE_OBJECT_POOL 1
#endif

namespace engine_detail {

#if ENGINE_OBJECT_POOL

namespace {

constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 1024; // larger objects go to the general allocator
constexpr std::size_t kClasses = kLargest / kStep;
constexpr std::size_t kBlockBytes = 64 * 1024;

struct FreeSlot {
    FreeSlot* next;
};

struct SizeClass {
    FreeSlot* free = nullptr;
    char* next = nullptr; // the unused rest of the newest block
    char* end = nullptr;
};

// Constant-initialised, so objects made during static initialisation find it
// ready, and never destroyed, so objects freed at exit still can go back.
SizeClass g_classes[kClasses];

std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }

// Blocks are cut from chunks of 2 MB that the system is asked to back with
// large pages: a teardown of a big scene visits its objects all over the
// pool, and with small pages most of those visits would first miss the
// address translation cache.
constexpr std::size_t kChunkBytes = 2 * 1024 * 1024;
char* g_chunkNext = nullptr;
char* g_chunkEnd = nullptr;

char* NewBlock()
{
    if (g_chunkNext == g_chunkEnd) {
        void* chunk = std::aligned_alloc(kChunkBytes, kChunkBytes);
        if (!chunk)
            throw std::bad_alloc();
        ::madvise(chunk, kChunkBytes, MADV_HUGEPAGE);
        g_chunkNext = static_cast<char*>(chunk);
        g_chunkEnd = g_chunkNext + kChunkBytes;
    }
    char* block = g_chunkNext;
    g_chunkNext += kBlockBytes;
    return block;
}

} // namespace

void* ObjectPool::Allocate(std::size_t size)
{
    if (size == 0 || size > kLargest)
        return ::operator new(size);
    SizeClass& sc = g_classes[ClassOf(size)];
    if (FreeSlot* slot = sc.free) {
        sc.free = slot->next;
        return slot;
    }
    const std::size_t slotBytes = (ClassOf(size) + 1) * kStep;
    if (sc.next == nullptr || static_cast<std::size_t>(sc.end - sc.next) < slotBytes) {
        sc.next = NewBlock();
        sc.end = sc.next + kBlockBytes;
    }
    void* memory = sc.next;
    sc.next += slotBytes;
    return memory;
}

void ObjectPool::Free(void* memory, std::size_t size) noexcept
{
    if (!memory)
        return;
    if (size == 0 || size > kLargest) {
        ::operator delete(memory, size);
        return;
    }
    SizeClass& sc = g_classes[ClassOf(size)];
    auto* slot = static_cast<FreeSlot*>(memory);
    slot->next = sc.free;
    sc.free = slot;
}

#else

void* ObjectPool::Allocate(std::size_t size) { return ::operator new(size); }

void ObjectPool::Free(void* memory, std::size_t size) noexcept { ::operator delete(memory, size); }

#endif

} // namespace engine_detail
