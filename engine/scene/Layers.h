#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The 32 object layers by number and name. Built in: "Default" 0,
// "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5, and the
// layers of this program: "Item" 8, "Floor" 9, "CameraMoveFloor" 10.
class Layers {
public:
    static constexpr int COUNT = 32;
    static constexpr int DEFAULT = 0;
    static constexpr int IGNORE_RAYCAST = 2;
    static constexpr int UI = 5;
    static constexpr unsigned ALL = 0xffffffffu;
    // What ray casts use when no mask is given: everything but "Ignore Raycast".
    static constexpr unsigned DEFAULT_RAYCAST = ALL & ~(1u << IGNORE_RAYCAST);

    // The layer's number, or -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask with the bits of the named layers; unknown names add nothing.
    static unsigned GetMask(std::initializer_list<std::string_view> names);
    static constexpr unsigned MaskOf(int layer) { return layer >= 0 && layer < COUNT ? 1u << layer : 0u; }
};
