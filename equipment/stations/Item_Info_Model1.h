#pragma once

#include "equipment/stations/AnimatorStation.h"

// The first mattress model: its topper is lifted off the core and laid back.
class Item_Info_Model1 final : public AnimatorStation {
public:
    static inline const std::string kState = "Model1_Anim";
    Item_Info_Model1() : AnimatorStation(kState, ResetOrder::REWIND_FIRST) {}
    Item_Info_Model1(const Item_Info_Model1&) = default;
};
