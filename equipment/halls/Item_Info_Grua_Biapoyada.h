#pragma once

#include "equipment/halls/Item_Info_Grua.h"

// The double-supported crane: a bridge of two end pieces, a middle piece
// and a cabinet running on two rails 0.4 m below it, one at each side of
// the hall.
class Item_Info_Grua_Biapoyada final : public Item_Info_Grua {
public:
    // The bridge's middle piece, long along its own y axis, and the cabinet
    // (item model).
    Ref<GameObject> gruaTile;
    Ref<GameObject> gruaArmario;

protected:
    void BuildPlataforma() override;
    void BuildRails() override;
    float RailWallGap() const override { return 0.3f; }
};
