#pragma once

#include "equipment/stations/AnimatorStation.h"

// The tape-edge station: a table turns the mattress while a robot arm runs
// the tape round its edge, watched by a worker. The worker, the arm and the
// table stay out of the print, where the print substitute stands for them.
class Item_Info_TapeEdge final : public AnimatorStation {
public:
    static inline const std::string kState = "TapeEdge_Anim";

    // Set in the item model.
    Ref<GameObject> worker;
    Ref<GameObject> robotArm;
    Ref<GameObject> table;

    Item_Info_TapeEdge() : AnimatorStation(kState, ResetOrder::REWIND_FIRST) {}
    Item_Info_TapeEdge(const Item_Info_TapeEdge&) = default;

    void ModifyGeometryForPrint() override;
    void ResetGeometryToNormal() override;

private:
    void ShowParts(bool shown);
};
