#pragma once

#include "engine/math/Math.h"

#include <memory>
#include <vector>

class GameObject;
class Material;
class Transform;

// The foam blocks that block stacks and racks lay out: a block template
// whose local y axis is its length axis and whose child 0 carries the
// scalable face, dressed from two material lists paired by index.
struct StoredBlocks {
    using Materials = std::vector<std::shared_ptr<Material>>;

    // Sets every scalable face material's texture scale to (1, length).
    // The materials are shared by every stack and rack, so this retiles
    // all of them at once.
    static void Retile(const Materials& scalable, float length);

    // One block of `length` metres under `parent` at `localPosition`; one
    // random index gives its renderer fixed[r] and its child 0 scalable[r].
    static GameObject* Place(const GameObject& blockTemplate, Transform* parent, const Vector3& localPosition,
                             float length, const Materials& fixed, const Materials& scalable);
    // Draws `block`'s materials as Place does (nothing without fixed ones).
    static void Dress(GameObject& block, const Materials& fixed, const Materials& scalable);
};
