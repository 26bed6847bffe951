#pragma once

#include "editor/items/Item_Info.h"
#include "engine/scene/Ref.h"

#include <string>

class Animator;
class GameObject;

// A mattress-line station: a fixed item model animated by its own keyframe
// player instead of the step machine. It has no parameters and builds
// nothing; a rebuild neither stops nor restarts its animation. While
// playing, every frame plays the station's state (a state already playing
// goes on), enables the player and shows the mattress; paused, the player
// is disabled and the pose and the mattress stay. The player keeps its
// state and time while disabled or inactive, so a paused station, or one
// whose object was inactive meanwhile (a ghost being placed), goes on where
// it stood.
class AnimatorStation : public Item_Info {
public:
    // Set in the item model.
    Ref<Animator> animator;
    Ref<GameObject> matress;
    Ref<GameObject> printRepresentation;

    const std::string& stateName() const { return _stateName; }

    // Nothing: the station keeps playing through edits and layout changes.
    void ApplyParameters() override {}
    void ItemUpdate() override;
    // The state rewound to its start, the player disabled, the mattress hidden.
    void ResetPositions() override;
    void ModifyGeometryForPrint() override;
    void ResetGeometryToNormal() override;

protected:
    // When the reset rewinds the state: before disabling the player and
    // hiding the mattress, or after.
    enum class ResetOrder { REWIND_FIRST, REWIND_LAST };

    AnimatorStation(std::string stateName, ResetOrder order) : _stateName(std::move(stateName)), _resetOrder(order) {}
    AnimatorStation(const AnimatorStation&) = default;

private:
    void Rewind();
    void DisableAndHide();

    std::string _stateName;
    ResetOrder _resetOrder;
};
