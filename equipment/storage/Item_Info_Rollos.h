#pragma once

#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

#include <memory>
#include <vector>

class GameObject;
class Material;

// A pyramid of foam rolls: p0 rolls in the bottom row (at most 4), one fewer
// in each row above. Its root collision volume is sized flat and disabled;
// each roll is picked by its own. No layer pass.
class Item_Info_Rollos final : public EquipmentModel {
public:
    static constexpr std::int32_t kMaxRolls = 4;

    // Template of one roll (item model): a cylinder along its local y axis
    // with its own collision volume on the layer "Item".
    Ref<GameObject> rolloPrefab;
    std::vector<std::shared_ptr<Material>> rollosMaterials;

    // Caps p0 at 4 in the caller's array itself, then the base.
    void SetValues(const std::string& itemName, const std::string& itemDescription,
        ItemParameterArray itemParameters, const ItemParameterNameArray& itemParameterNames) override;

    // Draws every roll's material again, in the order they were built.
    void DressCopy() override;

    int levels() const { return _levels; }

protected:
    void BuildParts() override { BuildRollos(); }
    void BuildRollos();
    // Rows of `amount`, amount - 1, ... rolls from height `level` up.
    void BuildRollosRowRecursively(int amount, int level);

private:
    void DressRoll(GameObject& roll) const;

    int _levels = 0;
};
