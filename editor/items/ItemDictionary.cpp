/*
 * Keeps items in a vector for their order and a hash map from key to vector position for fast
 * lookup. Each change must leave both in agreement: every key in the map gives the position of its
 * own entry.
 */
#include "editor/items/ItemDictionary.h"

#include "engine/scene/GameObject.h"

bool ItemDictionary::Add(const std::string& key, GameObject* item)
{
    // The current size is the position the new entry is about to take; a key already present stops
    // here, before the vector is touched.
    if (!_index.emplace(key, _entries.size()).second)
        return false;
    _entries.push_back({key, Ref<GameObject>(item)});
    return true;
}

bool ItemDictionary::Remove(std::string_view key)
{
    auto found = _index.find(std::string(key));
    if (found == _index.end())
        return false;
    const std::size_t at = found->second;
    _index.erase(found);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(at));
    // Entries behind the gap have moved down by one: removing B from A, B, C, D takes C from 2 to
    // 1 and D from 3 to 2.
    for (std::size_t i = at; i < _entries.size(); ++i)
        _index[_entries[i].key] = i;
    return true;
}

std::size_t ItemDictionary::RemoveAll(const std::vector<std::string>& keys)
{
    std::vector<bool> doomed(_entries.size(), false);
    std::size_t removed = 0;
    for (const std::string& key : keys) {
        auto found = _index.find(key);
        if (found == _index.end())
            continue;
        doomed[found->second] = true;
        // Erasing the key at once means that a repeat of it in the list is no longer found and not
        // counted twice.
        _index.erase(found);
        ++removed;
    }
    if (removed == 0)
        return 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (doomed[i])
            continue;
        // Survivors slide down over the gaps; an entry still in its place is not moved onto
        // itself.
        if (kept != i)
            _entries[kept] = std::move(_entries[i]);
        _index[_entries[kept].key] = kept;
        ++kept;
    }
    _entries.resize(kept);
    return removed;
}

GameObject* ItemDictionary::Get(std::string_view key) const
{
    auto found = _index.find(std::string(key));
    return found == _index.end() ? nullptr : _entries[found->second].item.get();
}

void ItemDictionary::Clear()
{
    _entries.clear();
    _index.clear();
}
