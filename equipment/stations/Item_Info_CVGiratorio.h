#pragma once

#include "equipment/stations/AnimatorStation.h"

// The rotating mattress conveyor: its deck turns a mattress a quarter turn and back.
class Item_Info_CVGiratorio final : public AnimatorStation {
public:
    static inline const std::string kState = "CVGiratorio";
    Item_Info_CVGiratorio() : AnimatorStation(kState, ResetOrder::REWIND_LAST) {}
    Item_Info_CVGiratorio(const Item_Info_CVGiratorio&) = default;
};
