#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

#include <memory>

class GameObject;
class Material;

// The looper: a foam-line machine wholly of its item model, with no
// parameters, whose rebuild only stops the animation. While animations
// play, an edge (the side material's texture, moved by its main texture
// offset) runs along the block's four sides one after the other while the
// roll it peels grows and moves forward with its rod; then the roll goes and
// the rod returns. Stopped, the moving parts are hidden.
class Item_Info_Looper final : public EquipmentModel {
public:
    static constexpr int kPrintSubstituteChild = 1;
    // Where the rod (and the roll on it) starts, and the roll's first scale.
    static inline const Vector3 kRodStart{0.0f, 1.262f, 2.47f};
    static inline const Vector3 kRollStartScale{0.1f, 0.1f, 1.0f};
    static constexpr float kScaleFactor = 4.4444447f;
    static constexpr float kRiseFactor = 4.8192773f;
    static constexpr float kRodReturnSpeed = 0.75f;
    static constexpr float kWaitSeconds = 2.0f;

    // The block's four sides in the order the edge visits them, the roll
    // being wound, its rod and the sheet (item model).
    Ref<GameObject> bottomBlock;
    Ref<GameObject> ascendingBlock;
    Ref<GameObject> topBlock;
    Ref<GameObject> descendingBlock;
    Ref<GameObject> roll;
    Ref<GameObject> rod;
    Ref<GameObject> sheet;
    // The side material that shows the edge (item model); `ghostMaterial`
    // is the plain one.
    std::shared_ptr<Material> ghostEdgeMaterial;

    // Texture-offset units a second on the horizontal and the vertical sides.
    float _horizontalMoveSpeed = 0.15f;
    float _verticalMoveSpeed = 0.23f;
    // How much slower than the edge the roll grows and rises (set at the
    // start of every cycle).
    float scaleFactor = kScaleFactor;
    float riseFactor = kRiseFactor;

    Item_Info_Looper() { _protocol.clearing = Clearing::NONE; }
    Item_Info_Looper(const Item_Info_Looper&) = default;

    // Step 0, timer 0, the rod at its start, the four sides, the roll and
    // the sheet hidden.
    void ResetPositions() override;
    // The print substitute (child 1) shown, and hidden again.
    void ModifyGeometryForPrint() override;
    void ResetGeometryToNormal() override;

    // The x of `side`'s main texture offset (0 without a renderer).
    static float EdgeOffset(const GameObject* side);

protected:
    // 1 shown, the edge on the bottom side; 2 to 5 the edge along each side
    // in turn; 6 along the bottom to where it began; 7 wait, the roll goes;
    // 8 the rod back.
    int AnimationStepCount() const override { return 8; }
    bool AnimationStep(int step, float dt) override;

private:
    // While `side`'s offset is at least `end`, lowers it by `speed` x dt
    // and grows the roll; true on the first frame it is already below,
    // which moves nothing.
    bool RunEdge(GameObject* side, float end, float speed, float dt);
    // Hands the edge from `from` (plain again) to `to`, at offset 0.5.
    void PassEdge(GameObject* from, GameObject* to);
    void Grow(float speed, float dt);
    // Step 1: the moving parts shown at the cycle's start, the edge on the bottom.
    void BeginCycle();
    bool ReturnRod(float dt);
};
