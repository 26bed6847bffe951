#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

#include <cstdint>

class GameObject;

// The slitter: a conveyor as long as a block plus 2 m with a slicing
// carriage that runs along it (local z) on two rails, peeling a foam roll
// that grows on the way back. p0 is the block length, which follows the
// layout.
class Item_Info_Slitter final : public EquipmentModel {
public:
    static constexpr float width = 3.0f;
    static constexpr float height = 0.8f;
    static constexpr float _slitterMoveSpeed = 2.0f;
    static constexpr float kRollGrowth = 0.075f; // metres (and scale) per second
    static constexpr float kPause = 1.5f;
    static constexpr int kRollChild = 1, kRodChild = 2, kPrintChild = 3;
    static inline const std::string kMovingContainerName = "MovingPartsContainer";
    static inline const std::string kConveyorContainerName = "TransportadorContainer";

    // Part templates (item model).
    Ref<GameObject> cartEsquina;
    Ref<GameObject> cartTile;
    Ref<GameObject> slicer;

    // Built parts.
    Ref<GameObject> _movingPartsContainer;
    Ref<GameObject> _transportadorContainer;
    Ref<GameObject> slicerInstance;
    Ref<GameObject> rodillo;
    Ref<GameObject> varilla;
    Ref<GameObject> bloqueAnimations;
    Ref<GameObject> conveyorCube;

    Item_Info_Slitter() { _protocol.layerPass = true; }
    Item_Info_Slitter(const Item_Info_Slitter&) = default;

    // Step 0, timer 0; the carriage at the start end, the roll and the rod
    // at their built pose, the roll and the block hidden.
    void ResetPositions() override;
    void ModifyGeometryForPrint() override;
    void ResetGeometryToNormal() override;

    std::int32_t blockLength() const { return _blockLength; }
    std::int32_t transportadorLength() const { return _transportadorLength; }
    const Vector3& initialBarLocalPosition() const { return _initialBarLocalPosition; }
    const Vector3& initialBarLocalScale() const { return _initialBarLocalScale; }

protected:
    void ReadParameters(const SceneContext& layout) override;
    void BuildParts() override;
    // 1 block and roll shown, pause; 2 carriage out; 3 pause; 4 carriage back, the roll growing.
    int AnimationStepCount() const override { return 4; }
    bool AnimationStep(int step, float dt) override;

private:
    void BuildContainers();
    void BuildRails();
    void BuildSlicer();
    void BuildTransportador();
    void BuildBlock();
    // The roll and the rod back at the roll's built pose.
    void RollAtStart();

    std::int32_t _blockLength = 0;
    std::int32_t _transportadorLength = 0;
    Vector3 _initialBarLocalPosition{0.0f};
    Vector3 _initialBarLocalScale{1.0f};
};
