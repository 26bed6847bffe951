#pragma once

#include "equipment/stations/AnimatorStation.h"

// The pop-up station: its lift raises the mattress off the line and lowers it.
class Item_Info_PopUp final : public AnimatorStation {
public:
    static inline const std::string kState = "Popup_Anim";
    Item_Info_PopUp() : AnimatorStation(kState, ResetOrder::REWIND_LAST) {}
    Item_Info_PopUp(const Item_Info_PopUp&) = default;
};
