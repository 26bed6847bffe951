#pragma once

#include "equipment/foamline/BladeCutter.h"

// The portal blade cutter: its blade hangs from a beam 3 m up and sweeps
// 3.3 m across the block. The blade does not print: the editor's print
// leaves it and its own child out.
class Item_Info_CortadorT1 final : public BladeCutter {
public:
    static inline const Vector3 kBladeStart{-1.8f, 3.0f, 0.0f};
    static inline const Vector3 kBladeEnd{1.5f, 3.0f, 0.0f};

    Item_Info_CortadorT1() = default;
    Item_Info_CortadorT1(const Item_Info_CortadorT1&) = default;

    Vector3 BladeStart() const override { return kBladeStart; }
    Vector3 BladeEnd() const override { return kBladeEnd; }

    // The print substitute shown, the blade and its child 0 on the print
    // mode's ignore list (editor only).
    using BladeCutter::ModifyGeometryForPrint;
    void ModifyGeometryForPrint(const SceneContext& scene) override;
};
