#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

class GameObject;

// The exit conveyor of the foaming line: a fixed shape from its item model
// whose tilting platform (the first child of the root's first child) tips a
// block off its +x side onto the slide, and levels again.
class Item_Info_TransportadorSalida final : public EquipmentModel {
public:
    // Template of the block that rides the platform (item model).
    Ref<GameObject> blockGhostEnd;
    // Taken afresh at every rebuild.
    Ref<GameObject> plataforma;
    // The block of the current cycle, if any.
    Ref<GameObject> block;

    // Speeds and times of the cycle.
    static constexpr float kTiltDegreesPerSecond = 15.0f;
    static constexpr float kTiltDegrees = 15.0f;
    static constexpr float kSlideSeconds = 1.0f;
    static constexpr float kBlockLifeAfterSlide = 0.8f;
    static constexpr float kRestSeconds = 5.0f;
    // Where a new block sits on the platform, in the platform's frame.
    static inline const Vector3 kBlockLocalPosition{-1.45f, -1.0f, 0.0f};
    static inline const Vector3 kBlockLocalEuler{0.0f, 0.0f, 270.0f};
    // How the block slides off, in the root's frame, metres per second.
    static inline const Vector3 kSlideVelocity{2.0f, -0.58f, 0.0f};

    Item_Info_TransportadorSalida() { _protocol.clearing = Clearing::NONE; }

    // Step 0, timer 0, platform level, block gone.
    void ResetPositions() override;
    // Shows the print substitute (root child 1) / hides it again.
    void ModifyGeometryForPrint() override;
    void ResetGeometryToNormal() override;

protected:
    // The rebuild destroys and builds nothing: it finds the platform again
    // and puts the moving parts at rest, so that no block is left on a
    // tilted platform.
    void BuildParts() override;
    // 1 block in, 2 tilt, 3 slide, 4 level, 5 rest.
    int AnimationStepCount() const override { return 5; }
    bool AnimationStep(int step, float dt) override;

private:
    // Moves the block, if any, down the slide for `dt` seconds.
    void SlideBlock(float dt);
};
