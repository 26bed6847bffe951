#pragma once

#include "engine/scene/Ref.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class GameObject;

// The scene's placed items: item identifier -> root object of the item, in
// insertion order (table order is the order every walk over the items uses).
class ItemDictionary {
public:
    struct Entry {
        std::string key;
        Ref<GameObject> item;
    };

    // Appends; false (and nothing changed) when the key is present.
    bool Add(const std::string& key, GameObject* item);
    // Removes the entry of `key`; false when there is none.
    bool Remove(std::string_view key);
    // Removes the entries of all `keys` in one pass, keeping the order of
    // the others (a store's thousand child stacks go at once, not one
    // re-indexing each); returns how many there were.
    std::size_t RemoveAll(const std::vector<std::string>& keys);
    bool ContainsKey(std::string_view key) const { return _index.find(std::string(key)) != _index.end(); }
    // The item of `key`, or null.
    GameObject* Get(std::string_view key) const;
    void Clear();

    std::size_t Count() const { return _entries.size(); }
    const std::vector<Entry>& Entries() const { return _entries; }
    std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
    std::unordered_map<std::string, std::size_t> _index;
};
