#pragma once

#include "editor/items/Item_Info.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "equipment/common/FollowRule.h"
#include "equipment/common/SceneContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameObject;
class Material;

// The rules every equipment model shares, as a base its kinds fill:
//
// - the rebuild protocol (ApplyParameters): stop the animation; destroy the
//   generated parts (`_protocol.clearing`); read the layout and the
//   parameters (ReadParameters); build in the unrotated pose (BuildParts);
//   the optional layer pass; the rest pose of a travelling container
//   (PlaceAtRest); the rotation put back; the covers shown as the scene's
//   visibility asks (`_protocol.applyCovers`);
// - the cover rule (CoversVisibility) over the covers its builders add with
//   AddCover, with the hide parameter and the two collider switches of
//   `_covers`;
// - the animation step machine (ItemUpdate) over AnimationStep;
// - the child-item rule (CreateChildObjects, editor only) over ChildItems;
// - a parameter array shorter than the model's keys padded with zeros.
//
// A kind sets `_protocol` and `_covers` in its constructor and overrides the
// hooks it needs. With Clearing::ALL every direct child of the root goes at
// each rebuild, so a kind's part templates live outside its root (beside the
// item model, under the models' container); parts the item model carries as
// children by index need Clearing::NONE. What a kind reads of the scene
// comes in a SceneContext: the Item_Info operations take the active scene's,
// Rebuild and CreateChildObjects also take one a caller fills.
//
//     class Item_Info_Example : public EquipmentModel {
//     public:
//         Item_Info_Example() { _protocol.layerPass = true; }
//     protected:
//         void ReadParameters(const SceneContext& layout) override
//         {
//             _blockLength = FollowRule::BlockLength(parameters(), 1, layout.blockLength, _follow, *this);
//         }
//         void BuildParts() override
//         {
//             AddCover(GeneratedParts::Cube("Roof", transform(), Vector3(0, 4, 0), Vector3(3, 0.1f, _blockLength)));
//         }
//         float _blockLength = 0;
//     };
class EquipmentModel : public Item_Info {
public:
    // Which direct children of the root step 2 of a rebuild destroys.
    enum class Clearing {
        NONE,               // the shape comes wholly from the item model
        ALL,                // every direct child
        ALL_BUT_CHILD_ITEMS // those without an equipment component (crane halls, stores)
    };
    struct Protocol {
        Clearing clearing = Clearing::ALL;
        bool layerPass = false;   // root and every descendant onto the layer "Item"
        bool applyCovers = false; // CoversVisibility with the scene's visibility at the end
    };
    struct CoverSwitches {
        int hideParameterIndex = -1;  // a parameter that, at 1, hides the covers in every visibility
        bool itemCollider = false;    // the root's collision volume follows the covers
        bool coverColliders = false;  // each cover's own collision volume follows it
    };
    // One child item the kind makes in the editor.
    struct ChildItem {
        const GameObject* model = nullptr; // the child item model
        Vector3 localPosition{0.0f};
        std::string name;
        std::string description;
        std::vector<std::int32_t> parameters;
    };

    // The material covers take when the visibility is TRANSPARENT, and the
    // ghost block's (item model).
    std::shared_ptr<Material> transparentMaterial;
    std::shared_ptr<Material> ghostMaterial;

    // 2. Pads a short parameter array, then the base (which rebuilds).
    void SetValues(const std::string& itemName, const std::string& itemDescription,
        ItemParameterArray itemParameters, const ItemParameterNameArray& itemParameterNames) override;
    // 4. The rebuild protocol in the active scene.
    void ApplyParameters() final;
    // The rebuild protocol with `scene`'s values. In a scene that reads
    // nothing the layout values of the previous rebuild are used (0 for a
    // new model) and no visibility is applied.
    void Rebuild(const SceneContext& scene);
    // 5. The cover rule. A value outside Visibility changes nothing.
    void CoversVisibility(Visibility visibility) override;
    // 10. One frame of the step machine with the frame time. A model takes
    // part in the frame only while its animation runs (playing, past rest,
    // with steps): otherwise it is out of the update list, and PlayAnimations
    // puts it back.
    void ItemUpdate() final;
    // 11, 12. The base, then in or out of the update list as above.
    void PlayAnimations(bool bPlay) override;
    void StopAnimations() override;
    // One frame of the step machine with `dt` seconds: nothing while not
    // playing or at step 0; a step that reports done hands on to the next,
    // after the last back to AnimationLoopStep().
    void AdvanceAnimation(float dt);
    // 14. The child-item rule in the active scene.
    void CreateChildObjects() final;
    // The child-item rule with `scene`: only in the editor. Deletes the old
    // child items (on the placement ghost, which keeps them out of the item
    // table, its own child objects), then makes ChildItems(): each a copy of
    // its model with a new identifier and this item as parent, given its
    // values, put under the root at its position with rotation zero, and
    // entered in the item table unless this is the ghost. A child item
    // alike the one made before it (same model, name, description and
    // parameters) is a copy of that finished one instead, which DressCopy
    // then dresses as its own build would have.
    void CreateChildObjects(const SceneContext& scene);
    // What a copy of a built item of this kind draws again that its build
    // draws at random (nothing, unless a kind draws).
    virtual void DressCopy() {}

    const FollowMemory& followMemory() const { return _follow; }
    const std::vector<Ref<GameObject>>& covers() const { return _objectsToHide; }
    const std::vector<std::shared_ptr<Material>>& coverMaterials() const { return _objetsToHideMaterials; }
    const Vector3& cachedCurrentRotation() const { return _cachedCurrentRotation; }

protected:
    EquipmentModel() { SetReceivesUpdates(false); }
    EquipmentModel(const EquipmentModel&) = default;

    // ---- what a kind fills ----
    // Step 3: apply the follow rule (FollowRule over parameters()) and
    // derive the dimensions. `layout` carries the layout settings.
    virtual void ReadParameters(const SceneContext& layout) { (void)layout; }
    // Step 5: make the parts, in the unrotated pose.
    virtual void BuildParts() {}
    // Step 7: put a travelling container at its rest position.
    virtual void PlaceAtRest() {}
    // The animation: how many steps it has, and one frame of `step` (1 to
    // the count); true when the step is done.
    virtual int AnimationStepCount() const { return 0; }
    // The step the loop goes on with after the last (1 unless a kind's
    // first step only sets up what the later ones repeat).
    virtual int AnimationLoopStep() const { return 1; }
    virtual bool AnimationStep(int step, float dt)
    {
        (void)step;
        (void)dt;
        return true;
    }
    // The child items the kind makes (editor only).
    virtual std::vector<ChildItem> ChildItems() const { return {}; }

    // ---- helpers ----
    // The item's own parameter array (shared with the layout record; never
    // null after a rebuild started, padded to the key count).
    std::vector<std::int32_t>& parameters();
    // Registers a cover of the current build with its renderer's material.
    void AddCover(GameObject* cover);
    // Sizes the root's box collision volume (a negative or NaN size
    // component becomes 0). Without one, logs the item model's fault and
    // returns false.
    bool FitRootCollider(const Vector3& center, const Vector3& size);
    // A wait step of `seconds`: while the timer is at most that, adds dt and
    // is not done; on the first frame after, resets the timer and is done.
    bool WaitStep(float seconds, float dt);
    // Moves `coordinate` toward `target` by `speed` x dt; on the frame it
    // reaches or passes it, sets it exactly to `target` and is done.
    static bool MoveStep(float& coordinate, float target, float speed, float dt);

    Protocol _protocol;
    CoverSwitches _covers;
    FollowMemory _follow;
    // The layout settings of the last rebuild that read a scene; its kind is
    // the scene of the current rebuild (NONE when it reads nothing).
    SceneContext _layout;

private:
    void PadParameters();
    static bool Alike(const ChildItem& a, const ChildItem& b);
    // A child item from its model, under the root; null (logged) when the
    // model has no equipment component. `guid` is set to its identifier.
    GameObject* MakeChild(const ChildItem& spec, const SceneContext& scene, std::string& guid);
    // A copy of the child item `made`, under the root.
    GameObject* CopyChild(const GameObject& made, const SceneContext& scene, std::string& guid);
    bool Animating() const;
    void FollowAnimationState() { SetReceivesUpdates(Animating()); }
    void ClearGeneratedParts();
};
