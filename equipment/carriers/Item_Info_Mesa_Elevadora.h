#pragma once

#include "engine/scene/Ref.h"
#include "equipment/carriers/LevelCarrier.h"

class GameObject;

// The lift table: its deck travels along its rails and then lifts straight
// up between two tower stacks, joined by beams under the deck, to the top
// rack level and down again. The parameter under the last "vesk_hideCovers"
// key hides the cover for good.
class Item_Info_Mesa_Elevadora final : public LevelCarrier {
public:
    // Part template (item model): the beam between the towers.
    Ref<GameObject> vigaEntreTorres;

    Item_Info_Mesa_Elevadora();

    // Step 0, timer 0, parked with the deck down, the ghost block hidden.
    void ResetPositions() override;

    // The height the deck lifts to.
    float liftHeight() const { return riseHeight(); }

protected:
    void ReadParameters(const SceneContext& layout) override;
    std::string KindName() const override { return "the lift table"; }
    bool HasOwnTemplates() const override { return static_cast<bool>(vigaEntreTorres); }
    void BuildContainers() override;
    void BuildRails() override;
    void BuildVigas() override;
    void BuildTorres() override;
    // The deck frame straight up to the top level, and down to 0.
    bool RaiseDeck(float dt) override { return LiftDeck(liftHeight(), dt); }
    bool LowerDeck(float dt) override { return LiftDeck(0.0f, dt); }

private:
    bool LiftDeck(float height, float dt);
    // The position of the last "vesk_hideCovers" key, 0 when there is none.
    int HideCoversPosition() const;
};
