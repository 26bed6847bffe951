/*
 * Keeps one rectangle per owner in a single process-wide list. Owners are plain addresses that are
 * compared and not followed, so an owner should remove its entry before its address can be reused.
 */
#include "engine/ui/ScreenRectList.h"

#include "engine/loop/FrameLoop.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<std::pair<const void*, ScreenRect>>& Entries()
{
    static std::vector<std::pair<const void*, ScreenRect>> entries;
    return entries;
}

// Registers the clearing during static initialisation; the variable exists for that side effect.
[[maybe_unused]] const int kResetStep = FrameLoop::AddResetStep([] { ScreenRectList::Clear(); });

} // namespace

void ScreenRectList::Set(const void* owner, const ScreenRect& rect)
{
    auto& entries = Entries();
    // A linear search with replacement in place keeps an owner's position, and so the drawing
    // order, when its rectangle changes.
    auto it = std::find_if(entries.begin(), entries.end(), [owner](const auto& e) { return e.first == owner; });
    if (it != entries.end())
        it->second = rect;
    else
        entries.emplace_back(owner, rect);
}

void ScreenRectList::Remove(const void* owner)
{
    std::erase_if(Entries(), [owner](const auto& e) { return e.first == owner; });
}

std::vector<ScreenRect> ScreenRectList::Rects()
{
    std::vector<ScreenRect> out;
    out.reserve(Entries().size());
    for (const auto& entry : Entries())
        out.push_back(entry.second);
    return out;
}

void ScreenRectList::Clear() { Entries().clear(); }
