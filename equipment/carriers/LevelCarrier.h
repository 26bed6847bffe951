#pragma once

#include "engine/scene/Ref.h"
#include "equipment/carriers/RailCarrier.h"

#include <string>
#include <vector>

class GameObject;

// What the lift table and the ramp share: a rail carrier whose deck, as long
// as the block plus a metre, with a hand rail, a cover and the ghost block,
// serves rack levels. Parameter 1 (block length) follows the layout's block
// length and parameter 2 (levels) its rack levels; the rails reach 1.5 m
// past the span in the editor and 3.5 m in the viewer. Its eight steps drive
// out, wait, raise the deck, wait, lower it, wait, drive back and wait; how
// the deck rises (lifted straight up, or tilted about one end) is the
// kind's.
//
// The kind builds its containers (`_movingPartsVerticalContainer` is the
// deck frame), rails and towers; the deck, hand rail, cover and ghost block
// are built here into the deck frame, and tower stacks by BuildTower.
class LevelCarrier : public RailCarrier {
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
    Ref<GameObject> cubierta;

    // Metres a second (lift table) or degrees a second (ramp).
    float _verticalMoveSpeed = 0.0f;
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

    GameObject* vehicle() const override { return _movingPartsHorizontalContainer.get(); }
    // The tower tops into `scene`'s ignore list, and a solid filling the cover.
    void ModifyGeometryForPrint() override;
    void ModifyGeometryForPrint(const SceneContext& scene);
    void ResetGeometryToNormal() override;

    // How high the top level stands above the lowest.
    float riseHeight() const { return static_cast<float>(_levels - 1) * kLevelHeight; }

protected:
    LevelCarrier();
    LevelCarrier(const LevelCarrier&) = default;

    // The span, the rail overhang, and the follow rule with levels on
    // parameters 1 and 2: the block length within its cap, the levels
    // within [1, the cap] (none would aim the deck below the floor).
    void ReadParameters(const SceneContext& layout) override;
    // The kind's containers, rails, beams and towers, then the deck, hand
    // rail, cover and ghost block. Without every template nothing is built.
    void BuildParts() override;
    int AnimationStepCount() const override { return 8; }
    bool AnimationStep(int step, float dt) override;

    // ---- what a kind fills ----
    // The kind's name in a log line ("the ramp").
    virtual std::string KindName() const = 0;
    // Whether the kind's own templates are set (the shared ones are checked here).
    virtual bool HasOwnTemplates() const = 0;
    virtual void BuildContainers() = 0;
    virtual void BuildRails() = 0;
    virtual void BuildVigas() {}
    virtual void BuildTorres() = 0;
    // One frame of raising the deck to the top level (step 3) or bringing
    // it back down (step 5); true when it has arrived.
    virtual bool RaiseDeck(float dt) = 0;
    virtual bool LowerDeck(float dt) = 0;

    // A tower stack under the horizontal container at `z`: its base, a
    // module for each level above the first, and its top (left out of the
    // print).
    void BuildTower(float z);

private:
    void BuildTable();
    void BuildHandRail();
    void BuildCubierta();
    void BuildBlock();
};
