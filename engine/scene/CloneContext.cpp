/*
 * Redirects references inside a copied hierarchy to the copies: known targets are retargeted at
 * once, others wait in a pending table until Finish. The current context is kept per thread, and a
 * context puts its predecessor back when destroyed.
 */
#include "engine/scene/CloneContext.h"

#include "engine/scene/Ref.h"

namespace {
thread_local CloneContext* g_current = nullptr;
}

CloneContext::CloneContext(std::size_t objects) : _previous(g_current)
{
    _copies.reserve(objects);
    g_current = this;
}

CloneContext::~CloneContext() { g_current = _previous; }

CloneContext* CloneContext::current() { return g_current; }

void CloneContext::Map(const Object* original, Object* copy) { _copies[original] = copy; }

void CloneContext::Consider(RefBase& ref)
{
    const Object* target = ref.object();
    if (!target)
        return;
    auto it = _copies.find(target);
    if (it != _copies.end())
        ref.Retarget(it->second);
    else
        _pending[&ref] = target;
}

void CloneContext::Forget(RefBase& ref) { _pending.erase(&ref); }

void CloneContext::Moved(RefBase& from, RefBase& to)
{
    auto it = _pending.find(&from);
    if (it == _pending.end())
        return;
    _pending[&to] = it->second;
}

void CloneContext::Finish()
{
    // Taken out first, so that changes Retarget may cause in _pending cannot disturb the loop.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& [ref, original] : pending) {
        auto it = _copies.find(original);
        if (it != _copies.end())
            ref->Retarget(it->second);
    }
}
