#pragma once

#include "equipment/foamline/BladeCutter.h"

// The long-travel blade cutter: its blade waits 5 m to the side of the
// block and sweeps 6.5 m across it at floor level; it prints as it stands.
class Item_Info_CortadorT8 final : public BladeCutter {
public:
    static inline const Vector3 kBladeStart{-5.0f, 0.0f, 0.0f};
    static inline const Vector3 kBladeEnd{1.5f, 0.0f, 0.0f};

    Item_Info_CortadorT8() = default;
    Item_Info_CortadorT8(const Item_Info_CortadorT8&) = default;

    Vector3 BladeStart() const override { return kBladeStart; }
    Vector3 BladeEnd() const override { return kBladeEnd; }
};
