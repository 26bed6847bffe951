/*
 * Sizes a bare hall from three parameters and, for a print with covers, adds one solid box of the
 * same size, which ResetGeometryToNormal removes again.
 */
#include "equipment/halls/Item_Info_Edificio.h"

#include "engine/scene/GameObject.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/PrintSwap.h"

void Item_Info_Edificio::ReadParameters(const SceneContext& layout)
{
    (void)layout; // a building does not follow the layout
    // The list must hold at least three entries, as they are read by index.
    const std::vector<std::int32_t>& p = parameters();
    const auto metres = [&](std::size_t i, const char* what) {
        return static_cast<float>(GeneratedCaps::Capped(p[i], GeneratedCaps::kLengthMetres, *this, what));
    };
    _width = metres(0, "width");
    _depth = metres(1, "depth");
    _height = metres(2, "height");
}

void Item_Info_Edificio::CheckRemoveCoversFromPrint(const SceneContext& scene)
{
    if (!_bPrintCover)
        PrintSwap::IgnoreActiveRenderers(gameObject(), scene);
}

void Item_Info_Edificio::ModifyGeometryForPrint()
{
    // Removed first, so that a repeated call does not leave a second block, and a call without
    // covers leaves none.
    PrintSwap::DestroyPrintSolid(printcube);
    if (_bPrintCover)
        printcube = PrintSwap::MakePrintSolid("Cube", transform(), Vector3(0.0f, _height / 2.0f, 0.0f),
                                              Vector3(_width, _height, _depth));
}

void Item_Info_Edificio::ResetGeometryToNormal() { PrintSwap::DestroyPrintSolid(printcube); }
