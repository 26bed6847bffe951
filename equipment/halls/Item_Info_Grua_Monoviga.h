#pragma once

#include "equipment/halls/Item_Info_Grua.h"

// The single-girder crane: two end pieces whose girders (child 1 of each,
// stretched along z) meet in the middle, on two rails 0.15 m below the
// bridge.
class Item_Info_Grua_Monoviga final : public Item_Info_Grua {
public:
    // The length an end piece covers without its girder.
    static constexpr float _esquinaLength = 1.8405f;
    static constexpr int kGirderChild = 1;

protected:
    void BuildPlataforma() override;
    void BuildRails() override;
    float RailWallGap() const override { return 0.05f; }
};
