/*
 * Builds a conveyor from two end pieces and a row of tiles along z, centred on the root.
 * ReadParameters sets the length in whole metres, which BuildTransportador and the print solid
 * both depend on, so it has to run before them.
 */
#include "equipment/conveyors/Item_Info_Transportador.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"
#include "equipment/common/PrintSwap.h"

void Item_Info_Transportador::ReadParameters(const SceneContext& layout)
{
    (void)layout; // a conveyor's length does not follow the layout
    const std::vector<std::int32_t>& p = parameters();
    // A missing parameter gives length 0, which lays no tiles.
    _length = p.empty() ? 0 : GeneratedCaps::Capped(p[0], GeneratedCaps::kLengthMetres, *this, "length");
}

void Item_Info_Transportador::BuildTransportador()
{
    GameObject* end = baseEsquina.get();
    GameObject* tile = baseTile.get();
    if (!end || !tile) {
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the conveyor's item model lacks "
                     + (end ? "its tile template" : "its end-piece template") + "; nothing is built");
        return;
    }
    Transform* root = transform();
    const float half = static_cast<float>(_length) * 0.5f;
    const Vector3 endScale(0.8333f, 1.0f, 1.0f);

    // End pieces are half a metre deep, so their centres sit 0.25 m inside the ends: a length of
    // 10 puts them at z = -4.75 and 4.75.
    _firstEndPosition = Vector3(0.0f, 0.0f, 0.25f - half);
    GeneratedParts::Instance(*end, root, _firstEndPosition)->transform()->localScale = endScale;

    _secondEndPosition = Vector3(0.0f, 0.0f, half - 0.25f);
    Transform* second = GeneratedParts::Instance(*end, root, _secondEndPosition)->transform();
    // The template's outer side faces -z, so the far piece is turned round.
    GeneratedParts::HalfTurn(second);
    second->localScale = endScale;

    const Vector3 tileScale = TileScale();
    // The end pieces take up one metre together, leaving _length - 1 tiles: for 10, nine tiles
    // centred at z = -4 to 4.
    for (int i = 0; i + 1 < _length; ++i)
        GeneratedParts::Instance(*tile, root, Vector3(0.0f, 0.0f, 1.0f - half + static_cast<float>(i)))
            ->transform()->localScale = tileScale;

    // Slightly under full size, so conveyors placed edge to edge keep a small gap between their
    // colliders.
    FitRootCollider(Vector3(0.0f, height * 0.5f, 0.0f),
        Vector3(width * 0.999f, height * 0.999f, static_cast<float>(_length) * 0.999f));
}

void Item_Info_Transportador::ModifyGeometryForPrint()
{
    // Removes the solid of an earlier call, so that repeated calls leave just one.
    PrintSwap::DestroyPrintSolid(printCube);
    printCube = PrintSwap::MakePrintSolid("Cube", transform(), Vector3(0.0f, height * 0.9f * 0.5f, 0.0f),
                                          Vector3(width, height * 0.9f, static_cast<float>(_length)));
}

void Item_Info_Transportador::ResetGeometryToNormal() { PrintSwap::DestroyPrintSolid(printCube); }
