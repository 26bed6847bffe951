#pragma once

#include "engine/scene/Ref.h"
#include "equipment/carriers/RailCarrier.h"

#include <vector>

class GameObject;

// The lift table: a deck as long as the block plus a metre, with a hand rail
// and a cover, that travels along its rails and then lifts straight up
// between two tower stacks to the top rack level and down again. Parameter 1
// (block length) follows the layout's block length and parameter 2 (levels)
// its rack levels; the parameter under the last "vesk_hideCovers" key hides
// the cover for good.
class Item_Info_Mesa_Elevadora final : public RailCarrier {
public:
    static constexpr float kViewerRailOverhang = 3.5f;
    static constexpr float kLevelHeight = 1.9f;
    static constexpr float kTowerBaseHeight = 0.8f;
    // The print solid in the cover's frame (y along the deck, z up).
    static inline const Vector3 kPrintCubePosition{0.0f, 0.0f, 1.684f};
    static inline const Vector3 kPrintCubeScale{3.0f, 1.0f, 1.9f};

    // Part templates (item model).
    Ref<GameObject> mesaEsquina;
    Ref<GameObject> mesaTile;
    Ref<GameObject> barandillaEsquina;
    Ref<GameObject> barandillaTile;
    Ref<GameObject> torreBase;
    Ref<GameObject> torreModulo;
    Ref<GameObject> torreTope;
    Ref<GameObject> vigaEntreTorres;
    Ref<GameObject> cubierta;

    float _verticalMoveSpeed = 2.5f;
    // Dimensions of the last build.
    int _blockLength = 0;
    int _tableLength = 0;
    int _levels = 1;
    // Generated at each rebuild.
    Ref<GameObject> _movingPartsHorizontalContainer;
    Ref<GameObject> _movingPartsVerticalContainer;
    Ref<GameObject> cover;
    // The tower tops, left out of the print.
    std::vector<Ref<GameObject>> objectsToHideFromPrint;
    // Set only between ModifyGeometryForPrint and ResetGeometryToNormal.
    Ref<GameObject> printCube;

    Item_Info_Mesa_Elevadora();

    GameObject* vehicle() const override { return _movingPartsHorizontalContainer.get(); }
    // Step 0, timer 0, parked with the deck down, the ghost block hidden.
    void ResetPositions() override;
    // The tower tops into `scene`'s ignore list, and a solid filling the cover.
    void ModifyGeometryForPrint() override;
    void ModifyGeometryForPrint(const SceneContext& scene);
    void ResetGeometryToNormal() override;

    // The height the deck lifts to.
    float liftHeight() const { return static_cast<float>(_levels - 1) * kLevelHeight; }

protected:
    void ReadParameters(const SceneContext& layout) override;
    void BuildParts() override;
    // 1 out, 2 wait, 3 lift, 4 wait, 5 lower, 6 wait, 7 back, 8 wait.
    int AnimationStepCount() const override { return 8; }
    bool AnimationStep(int step, float dt) override;

private:
    void BuildContainers();
    void BuildVigas();
    void BuildTorres();
    void BuildTower(float z);
    void BuildTable();
    void BuildHandRail();
    void BuildCubierta();
    void BuildBlock();
    // The position of the last "vesk_hideCovers" key, 0 when there is none.
    int HideCoversPosition() const;
};
