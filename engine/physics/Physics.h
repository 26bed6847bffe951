#pragma once

#include "engine/math/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Layers.h"

#include <limits>
#include <vector>

class Collider;

// Queries against the colliders of the loaded scenes, and the trigger
// contact step.
//
// Collider poses are read from their transforms by a frame's first query,
// by Step, by the first query after colliders were added or removed, and by
// SyncTransforms(); a collider moved after that in the same frame is seen
// from the next frame on, unless autoSyncTransforms is set (which reads
// every pose before every query and costs time in large layouts).
class Physics {
public:
    static constexpr float INFINITY_DISTANCE = std::numeric_limits<float>::infinity();

    static bool autoSyncTransforms;

    // The nearest solid (non-trigger) collider on the mask hit within
    // maxDistance. A ray starting inside a collider does not hit that collider.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY_DISTANCE,
                        unsigned layerMask = Layers::DEFAULT_RAYCAST);
    static bool Raycast(const Ray& ray, float maxDistance = INFINITY_DISTANCE,
                        unsigned layerMask = Layers::DEFAULT_RAYCAST);
    // Every solid collider on the mask hit within maxDistance, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INFINITY_DISTANCE,
                                              unsigned layerMask = Layers::DEFAULT_RAYCAST);
    // Colliders on the mask overlapping the box (half sizes, world rotation).
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                                             unsigned layerMask = Layers::ALL, bool includeTriggers = false);

    // Recomputes the trigger contacts and reports those that began
    // (OnTriggerEnter) and ended (OnTriggerExit) since the last step. Run
    // once per frame by the frame loop. Volumes that merely touch (overlap
    // by less than 0.1 mm) are not in contact, so items set side by side
    // do not touch.
    static void Step();
    static void SyncTransforms();

    // Colliders taking part now.
    static int colliderCount();
};
