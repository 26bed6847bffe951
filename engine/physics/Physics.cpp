/*
 * Forwards static calls to the single PhysicsWorld, which holds the colliders, cached poses and
 * contacts. With autoSyncTransforms set, each query first makes the world compare every pose with
 * its transform; otherwise the world decides when to read them.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

bool Physics::autoSyncTransforms = false;

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned layerMask)
{
    auto& w = PhysicsWorld::Get();
    // Forcing the sync bypasses the once-per-frame check, but only poses that really changed cause
    // the tree to be refitted.
    if (autoSyncTransforms)
        w.Sync(true);
    return w.Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, unsigned layerMask)
{
    // The hit details are computed as usual and then dropped.
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, unsigned layerMask)
{
    auto& w = PhysicsWorld::Get();
    if (autoSyncTransforms)
        w.Sync(true);
    return w.RaycastAll(ray, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, unsigned layerMask, bool includeTriggers)
{
    auto& w = PhysicsWorld::Get();
    if (autoSyncTransforms)
        w.Sync(true);
    return w.OverlapBox(center, halfExtents, orientation, layerMask, includeTriggers);
}

void Physics::Step()
{
    PhysicsWorld::Get().Step();
}

void Physics::SyncTransforms()
{
    PhysicsWorld::Get().Sync(true);
}

int Physics::colliderCount()
{
    return PhysicsWorld::Get().count();
}
