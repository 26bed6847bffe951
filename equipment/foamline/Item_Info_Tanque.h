#pragma once

#include "equipment/common/EquipmentModel.h"

// The raw-material tank: a fixed item model built for a 6 m diameter and an
// 8 m height, scaled as a whole to p0 (diameter) and p1 (height), metres.
// Sizes are built within 0 and the length cap, so a zero or negative size
// gives a flat tank, never a mirrored one; the stored values stay.
class Item_Info_Tanque final : public EquipmentModel {
public:
    static constexpr float kModelDiameter = 6.0f;
    static constexpr float kModelHeight = 8.0f;

    Item_Info_Tanque()
    {
        _protocol.clearing = Clearing::NONE;
        _protocol.layerPass = true;
    }
    Item_Info_Tanque(const Item_Info_Tanque&) = default;

    float diameter() const { return _diameter; }
    float height() const { return _height; }

    // Shows (hides) the print substitute, the first child's first child.
    void ModifyGeometryForPrint() override;
    void ResetGeometryToNormal() override;

protected:
    void ReadParameters(const SceneContext& layout) override;
    // The root's own scale.
    void BuildParts() override { BuildTanque(); }

private:
    void BuildTanque();
    void SwitchPrintSubstitute(bool on);

    float _diameter = 0.0f;
    float _height = 0.0f;
};
