#pragma once

#include "editor/items/Item_Info.h"

// The measuring arch: the base behaviour, spelled out by the kind.
class Item_Info_ArcoMedida : public Item_Info {
public:
    void ApplyParameters() override { Item_Info::ApplyParameters(); }
    void PlayAnimations(bool bPlay) override { Item_Info::PlayAnimations(bPlay); }
    void ResetPositions() override { Item_Info::ResetPositions(); }
};
