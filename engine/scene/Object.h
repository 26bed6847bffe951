#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

class Object;

namespace engine_detail {
// Every object has a slot in one table of lives; a Ref keeps the slot's
// number and the generation it had. The slot reads as null from the moment
// the object is gone (at the end of the frame of its Destroy), and once the
// object is freed its generation moves on, so that an old Ref never reads a
// later object given the same slot. Slot 0 is never given out: it reads as
// null for every Ref that points nowhere.
struct LifeEntry {
    Object* object;
    std::uint32_t generation;
    std::uint32_t nextFree;
};
struct LifeHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};
extern LifeEntry* g_lives;

inline Object* Alive(LifeHandle life)
{
    const LifeEntry& e = g_lives[life.slot];
    return e.generation == life.generation ? e.object : nullptr;
}
} // namespace engine_detail

// Base of everything that lives in a scene: game objects and components.
// Copying an Object (as Instantiate does) gives the copy an identity of its own.
class Object {
public:
    virtual ~Object();

    // True once destruction was requested (Destroy) or done.
    bool destroyRequested() const { return _destroyRequested; }

    // Objects come from the runtime's own pool (see ObjectPool).
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* memory, std::size_t size) noexcept;
    static void operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept;

protected:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) = delete;

private:
    friend class RefBase;
    friend class EngineState;
    friend class GameObject;
    engine_detail::LifeHandle life() const { return {_lifeSlot, engine_detail::g_lives[_lifeSlot].generation}; }
    // Every Ref to it reads null from here on; called as its destruction
    // begins, before any of its parts is freed.
    void MarkGone() { engine_detail::g_lives[_lifeSlot].object = nullptr; }
    bool gone() const { return engine_detail::g_lives[_lifeSlot].object == nullptr; }
    std::uint32_t _lifeSlot;
    bool _destroyRequested = false;
    bool _dying = false; // its destruction hooks are running
};
