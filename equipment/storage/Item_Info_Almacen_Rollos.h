#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

#include <memory>

class GameObject;
class Material;

// A roll store: R rows (p0, along z) by C columns (p1, along x) of roll
// pyramids of Lv rolls at the bottom (p2, at most 4), 1 m passages between
// them, on a floor slab. It does not animate. A rebuild keeps the stacks;
// only CreateChildObjects re-lays the grid.
class Item_Info_Almacen_Rollos final : public EquipmentModel {
public:
    // Item model: the roll stack of a cell and the floor material.
    Ref<GameObject> rollosPrefab;
    std::shared_ptr<Material> shadowFloor;
    Ref<GameObject> almacenFloor;

    Item_Info_Almacen_Rollos();

    // Caps p2 at 4 in the caller's array itself (when it has one), then the
    // base.
    void SetValues(const std::string& itemName, const std::string& itemDescription,
        ItemParameterArray itemParameters, const ItemParameterNameArray& itemParameterNames) override;

    int rows() const { return _rows; }
    int columns() const { return _columns; }
    int levels() const { return _levels; }
    float width() const { return _width; }
    float depth() const { return _depth; }
    Vector3 CellPosition(int r, int g) const;

protected:
    void ReadParameters(const SceneContext& layout) override;
    void BuildParts() override;
    std::vector<ChildItem> ChildItems() const override;

private:
    int _rows = 0;
    int _columns = 0;
    int _levels = 0;
    float _rolloDiameter = 1.2f;
    float _rolloLength = 2.0f;
    float _passageWayWidth = 1.0f;
    float _width = 0.0f;
    float _depth = 0.0f;
};
