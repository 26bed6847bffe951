#pragma once

#include "engine/scene/Ref.h"
#include "equipment/halls/HallModel.h"

#include <string>
#include <vector>

class GameObject;
class Transform;

// The base of the three crane halls: a bridge that travels across its hall
// along local x over the span (p1), a gripper hung from it that picks a
// block at one end and sets it down at the other, the runway rails, the hall
// shell around them and, in the editor, a row of block stacks stored as
// child items under the crane. p0 is the stack levels the crane works over
// (it sets the bridge height), p2 the block length, which follows the
// layout's. The kinds differ in their bridge, their rails and their print
// rail walls.
class Item_Info_Grua : public HallModel {
public:
    // Part templates of the item model.
    Ref<GameObject> gruaEsquina;  // a bridge end piece
    Ref<GameObject> pinzaEsquina; // a gripper end piece
    Ref<GameObject> pinzaTile;    // a 1 m gripper piece
    // The item model of the block-stack child items.
    Ref<GameObject> blockPrefab;

    static constexpr float kBlockHeight = 1.2f;
    static constexpr float kExtraRailLengthPerSide = 1.625f;
    static constexpr float kHorizontalMoveSpeed = 5.0f;
    static constexpr float kVerticalMoveSpeed = 2.5f;
    // Where the gripper takes a block and where it sets one down, above the
    // floor.
    static constexpr float kPickHeight = 3.2f;
    static constexpr float kSetDownHeight = 2.4f;
    // The stacks stand 2.9 m apart from 2.9 m inside the span's start, and
    // no closer than 3.5 m to its end.
    static constexpr float kStackPitch = 2.9f;
    static constexpr float kStackEndClearance = 3.5f;
    static inline const std::string kStackName = "Bloque";
    static inline const std::string kStackDescription = "Bloque en pabellón de grúa bi-apoyada";

    // Generated objects of the current build.
    Ref<GameObject> _movingPartsHorizontalContainer;
    Ref<GameObject> _movingPartsVerticalContainer;
    Ref<GameObject> _building;
    Ref<GameObject> _movingBlock;
    // Print solids: set only between ModifyGeometryForPrint and
    // ResetGeometryToNormal.
    Ref<GameObject> printBuildingCube;
    Ref<GameObject> craneSupportcube;
    Ref<GameObject> printRailWall1;
    Ref<GameObject> printRailWall2;

    // Dimensions of the current build (metres).
    float blockLength() const { return _blockLength; }
    float craneHeight() const { return _craneHeight; }
    float ceilingHeight() const { return _ceilingHeight; }
    float craneLength() const { return _craneLength; }
    float clipLength() const { return _clipLength; }
    float buildingLength() const { return _buildingLength; }
    float buildingWidth() const { return _buildingWidth; }
    int displacement() const { return _displacement; }

    // Step 0, timer 0, the bridge at the pick side, the gripper up and the
    // ghost block back under the root, hidden.
    void ResetPositions() override;
    // Without covers in the print the hall shell and the rails are left out.
    void CheckRemoveCoversFromPrint() override { CheckRemoveCoversFromPrint(SceneContext::Active()); }
    void CheckRemoveCoversFromPrint(const SceneContext& scene);
    // With covers the hall prints as one solid block; without, a solid
    // stands under the bridge at rest and, where the kind has a runway on
    // walls, one wall under each rail.
    void ModifyGeometryForPrint() override;
    void ResetGeometryToNormal() override;

protected:
    Item_Info_Grua();
    Item_Info_Grua(const Item_Info_Grua&) = default;

    void ReadParameters(const SceneContext& layout) override;
    // BuildContainers, BuildPlataforma, BuildPinza, BuildEdificio (with the
    // rails), BuildGhostBlock.
    void BuildParts() override;
    void PlaceAtRest() override;
    int AnimationStepCount() const override { return 13; }
    bool AnimationStep(int step, float dt) override;
    std::vector<ChildItem> ChildItems() const override;

    // ---- what each kind gives ----
    // The working block length from the layout's L (the follow rule on p2).
    virtual float WorkingBlockLength(const SceneContext& layout);
    // The bridge, under the horizontal container.
    virtual void BuildPlataforma() = 0;
    // The gripper, under the vertical container: one, by default.
    virtual void BuildPinza();
    // The runway rails, under "Building".
    virtual void BuildRails() = 0;
    // Height below the bridge of the top of the print's rail walls; none
    // when negative.
    virtual float RailWallGap() const = 0;

    // ---- helpers for the kinds ----
    // An instance of `partTemplate` at (0, craneHeight, z) under `parent`,
    // turned half a turn when `turned`; null (logged) without the template.
    GameObject* Piece(const Ref<GameObject>& partTemplate, Transform* parent, float z, bool turned = false,
                      const std::string& name = {});
    // A gripper from `start` to `end` along z: its two end pieces and
    // `tiles` 1 m pieces from `firstTile` on.
    void Gripper(float start, float end, float firstTile, int tiles);
    Transform* building() const;

    float _blockLength = 0.0f;
    float _craneHeight = 0.0f;
    float _ceilingHeight = 0.0f;
    float _craneLength = 0.0f;
    float _clipLength = 0.0f;
    float _buildingLength = 0.0f;
    float _buildingWidth = 0.0f;
    int _displacement = 0;
    // The stack levels the last rebuild built from (p0 within [0, 20]).
    int _stackLevels = 0;
};
