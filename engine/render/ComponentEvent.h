#pragma once

#include "engine/core/Event.h"

// An Event that a component can hold as a field and still be copied by
// Instantiate: a copy starts without listeners, because the original's
// listeners belong to whoever subscribed to the original.
template <class... Args>
class ComponentEvent : public Event<Args...> {
public:
    ComponentEvent() = default;
    ComponentEvent(const ComponentEvent&) : Event<Args...>() {}
    ComponentEvent& operator=(const ComponentEvent&) { return *this; }
};
