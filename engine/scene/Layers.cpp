/*
 * Translates between layer numbers and names through a table built at compile time, in which
 * unnamed layers stay empty; masks are built from names by way of NameToLayer.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace {
constexpr std::array<std::string_view, Layers::COUNT> kNames = [] {
    std::array<std::string_view, Layers::COUNT> names{};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    names[8] = "Item";
    names[9] = "Floor";
    names[10] = "CameraMoveFloor";
    return names;
}();
} // namespace

int Layers::NameToLayer(std::string_view name)
{
    // Without this, an empty name would match the first unnamed layer, 3.
    if (name.empty())
        return -1;
    for (int i = 0; i < COUNT; ++i)
        if (kNames[i] == name)
            return i;
    return -1;
}

std::string Layers::LayerToName(int layer)
{
    if (layer < 0 || layer >= COUNT)
        return {};
    return std::string(kNames[layer]);
}

unsigned Layers::GetMask(std::initializer_list<std::string_view> names)
{
    unsigned mask = 0;
    // "Water" and "UI" give 0x30; an unknown name becomes -1, which MaskOf turns into 0.
    for (auto name : names)
        mask |= MaskOf(NameToLayer(name));
    return mask;
}
