#pragma once

#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

#include <cstdint>

class GameObject;

// The foaming machine at the head of a foam line, laid along local z with
// its cutter at the negative end: a fixed 25 m machine base, a covered
// conveyor of T - 30 m with chimneys, a 5 m open conveyor and the block
// cutter. p0 is the total length T (at least 30 once given). Its animation
// grows a foam block out of the line to the layout's block length, cuts it
// with the sweeping blade and sends it away.
class Item_Info_Espumadora final : public EquipmentModel {
public:
    static constexpr std::int32_t kMinimumLength = 30;
    static constexpr std::int32_t _fixedPartLength = 25;
    static constexpr std::int32_t _transportadorDescubiertoLength = 5;
    static constexpr float _blockMoveSpeed = 2.5f;
    static constexpr float kBladeSpeed = 5.0f;
    static constexpr float kBladeStart = -1.8f, kBladeEnd = 1.5f, kBladeHeight = 3.0f;
    static constexpr float kBlockHeight = 0.8f;
    static constexpr float kFirstBlockLife = 2.0f;
    static constexpr int kBladeChild = 4;
    static constexpr int kCutterPrintChild = 5;
    static inline const std::string kCoveredContainerName = "ContainerTransportadorCubierto";
    static inline const std::string kCoverContainerName = "ContainerCubierta";
    static inline const std::string kOpenContainerName = "ContainerTransporadorDescubierto";
    static inline const std::string kBlocksContainerName = "BlocksContainer";

    // Part templates (item model).
    Ref<GameObject> espumadoraBase;
    Ref<GameObject> transportadorEsquina;
    Ref<GameObject> trasnportadorTile;
    Ref<GameObject> cubierta;
    Ref<GameObject> chimenea;
    Ref<GameObject> cortadoraT1;
    Ref<GameObject> ghostBlock;
    Ref<GameObject> ghostBlockEnd;

    // Built parts.
    Ref<GameObject> espumadora;
    Ref<GameObject> cortador;
    Ref<GameObject> cortadorCuchilla;
    Ref<GameObject> blocksContainer;
    Ref<GameObject> containerTransportadorCubierto;
    Ref<GameObject> containerCubierta;
    Ref<GameObject> containerTransporadorDescubierto;
    // Animated blocks.
    Ref<GameObject> firstBlock;
    Ref<GameObject> stillBlock;
    Ref<GameObject> growingBlock;
    // Print solids, between ModifyGeometryForPrint and ResetGeometryToNormal.
    Ref<GameObject> coveredConveyorCube;
    Ref<GameObject> uncoveredConveyorCube;

    Item_Info_Espumadora() { _protocol.layerPass = true; }
    Item_Info_Espumadora(const Item_Info_Espumadora&) = default;

    // A total length of 30 or less becomes [30, 0, 0] in the given array,
    // then the base behaviour.
    void SetValues(const std::string& itemName, const std::string& itemDescription,
        ItemParameterArray itemParameters, const ItemParameterNameArray& itemParameterNames) override;
    // Step 0, timer 0, the blocks gone; the blade stays until step 1.
    void ResetPositions() override;
    // The print solids of the two conveyors (the covered one only when
    // there is one), the print substitutes of the base and the cutter
    // shown, and the blade with its child left out (editor only).
    void ModifyGeometryForPrint() override;
    void ModifyGeometryForPrint(const SceneContext& scene);
    void ResetGeometryToNormal() override;

    std::int32_t totalLength() const { return _totalLength; }
    float modularPartLength() const { return _modularPartLength; }
    std::int32_t blockLength() const { return _blockLength; }

protected:
    // The layout block length (no parameter follows it) and T, M.
    void ReadParameters(const SceneContext& layout) override;
    void BuildParts() override;
    // 1 blocks in, 2 blade across, 3 blade back, 4 the cut block's end
    // set, 5 the block grows, 6 the grown block cut off; then 2 again.
    int AnimationStepCount() const override { return 6; }
    int AnimationLoopStep() const override { return 2; }
    bool AnimationStep(int step, float dt) override;

private:
    void BuildEspumadora();
    // The end pieces of a conveyor `length` long in `container`, the second
    // turned and mirrored, and the tiles between.
    void BuildConveyor(Transform* container, float length, int tiles);
    GameObject* Block(const GameObject& blockTemplate, const std::string& name, const Vector3& scale,
        const Vector3& euler);

    std::int32_t _totalLength = 0;
    float _modularPartLength = 0.0f;
    std::int32_t _blockLength = 0;
};
