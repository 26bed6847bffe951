#pragma once

#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

class GameObject;

// What the cart and the shuttle share: a vehicle that runs on two rails
// across `_displacement` metres with a ghost block on board. At rest it is
// parked at the left end of the span (x = -_displacement / 2); while the
// animations play it drives to the right end, waits 2 s, drives back and
// waits 2 s, over and over.
class RailCarrier : public EquipmentModel {
public:
    static constexpr float kRailOverhang = 1.5f;
    static constexpr float kEndWaitSeconds = 2.0f;

    float width = 3.0f;
    float height = 0.8f;
    float _horizontalMoveSpeed = 5.0f;
    // The travel span of the last build (parameter 0 within [0, the length cap]).
    int _displacement = 0;
    // How far the rails reach past each end of the span.
    float extraRailLengthPerSide = kRailOverhang;
    // The ghost block of the current build, hidden at rest.
    Ref<GameObject> bloqueAnimations;

    // Step 0, timer 0, the vehicle parked, the ghost block hidden.
    void ResetPositions() override;

    // The object that travels (null before the first build).
    virtual GameObject* vehicle() const = 0;

protected:
    RailCarrier();
    RailCarrier(const RailCarrier&) = default;

    // The span from parameter 0, and the rail overhang (`viewerOverhang` in
    // a viewer scene).
    void ReadParameters(const SceneContext& layout) override;
    float viewerOverhang = kRailOverhang;
    void PlaceAtRest() override { ResetPositions(); }
    // 1 out to the right end, 2 wait, 3 back to the left end, 4 wait.
    int AnimationStepCount() const override { return 4; }
    bool AnimationStep(int step, float dt) override;
    // One frame of the drive to the right end (showing the ghost block) or
    // back to the parking place; true on arrival.
    bool DriveOut(float dt);
    bool DriveBack(float dt);

    // The two black rails under the root, "Rail1" at z = `rail1Z` and
    // "Rail2" at z = `rail2Z`.
    void LayRails(float rail1Z, float rail2Z);
    float parkedX() const { return -static_cast<float>(_displacement) * 0.5f; }
    // The kind's only cover: a copy of `coverTemplate` under `parent`, its
    // own y axis (which runs along the deck) and its texture stretched to
    // `length` metres, registered with the cover rule.
    GameObject* BuildStretchedCover(const GameObject& coverTemplate, Transform* parent, int length);
};
