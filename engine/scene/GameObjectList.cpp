/*
 * Keeps owned objects in order while letting one leave without shifting the rest. Take empties a
 * slot and counts a hole; operator[], IndexOf and Move first call Compact, which closes the holes
 * and renumbers the objects. The slot number stored in an object must match its position in this
 * vector, since Take and IndexOf find it by that number alone.
 */
#include "engine/scene/GameObjectList.h"

#include "engine/core/Prefetch.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <utility>

GameObjectList::~GameObjectList() { Clear(); }

void GameObjectList::SetSlot(GameObject* object, long slot) { object->_listSlot = slot; }

void GameObjectList::Compact() const
{
    if (_holes == 0)
        return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        if (!_slots[i])
            continue;
        if (out != i)
            _slots[out] = std::move(_slots[i]);
        SetSlot(_slots[out].get(), static_cast<long>(out));
        ++out;
    }
    _slots.resize(out);
    _holes = 0;
}

void GameObjectList::Prefetch() const
{
    // The first few lines: a walk over a long list soon finds its own pace.
    ::Prefetch(_slots.data(), std::min<std::size_t>(_slots.size() * sizeof(_slots[0]), 256));
}

GameObject* GameObjectList::operator[](std::size_t index) const
{
    Compact();
    return _slots[index].get();
}

int GameObjectList::IndexOf(const GameObject* object) const
{
    const long slot = object->_listSlot;
    // The number alone does not prove membership, as the object may hold it for another list; the
    // pointer comparison settles it.
    if (slot < 0 || static_cast<std::size_t>(slot) >= _slots.size() || _slots[static_cast<std::size_t>(slot)].get() != object)
        return -1;
    Compact();
    // Read again because Compact may have lowered it: with slot 1 emptied, the object at 2 moves
    // to 1.
    return static_cast<int>(object->_listSlot);
}

std::vector<GameObject*> GameObjectList::Snapshot() const
{
    std::vector<GameObject*> out;
    out.reserve(size());
    ForEach([&](GameObject* go) { out.push_back(go); });
    return out;
}

void GameObjectList::PushBack(std::unique_ptr<GameObject> object)
{
    // The raw vector size, holes included, is the index the object is about to get; size() would
    // be too low.
    SetSlot(object.get(), static_cast<long>(_slots.size()));
    _slots.push_back(std::move(object));
}

std::unique_ptr<GameObject> GameObjectList::Take(GameObject* object)
{
    const long slot = object->_listSlot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= _slots.size() || _slots[static_cast<std::size_t>(slot)].get() != object)
        return nullptr;
    std::unique_ptr<GameObject> owned = std::move(_slots[static_cast<std::size_t>(slot)]);
    SetSlot(object, -1);
    if (static_cast<std::size_t>(slot) + 1 == _slots.size())
        _slots.pop_back(); // the last one leaves no gap
    else
        ++_holes;
    return owned;
}

void GameObjectList::Move(int from, int to)
{
    Compact();
    const int last = static_cast<int>(_slots.size()) - 1;
    if (from < 0 || from > last)
        return;
    to = std::clamp(to, 0, last);
    auto first = _slots.begin();
    // Moving 1 to 3 turns A B C D into A C D B; slots outside that range keep their objects, so
    // the loop below renumbers 1 to 3 only.
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else if (to < from)
        std::rotate(first + to, first + from, first + from + 1);
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        SetSlot(_slots[static_cast<std::size_t>(i)].get(), i);
}

void GameObjectList::Clear()
{
    // Freed one by one in order: an object's destruction may still look at
    // the list, which must then not hold freed objects.
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        if (!_slots[i])
            continue;
        std::unique_ptr<GameObject> owned = std::move(_slots[i]);
        SetSlot(owned.get(), -1);
        // Counted before the object is freed, so size() is already right if its destruction asks.
        ++_holes;
        owned.reset();
    }
    _slots.clear();
    _holes = 0;
}
