#pragma once

#include <memory>

class Object;

namespace engine_detail {
// Shared by an object and every Ref to it; `object` turns null when the
// object is really gone (at the end of the frame of its Destroy).
struct ObjectLife {
    Object* object;
};
} // namespace engine_detail

// Base of everything that lives in a scene: game objects and components.
// Copying an Object (as Instantiate does) gives the copy an identity of its own.
class Object {
public:
    virtual ~Object();

    // True once destruction was requested (Destroy) or done.
    bool destroyRequested() const { return _destroyRequested; }

protected:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) = delete;

private:
    friend class RefBase;
    friend class EngineState;
    friend class GameObject;
    // Every Ref to it reads null from here on; called as its destruction
    // begins, before any of its parts is freed.
    void MarkGone() { _life->object = nullptr; }
    bool gone() const { return _life->object == nullptr; }
    std::shared_ptr<engine_detail::ObjectLife> _life;
    bool _destroyRequested = false;
    bool _dying = false; // its destruction hooks are running
};
