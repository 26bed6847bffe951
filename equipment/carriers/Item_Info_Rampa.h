#pragma once

#include "engine/scene/Ref.h"
#include "equipment/carriers/LevelCarrier.h"

class GameObject;

// The ramp: its deck travels along its rails and then tilts about its first
// end ("PivotContainer") until the far end, carried by a single tower
// stack, reaches the top rack level, and back down. Parameter 3 at 1 hides
// the cover for good.
class Item_Info_Rampa final : public LevelCarrier {
public:
    static constexpr int kHideCoverParameter = 3;
    static inline const std::string kPivotContainerName = "PivotContainer";

    // Part template (item model): the base at the pivot, without a tower.
    Ref<GameObject> baseSinTorre;

    // The tilt that raises the far end to the top level, in degrees: at most
    // upright (90) when the rise is longer than the deck.
    float _targetAngle = 0.0f;
    // Generated at each rebuild: the deck frame turns about its x axis.
    Ref<GameObject> _pivotContainer;

    Item_Info_Rampa();

    // Step 0, timer 0, parked with the deck level, the ghost block hidden.
    void ResetPositions() override;

    // Where the tower and "Rail2" stand along the deck (z, from its middle).
    float towerZ() const;
    // Where the pivot and "Rail1" stand: the deck's first end, half a metre in.
    float pivotZ() const { return 0.5f - static_cast<float>(_tableLength) * 0.5f; }
    // `degrees` folded into (-180, 180].
    static float FoldedAngle(float degrees);

protected:
    void ReadParameters(const SceneContext& layout) override;
    std::string KindName() const override { return "the ramp"; }
    bool HasOwnTemplates() const override { return static_cast<bool>(baseSinTorre); }
    void BuildContainers() override;
    void BuildRails() override;
    void BuildTorres() override;
    // The pivot's x angle down to -_targetAngle (the far end up), and back to 0.
    bool RaiseDeck(float dt) override { return TiltDeck(-_targetAngle, dt); }
    bool LowerDeck(float dt) override { return TiltDeck(0.0f, dt); }

private:
    bool TiltDeck(float angle, float dt);
};
