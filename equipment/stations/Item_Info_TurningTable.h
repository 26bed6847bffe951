#pragma once

#include "equipment/stations/AnimatorStation.h"

// The turning table: its top turns the mattress over half a turn at a time.
class Item_Info_TurningTable final : public AnimatorStation {
public:
    static inline const std::string kState = "TurningTable_Anim";
    Item_Info_TurningTable() : AnimatorStation(kState, ResetOrder::REWIND_LAST) {}
    Item_Info_TurningTable(const Item_Info_TurningTable&) = default;
};
