#pragma once

#include <functional>
#include <utility>
#include <vector>

// An event whose listeners each get one firing: Invoke takes the current
// listeners, forgets them, and only then runs them, so a listener that
// registers a new one (for the next firing) keeps it.
template <class... Args>
class OneShotEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t listenerCount() const { return _listeners.size(); }

    void Invoke(Args... args)
    {
        std::vector<Listener> firing = std::exchange(_listeners, {});
        for (auto& l : firing)
            l(args...);
    }

private:
    std::vector<Listener> _listeners;
};
