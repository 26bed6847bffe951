#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Disconnects its listener when destroyed (or on Disconnect). Movable, not
// copyable; owners keep one per subscription they made.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> disconnect) : _disconnect(std::move(disconnect)) {}
    Subscription(Subscription&& other) noexcept : _disconnect(std::exchange(other._disconnect, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            Disconnect();
            _disconnect = std::exchange(other._disconnect, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Disconnect(); }

    void Disconnect()
    {
        if (auto d = std::exchange(_disconnect, nullptr))
            d();
    }
    bool connected() const { return static_cast<bool>(_disconnect); }

private:
    std::function<void()> _disconnect;
};

// A multicast event. Invoke works on a snapshot of the listeners taken when
// the firing starts: a listener removed during a firing still gets that
// firing, one added during a firing does not. Subscriptions outliving the
// event are harmless.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = unsigned long;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adds a listener for the event's lifetime; the id removes it again.
    ListenerId AddListener(Listener listener)
    {
        ListenerId id = _state->nextId++;
        _state->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }

    // Adds a listener that lives as long as the returned subscription.
    [[nodiscard]] Subscription Subscribe(Listener listener)
    {
        ListenerId id = AddListener(std::move(listener));
        std::weak_ptr<State> weak = _state;
        return Subscription([weak, id] {
            if (auto s = weak.lock())
                s->Remove(id);
        });
    }

    void RemoveListener(ListenerId id) { _state->Remove(id); }
    void RemoveAllListeners() { _state->entries.clear(); }
    std::size_t listenerCount() const { return _state->entries.size(); }

    void Invoke(Args... args) const
    {
        std::vector<std::shared_ptr<Listener>> snapshot;
        snapshot.reserve(_state->entries.size());
        for (auto& e : _state->entries)
            snapshot.push_back(e.listener);
        for (auto& l : snapshot)
            (*l)(args...);
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> listener;
    };
    struct State {
        std::vector<Entry> entries;
        ListenerId nextId = 1;
        void Remove(ListenerId id)
        {
            std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
        }
    };
    std::shared_ptr<State> _state;
};
