#pragma once

#include "engine/scene/Ref.h"
#include "services/LayoutRecord.h"

#include <string>
#include <vector>

class GameObject;
class ItemDictionary;

// Makes the item of one stored record, as the editor and the viewer load a
// layout: a copy of the record's item model at its stored world position and
// Euler angles, given its identifiers and then its values (the model
// rebuilds itself). It does not enter the item table.
class StoredItemSpawner {
public:
    // The spawned item, or null with `why` saying what was wrong with the
    // record: a kind outside the list of models or only for the print, no
    // identifier, one already in `table`, no pose or parameters, a pose that
    // is not a number, or values the model refuses (then nothing of the item
    // stays in the scene).
    static GameObject* Spawn(const Item& record, const std::vector<Ref<GameObject>>& models,
                             const ItemDictionary& table, std::string& why);
    // Why `record` cannot be made from `models` wherever it goes, or the
    // empty text: the checks of Spawn but the one against the table.
    static std::string Unmakeable(const Item& record, const std::vector<Ref<GameObject>>& models);
};
