/*
 * Gives each Object a slot in a global table for its lifetime and draws its memory from
 * ObjectPool. Freeing an object raises its slot's generation, so a remembered pair of slot and
 * generation stops matching even after the slot is reused. Freed slots form a linked list that is
 * used up before the table grows.
 */
#include "engine/scene/Object.h"

#include "engine/scene/ObjectPool.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace engine_detail {

namespace {
// Constant-initialised and never freed: objects may be made during static
// initialisation and freed at exit.
LifeEntry g_nowhere[1] = {{nullptr, 0, 0}};
std::uint32_t g_livesCapacity = 1;
// Starting at 1 keeps slot 0 from being handed out, which lets 0 mark the end of the free list.
std::uint32_t g_livesUsed = 1; // slots ever given out, slot 0 included
std::uint32_t g_firstFree = 0; // 0: none

std::uint32_t TakeSlot(Object* object)
{
    std::uint32_t slot = g_firstFree;
    if (slot != 0) {
        g_firstFree = g_lives[slot].nextFree;
    } else {
        if (g_livesUsed == g_livesCapacity) {
            if (g_livesCapacity > std::numeric_limits<std::uint32_t>::max() / 2)
                throw std::length_error("too many live objects");
            const std::uint32_t capacity = g_livesCapacity < 1024 ? 1024 : g_livesCapacity * 2;
            auto* grown = new LifeEntry[capacity];
            std::memcpy(grown, g_lives, sizeof(LifeEntry) * g_livesUsed);
            // The first table is a static array and must not be deleted; later ones come from
            // new[], with 1024 entries and then doubling.
            if (g_lives != g_nowhere)
                delete[] g_lives;
            g_lives = grown;
            g_livesCapacity = capacity;
        }
        slot = g_livesUsed++;
        // Only a fresh slot starts at 0; a reused one keeps its raised generation.
        g_lives[slot].generation = 0;
    }
    g_lives[slot].object = object;
    g_lives[slot].nextFree = 0;
    return slot;
}

void GiveBackSlot(std::uint32_t slot)
{
    LifeEntry& e = g_lives[slot];
    e.object = nullptr;
    ++e.generation;
    e.nextFree = g_firstFree;
    g_firstFree = slot;
}
} // namespace

LifeEntry* g_lives = g_nowhere;

} // namespace engine_detail

Object::Object() : _lifeSlot(engine_detail::TakeSlot(this)) {}

// A copy is a separate object, so it takes its own slot instead of sharing the original's.
Object::Object(const Object&) : Object() {}

Object::~Object() { engine_detail::GiveBackSlot(_lifeSlot); }

void* Object::operator new(std::size_t size) { return engine_detail::ObjectPool::Allocate(size); }

void* Object::operator new(std::size_t size, std::align_val_t alignment)
{
    // Over-aligned types bypass the pool, and the matching delete below must do the same.
    return ::operator new(size, alignment);
}

void Object::operator delete(void* memory, std::size_t size) noexcept
{
    engine_detail::ObjectPool::Free(memory, size);
}

void Object::operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept
{
    ::operator delete(memory, size, alignment);
}
