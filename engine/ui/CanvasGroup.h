#pragma once

#include "engine/ui/UIBehaviour.h"

class GameObject;

// Settings for a whole branch of a UI at once: what lies on its object and
// below it is drawn with alpha times the alpha of every group above it,
// takes no input while interactable is off (its selectables read as not
// interactable) and is not hit by the pointer while blocksRaycasts is off
// (the pointer reaches what lies under it). A group with ignoreParentGroups
// set ends the chain: groups above it have no effect on its branch. Only
// enabled groups count (on an inactive object too: what is read there holds
// once it is shown).
class CanvasGroup : public UIBehaviour {
public:
    float alpha = 1.0f; // 0..1 (clamped where used)
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The product of the alphas of the groups over an object (its own included); 1 without groups.
    static float GroupAlpha(const GameObject* object);
    // Whether no group over the object turns interaction off.
    static bool GroupAllowsInteraction(const GameObject* object);
    // Whether no group over the object turns ray casting off.
    static bool GroupBlocksRaycasts(const GameObject* object);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Lets the selectables below show (and act on) a change of the group's interaction.
    void NotifySelectables();
    bool _appliedInteractable = true;
    bool _appliedIgnoreParents = false;
};
