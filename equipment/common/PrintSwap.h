#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

#include <string>

class GameObject;
class Renderer;
class Transform;
struct SceneContext;

// The shared steps of swapping print geometry in around the STL export:
// print solids, the print mode's ignore list (editor only) and print
// substitutes (children of the item model, hidden in normal use).
class PrintSwap {
public:
    // An enabled mesh or skinned mesh renderer on an object active in the
    // hierarchy: what the export would write.
    static bool IsActiveRenderer(const Renderer& renderer);

    // Adds the object of every active renderer under `coverRoot` (itself
    // included) to the scene's ignore list. Outside the editor nothing.
    static void IgnoreActiveRenderers(GameObject* coverRoot, const SceneContext& scene);
    // Adds `object` to the scene's ignore list. Outside the editor nothing.
    static void Ignore(GameObject* object, const SceneContext& scene);

    // A print solid: a cube under `parent` with local rotation zero and the
    // given local position and scale, its collision volume disabled and
    // then removed, so that it never takes part in picking.
    static GameObject* MakePrintSolid(const std::string& name, Transform* parent, const Vector3& localPosition,
                                      const Vector3& localScale);
    // Destroys the print solid `solid` refers to, if any, and clears it.
    static void DestroyPrintSolid(Ref<GameObject>& solid);

    // Shows (or hides) the print substitute at `childIndex` of `root`; false
    // when the root has no such child.
    static bool SwitchSubstitute(GameObject* root, int childIndex, bool on);
};
