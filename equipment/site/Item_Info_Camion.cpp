/*
 * Reads three colour channels from the parameters and paints them on the truck's cabin and box.
 * ReadParameters has to run before BuildParts, which turns the stored channels into a colour and
 * logs a warning when a part, its renderer or a slot is missing.
 */
#include "equipment/site/Item_Info_Camion.h"

#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "equipment/common/GeneratedCaps.h"

#include <initializer_list>

namespace {

// Paints `slots` of the renderer on `part` with `colour`, on its own copies.
bool Paint(GameObject* part, std::initializer_list<int> slots, const Color& colour)
{
    Renderer* renderer = part ? part->GetComponent<Renderer>() : nullptr;
    if (!renderer)
        return false;
    std::vector<std::shared_ptr<Material>> own = renderer->materials();
    for (const int slot : slots) {
        // Slots listed before the missing one keep the new colour.
        if (slot >= static_cast<int>(own.size()))
            return false;
        own[static_cast<std::size_t>(slot)]->color = colour;
    }
    return true;
}

} // namespace

void Item_Info_Camion::ReadParameters(const SceneContext& layout)
{
    (void)layout;
    // at() throws std::out_of_range when fewer than three parameters are present.
    const std::vector<std::int32_t>& p = parameters();
    _red = static_cast<float>(GeneratedCaps::Capped(p.at(0), GeneratedCaps::kColourChannel, *this, "red"));
    _green = static_cast<float>(GeneratedCaps::Capped(p.at(1), GeneratedCaps::kColourChannel, *this, "green"));
    _blue = static_cast<float>(GeneratedCaps::Capped(p.at(2), GeneratedCaps::kColourChannel, *this, "blue"));
}

void Item_Info_Camion::BuildParts()
{
    if (gameObject()->name == kGhostName)
        return;
    const Color colour(_red / 255.0f, _green / 255.0f, _blue / 255.0f, 1.0f);
    // Both parts are painted before either result is tested, so a faulty cabin does not leave the
    // box unpainted.
    const bool cabin = Paint(truckCabin.get(), {kCabinPaintSlot}, colour);
    const bool box = Paint(truckBox.get(), {kBoxPaintSlots[0], kBoxPaintSlots[1]}, colour);
    if (!cabin || !box)
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the truck's item model lacks a paint slot");
}
