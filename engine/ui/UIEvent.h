#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <utility>
#include <vector>

// The event of a UI widget (a click, a changed value). Two kinds of listener:
//  - persistent ones, bound to a target object the way a scene binds a control
//    to a handler: Instantiate copies them with the copy, and a target inside the
//    copied hierarchy is pointed at its copy (like every Ref). RemoveAllListeners
//    leaves them in place.
//  - listeners added in code (AddListener, Subscribe): not copied; removed by
//    RemoveAllListeners.
// Invoke calls the persistent listeners first, then the others, in the order
// they were added, over a snapshot taken when the firing starts. A persistent
// listener whose target was destroyed is skipped.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = typename Event<Args...>::ListenerId;

    UIEvent() = default;
    UIEvent(const UIEvent& other) : _persistent(other._persistent) {}
    UIEvent& operator=(const UIEvent& other)
    {
        _persistent = other._persistent;
        _runtime.RemoveAllListeners();
        return *this;
    }

    ListenerId AddListener(Listener listener) { return _runtime.AddListener(std::move(listener)); }
    [[nodiscard]] Subscription Subscribe(Listener listener) { return _runtime.Subscribe(std::move(listener)); }
    void RemoveListener(ListenerId id) { _runtime.RemoveListener(id); }
    // Removes the listeners added in code; persistent ones stay.
    void RemoveAllListeners() { _runtime.RemoveAllListeners(); }
    // Removes the listeners added in code and adds `listener` in their place.
    ListenerId ReplaceListeners(Listener listener)
    {
        _runtime.RemoveAllListeners();
        return _runtime.AddListener(std::move(listener));
    }

    // Binds a method of `target`, e.g. AddPersistentListener(loader, &Loader::Show).
    template <class T>
    void AddPersistentListener(T* target, void (T::*method)(Args...))
    {
        AddPersistentListener(target, [method](T& t, Args... args) { (t.*method)(args...); });
    }
    // Binds a call on `target`; `call(target, args...)` must not capture objects
    // of the scene (it is copied with the control), only plain values.
    template <class T, class F>
        requires std::is_invocable_v<F, T&, Args...>
    void AddPersistentListener(T* target, F call)
    {
        _persistent.push_back({Ref<Object>(target), [call](Object* o, Args... args) {
                                   call(*static_cast<T*>(o), args...);
                               }});
    }
    void RemoveAllPersistentListeners() { _persistent.clear(); }
    int GetPersistentEventCount() const { return static_cast<int>(_persistent.size()); }
    std::size_t listenerCount() const { return _persistent.size() + _runtime.listenerCount(); }

    void Invoke(Args... args) const
    {
        if (!_persistent.empty()) {
            std::vector<Persistent> snapshot = _persistent;
            for (auto& p : snapshot)
                if (Object* target = p.target.get())
                    p.call(target, args...);
        }
        _runtime.Invoke(args...);
    }

private:
    struct Persistent {
        Ref<Object> target;
        std::function<void(Object*, Args...)> call;
    };
    std::vector<Persistent> _persistent;
    Event<Args...> _runtime;
};
