#pragma once

#include "engine/scene/ObjectPool.h"

#include <cstddef>
#include <memory>
#include <vector>

class GameObject;

// The ordered, owning list of a scene's roots or of a transform's children.
// Taking an object out costs O(1): its slot is emptied and the gaps are
// closed, in one pass that keeps the order, on the next read by index.
// Each object knows its own slot, so nothing is ever searched for.
class GameObjectList {
public:
    GameObjectList() = default;
    ~GameObjectList();
    GameObjectList(const GameObjectList&) = delete;
    GameObjectList& operator=(const GameObjectList&) = delete;

    std::size_t size() const { return _slots.size() - _holes; }
    bool empty() const { return size() == 0; }
    GameObject* operator[](std::size_t index) const;
    // The object's place in the list, or -1 when it is not in this list.
    int IndexOf(const GameObject* object) const;
    // The objects in order, as a copy that later changes leave alone.
    std::vector<GameObject*> Snapshot() const;

    void PushBack(std::unique_ptr<GameObject> object);
    // Hands the object over to the caller; null when it is not in this list.
    std::unique_ptr<GameObject> Take(GameObject* object);
    // Moves the object at `from` to `to` (clamped), the others keeping their order.
    void Move(int from, int to);
    // Frees every object, first to last.
    void Clear();

    // Visits the objects in order, skipping emptied slots; the visitor must
    // not add to this list.
    template <class F>
    void ForEach(F&& visit) const
    {
        for (std::size_t i = 0; i < _slots.size(); ++i)
            if (GameObject* go = _slots[i].get())
                visit(go);
    }

    // Asks for the memory of the list's first slots ahead of a walk over them.
    void Prefetch() const;

private:
    void Compact() const;
    static void SetSlot(GameObject* object, long slot);

    mutable std::vector<std::unique_ptr<GameObject>, engine_detail::PoolAllocator<std::unique_ptr<GameObject>>> _slots;
    mutable std::size_t _holes = 0;
};
