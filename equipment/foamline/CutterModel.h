#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

#include <string>
#include <vector>

class GameObject;

// What the four cutters share. A cutter is a fixed item model (its body is
// child 0, its print substitute child 1) whose animation makes and destroys
// the blocks it cuts. Its rebuild is the base reset, which puts it at rest
// as a stop does: the blocks of a cut under way go with it, so that a
// rebuild, a placement ghost or a duplicate made mid-cut leaves no block
// behind (nor in the print), and the moving part the kind turns or sweeps is
// taken from the body again. The moving part keeps its pose.
//
//     class Item_Info_Example final : public CutterModel {
//     protected:
//         std::vector<Ref<GameObject>*> AnimatedBlocks() override { return {&block}; }
//         int AnimationStepCount() const override { return 1; }
//         bool AnimationStep(int, float) override
//         {
//             block = MakeBlock("Block", Vector3(0, 1, 0), Vector3(1));
//             return true;
//         }
//         Ref<GameObject> block;
//     };
class CutterModel : public EquipmentModel {
public:
    static constexpr int kBodyChild = 0;
    static constexpr int kPrintSubstituteChild = 1;

    // Step 0, timer 0, every animated block destroyed (inactive at once,
    // gone at the end of the frame).
    void ResetPositions() final;
    // The print swap in the active scene, and with `scene`: the print
    // substitute shown (a kind may leave parts out of the print, editor
    // only); ResetGeometryToNormal hides it again.
    void ModifyGeometryForPrint() final;
    virtual void ModifyGeometryForPrint(const SceneContext& scene);
    void ResetGeometryToNormal() override;

protected:
    CutterModel() { _protocol.clearing = Clearing::NONE; }
    CutterModel(const CutterModel&) = default;

    // The rebuild: at rest, then TakeParts.
    void BuildParts() final;
    // Takes from the item model what the animation moves or copies, logging
    // what it lacks (nothing by default).
    virtual void TakeParts() {}
    // The references to the blocks the animation makes.
    virtual std::vector<Ref<GameObject>*> AnimatedBlocks() = 0;
    // Destroys every animated block (as DestroyBlock); the step stays.
    void DestroyAnimatedBlocks();
    // Logs the item model's fault: it lacks `what`, and `consequence`.
    void LogModelFault(const std::string& what, const std::string& consequence) const;

    // The body's child `index`, or null with the item model's fault logged
    // (`role` names the part).
    GameObject* BodyPart(int index, const std::string& role);
    // A block the animation makes: a cube with `ghostMaterial` under the
    // root, rotation zero, keeping its own collision volume.
    GameObject* MakeBlock(const std::string& name, const Vector3& localPosition, const Vector3& localScale);
    // A block gone: inactive at once, destroyed at the end of the frame, and
    // its reference cleared.
    static void DestroyBlock(Ref<GameObject>& block);
};
