/*
 * Sizes a grid of roll stacks around the root and lists the stacks that fill it. SetValues caps
 * the roll count, ReadParameters turns the counts into a footprint, BuildParts spreads the floor
 * and collider over it, and ChildItems gives one stack per cell. Floor, collider and cell centres
 * all depend on that footprint, so the parameters must be read first.
 */
#include "equipment/storage/Item_Info_Almacen_Rollos.h"

#include "engine/scene/GameObject.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/storage/Item_Info_Rollos.h"
#include "equipment/storage/StoreGrid.h"

Item_Info_Almacen_Rollos::Item_Info_Almacen_Rollos()
{
    _protocol.clearing = Clearing::ALL_BUT_CHILD_ITEMS;
    _protocol.layerPass = true;
}

void Item_Info_Almacen_Rollos::SetValues(const std::string& itemName, const std::string& itemDescription,
    ItemParameterArray itemParameters, const ItemParameterNameArray& itemParameterNames)
{
    if (itemParameters && itemParameters->size() > 2 && (*itemParameters)[2] > Item_Info_Rollos::kMaxRolls)
        (*itemParameters)[2] = Item_Info_Rollos::kMaxRolls;
    EquipmentModel::SetValues(itemName, itemDescription, std::move(itemParameters), itemParameterNames);
}

void Item_Info_Almacen_Rollos::ReadParameters(const SceneContext& layout)
{
    (void)layout; // the grid does not follow the layout
    const std::vector<std::int32_t>& p = parameters();
    auto at = [&p](std::size_t i) { return i < p.size() ? p[i] : 0; };
    _rows = StoreGrid::Count(at(0), *this, "rows");
    _columns = StoreGrid::Count(at(1), *this, "columns");
    _levels = GeneratedCaps::Capped(at(2), Item_Info_Rollos::kMaxRolls, *this, "roll levels");
    const float R = static_cast<float>(_rows), C = static_cast<float>(_columns), Lv = static_cast<float>(_levels);
    // Three columns of two rolls take two 1 m passages plus 3 x 2.4 m, so 9.2 m. Without the test,
    // zero columns would give a width of -1 m.
    _width = _columns > 0 ? _passageWayWidth * (C - 1.0f) + _rolloDiameter * Lv * C : 0.0f;
    _depth = _rows > 0 ? _passageWayWidth * (R - 1.0f) + _rolloLength * R : 0.0f;
}

void Item_Info_Almacen_Rollos::BuildParts()
{
    almacenFloor = StoreGrid::Floor(transform(), _width, _depth, shadowFloor);
    FitRootCollider(Vector3(0.0f, 0.025f, 0.0f), Vector3(_width, 0.05f, _depth));
}

Vector3 Item_Info_Almacen_Rollos::CellPosition(int r, int g) const
{
    const float Lv = static_cast<float>(_levels);
    // Starts half a stack in from the edge, then steps by one stack plus a passage: three columns
    // of two rolls stand at x = -3.4, 0 and 3.4. The literals repeat the roll size and passage
    // fields, so both must change together.
    return Vector3(0.6f * Lv - _width / 2.0f + (1.2f * Lv + 1.0f) * static_cast<float>(g), 0.0f,
        1.0f - _depth / 2.0f + 3.0f * static_cast<float>(r));
}

std::vector<EquipmentModel::ChildItem> Item_Info_Almacen_Rollos::ChildItems() const
{
    std::vector<ChildItem> cells;
    if (_rows <= 0 || _columns <= 0)
        return cells;
    cells.reserve(static_cast<std::size_t>(_rows) * static_cast<std::size_t>(_columns));
    for (int r = 0; r < _rows; ++r)
        for (int g = 0; g < _columns; ++g)
            cells.push_back({rollosPrefab.get(), CellPosition(r, g), "Rollos", "Rollos de poliuretano.", {_levels, 0, 0, 0}});
    return cells;
}
