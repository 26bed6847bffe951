#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

// Makes the colliders of its object and of everything under it (down to
// another rigid body) one body: they report trigger contacts with other
// volumes but never among themselves. Contacts need a rigid body on at
// least one side. There is no simulated motion here: the body moves only
// with its transform, whatever the flags say.
class Rigidbody final : public Component {
public:
    bool isKinematic = true;
    bool useGravity = false;

    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
