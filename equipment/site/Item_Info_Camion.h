#pragma once

#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

class GameObject;

// A truck tinted by a colour: p0, p1 and p2 are red, green and blue, 0 to
// 255. The paint goes on the cabin's slot 3 and the box's slots 0 and 1,
// on the renderers' own copies, so that no other truck and no shared
// material takes it. The placement ghost is left as the item manager
// dressed it: the ghost material in every slot.
class Item_Info_Camion : public EquipmentModel {
public:
    static constexpr int kCabinPaintSlot = 3;
    static constexpr int kBoxPaintSlots[] = {0, 1};

    // Set in the item model.
    Ref<GameObject> truckCabin;
    Ref<GameObject> truckBox;

    float red() const { return _red; }
    float green() const { return _green; }
    float blue() const { return _blue; }

protected:
    Item_Info_Camion()
    {
        _protocol.clearing = Clearing::NONE;
        _protocol.layerPass = true;
    }
    Item_Info_Camion(const Item_Info_Camion&) = default;

    // The colour, each value built within 0 to 255 (the stored values stay).
    void ReadParameters(const SceneContext& layout) override;
    void BuildParts() override;

private:
    float _red = 0.0f, _green = 0.0f, _blue = 0.0f;
};

// The 8 m and the 16 m truck: the same code on two item models.
class Item_Info_Camion8m final : public Item_Info_Camion {
public:
    Item_Info_Camion8m() = default;
    Item_Info_Camion8m(const Item_Info_Camion8m&) = default;
};
class Item_Info_Camion16m final : public Item_Info_Camion {
public:
    Item_Info_Camion16m() = default;
    Item_Info_Camion16m(const Item_Info_Camion16m&) = default;
};
