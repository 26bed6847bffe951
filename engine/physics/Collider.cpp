/*
 * Ties a collider's life to the PhysicsWorld registry and answers questions about this one volume.
 * bounds and Raycast read the transform at the moment of the call, not the pose the world has
 * cached.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

Collider::~Collider()
{
    // The derived part is already gone here, so no exits are reported to handlers. After OnDisable
    // this finds no entry and does nothing.
    PhysicsWorld::Get().Remove(this, false);
}

void Collider::OnEnable()
{
    PhysicsWorld::Get().Add(this);
}

void Collider::OnDisable()
{
    PhysicsWorld::Get().Remove(this, true);
}

Rigidbody* Collider::attachedRigidbody() const
{
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

Bounds Collider::bounds() const
{
    Vector3 c, s;
    GetLocalBox(c, s);
    return Bounds(c, glm::abs(s)).Transformed(transform()->localToWorldMatrix());
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const
{
    Vector3 c, s;
    GetLocalBox(c, s);
    Matrix4 world = transform()->localToWorldMatrix();
    float det = glm::determinant(world);
    // Written as a negation so that a NaN determinant is refused too, along with a scale of zero.
    if (!(std::abs(det) > 1e-12f))
        return false;
    if (!PhysicsWorld::RayBox(ray, glm::inverse(world), c, s, maxDistance, hit))
        return false;
    hit.collider = const_cast<Collider*>(this);
    return true;
}
