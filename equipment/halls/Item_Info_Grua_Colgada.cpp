/*
 * Lays out a hung crane along z, where K is the gripper length: one gripper between two end
 * pieces, or two grippers with four end pieces and four rails. SetValues brings the parameter
 * array to four entries, ReadParameters then derives the lengths and the double flag, and the
 * three build methods read that state. BuildPlataforma, BuildPinza and BuildRails repeat the same
 * offsets from K and gap(), so a change to one has to be carried into the others.
 */
#include "equipment/halls/Item_Info_Grua_Colgada.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"

#include <cmath>

void Item_Info_Grua_Colgada::SetValues(const std::string& itemName, const std::string& itemDescription,
    ItemParameterArray itemParameters, const ItemParameterNameArray& itemParameterNames)
{
    const std::size_t given = itemParameters ? itemParameters->size() : 0;
    if (given < kParameterCount) {
        // Three parameters are the normal old record and pass without a warning.
        if (given < kParameterCount - 1)
            Log::Warning("Item " + _itemGUID + " (" + itemName + "): a hung crane with " + std::to_string(given)
                         + " parameters; the missing ones are read as 0");
        // The values go into a new array, so the one the caller passed in is not resized or
        // written to.
        auto widened = std::make_shared<std::vector<std::int32_t>>(kParameterCount, 0);
        for (std::size_t i = 0; i < given; ++i)
            (*widened)[i] = (*itemParameters)[i];
        itemParameters = widened;
    }
    EquipmentModel::SetValues(itemName, itemDescription, std::move(itemParameters), itemParameterNames);
}

float Item_Info_Grua_Colgada::WorkingBlockLength(const SceneContext& layout)
{
    // The viewer works in whole metres.
    SceneContext whole = layout;
    if (layout.kind == SceneContext::Kind::VIEWER)
        whole.blockLength = static_cast<float>(GeneratedCaps::WholePart(layout.blockLength));
    return Item_Info_Grua::WorkingBlockLength(whole);
}

void Item_Info_Grua_Colgada::ReadParameters(const SceneContext& layout)
{
    Item_Info_Grua::ReadParameters(layout);
    // A block length of 12 gives a crane of 14 and a hall of 15. The base method has run first, so
    // these values replace any it set.
    _craneLength = static_cast<float>(GeneratedCaps::WholePart(_blockLength) + 2);
    _buildingLength = _craneLength + 1.0f;
    // Index 3 is unchecked here; it relies on the widening in SetValues.
    _bDoubleCrane = parameters()[3] != 0;
}

float Item_Info_Grua_Colgada::gap() const { return std::fmod(_clipLength, 2.0f) == 0.0f ? 1.0f : 0.5f; }

void Item_Info_Grua_Colgada::BuildPlataforma()
{
    Transform* bridge = _movingPartsHorizontalContainer->transform();
    const float K = _clipLength;
    if (!_bDoubleCrane) {
        const float end = std::floor(K / 3.0f);
        Piece(gruaEsquina, bridge, -end);
        Piece(gruaEsquina, bridge, end, true);
        return;
    }
    // With K = 20, g is 1 and the end pieces stand at -7.5, -3.5, 3.5 and 7.5.
    const float g = gap();
    Piece(gruaEsquina, bridge, 2.5f - K / 2.0f, false, "GruaInicio1");
    Piece(gruaEsquina, bridge, -2.5f - g, true, "GruaFin1");
    Piece(gruaEsquina, bridge, g + 2.5f, false, "GruaInicio2");
    Piece(gruaEsquina, bridge, K / 2.0f - 2.5f, true, "GruaFin2");
}

void Item_Info_Grua_Colgada::BuildPinza()
{
    if (!_bDoubleCrane) {
        Item_Info_Grua::BuildPinza();
        return;
    }
    const float K = _clipLength, g = gap();
    // With K = 20 the grippers span -8.5 to -2.5 and 2.5 to 8.5, and both get 6 as last argument.
    // The different constants, 3 + g and 3.5, also agree for odd K: 21 gives 7 twice.
    Gripper(1.5f - K / 2.0f, -1.5f - g, 2.0f - K / 2.0f, static_cast<int>(K / 2.0f - 3.0f - g));
    Gripper(g + 1.5f, K / 2.0f - 1.5f, g + 2.0f, static_cast<int>(K / 2.0f - 3.5f));
}

void Item_Info_Grua_Colgada::BuildRails()
{
    const float K = _clipLength, y = _craneHeight - 0.17f, half = 0.085f; // half the rail and a little less
    const float span = static_cast<float>(_displacement);
    const auto rail = [&](const std::string& name, float z) {
        GeneratedParts::Rail(name, building(), span, kExtraRailLengthPerSide, y, z, _railThickness);
    };
    if (!_bDoubleCrane) {
        const float end = std::floor(K / 3.0f);
        rail("Cube", -end - half);
        rail("Cube", end + half);
        return;
    }
    // Both rails of a pair lie 0.085 outside their end pieces: K = 20 gives -7.585 and -3.415,
    // then 3.415 and 7.585.
    const float g = gap();
    rail("rail1", 2.5f - K / 2.0f - half);
    rail("rail2", -2.5f - g + half);
    rail("rail3", g + 2.5f - half);
    rail("rail4", K / 2.0f - 2.5f + half);
}
