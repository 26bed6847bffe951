#pragma once

#include "equipment/stations/AnimatorStation.h"

// The second mattress model: its cover opens like a lid and closes.
class Item_Info_Model2 final : public AnimatorStation {
public:
    static inline const std::string kState = "Model2_Anim";
    Item_Info_Model2() : AnimatorStation(kState, ResetOrder::REWIND_LAST) {}
    Item_Info_Model2(const Item_Info_Model2&) = default;
};
