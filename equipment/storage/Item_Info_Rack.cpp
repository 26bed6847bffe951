/*
 * Lines up rack rows along x, centred on the root. The width is worked out first because both the
 * first row's position and the collider need it; one row is then built in full and copied for the
 * rest.
 */
#include "equipment/storage/Item_Info_Rack.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"

#include <cmath>
#include <string>

void Item_Info_Rack::ReadParameters(const SceneContext& layout)
{
    numberOfRows = GeneratedCaps::Capped(GeneratedCaps::WholePart(layout.rackRows), GeneratedCaps::kRackRows, *this,
        "rack rows");
    ReadRackLayout(layout, 1);
    const float R = static_cast<float>(numberOfRows);
    // One extra metre per aisle: five rows have ceil(1.5) = 2 aisles, so 12.5 + 2 = 14.5 m.
    const float gaps = std::ceil((R - 2.0f) / 2.0f);
    _width = numberOfRows > 0 ? 2.5f * R + gaps : 0.0f;
}

void Item_Info_Rack::BuildRack()
{
    float x = 1.25f - _width / 2.0f;
    GameObject* first = nullptr; // the rows are alike: the others are copies of the first
    for (int r = 0; r < numberOfRows; ++r) {
        // An even row starts a new pair, so its step includes the aisle. Five rows stand at -6,
        // -3.5, 0, 2.5 and 6.
        if (r > 0)
            x += r % 2 == 0 ? 3.5f : 2.5f;
        GameObject* row = first ? CopyRow(*first, "RowContainer" + std::to_string(r)) : BuildRow(r);
        if (!first)
            first = row;
        row->transform()->localPosition = Vector3(x, 0.0f, 0.0f);
    }
    FitRackCollider(_width);
}

GameObject* Item_Info_Rack::BuildRow(int rowNumber)
{
    GameObject* row = GeneratedParts::Container("RowContainer" + std::to_string(rowNumber), transform());
    BuildLevels(row->transform());
    return row;
}
