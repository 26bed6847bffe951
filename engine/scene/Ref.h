#pragma once

#include "engine/scene/Object.h"

#include <cstddef>

// Untyped part of Ref<T>; also the hook Instantiate uses to point references
// that target the copied hierarchy at the copy.
class RefBase {
public:
    Object* object() const { return engine_detail::Alive(_life); }

protected:
    RefBase() = default;
    explicit RefBase(const Object* target);
    RefBase(const RefBase& other);
    RefBase(RefBase&& other) noexcept;
    RefBase& operator=(const RefBase& other);
    RefBase& operator=(RefBase&& other) noexcept;
    ~RefBase();

private:
    friend class CloneContext;
    void Retarget(const Object* target);
    void RegisterWithClone();
    engine_detail::LifeHandle _life;
};

// The one way a component refers to another object or component. Reads as
// null once its target has been destroyed (from the end of the frame of the
// Destroy call), so "has it been destroyed?" is always answerable.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target) {}
    template <class U>
    Ref(const Ref<U>& other) : RefBase(other.get())
    {
    }

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
};
