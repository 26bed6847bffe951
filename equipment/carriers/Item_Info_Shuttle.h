#pragma once

#include "engine/scene/Ref.h"
#include "equipment/carriers/RailCarrier.h"

class GameObject;

// The shuttle: a fixed vehicle from the item model running on rails across
// the span (parameter 0). The vehicle template's own frame has its local z
// axis pointing up. No cover and no print hooks.
class Item_Info_Shuttle final : public RailCarrier {
public:
    static constexpr float kRailOffset = 0.8f;

    // The vehicle template (item model).
    Ref<GameObject> shuttlePrefab;
    // The vehicle of the current build.
    Ref<GameObject> _shuttle;

    GameObject* vehicle() const override { return _shuttle.get(); }

protected:
    void BuildParts() override;

private:
    void BuildShuttle();
    void BuildBlock();
};
