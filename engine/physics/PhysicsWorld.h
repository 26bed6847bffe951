#pragma once

#include "engine/math/Bounds.h"
#include "engine/physics/BoundingVolumeHierarchy.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class Collider;
class Rigidbody;

// The colliders and rigid bodies taking part, their poses as last read, the
// tree over them and the current trigger contacts. One per process, behind
// Physics and the components' hooks.
class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    void Add(Collider* c);
    // Ends the collider's contacts (reporting the exits) and forgets it.
    void Remove(Collider* c, bool reportExits);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);

    // Reads poses when the frame changed since the last read, or when forced.
    void Sync(bool force);
    // The frame's trigger contacts: enters and exits since the last step.
    void Step();

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned mask);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, unsigned mask);
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& half, const Quaternion& rot,
                                      unsigned mask, bool includeTriggers);
    int count() const { return static_cast<int>(_entries.size()); }

    // An oriented box in world space: centre and three half axes.
    struct Box {
        Vector3 center;
        Vector3 axis[3];
    };
    static Box MakeBox(const Matrix4& world, const Vector3& center, const Vector3& size);
    // Overlap deeper than `slop` along every separating axis.
    static bool Overlap(const Box& a, const Box& b, float slop);
    // Ray against a collider's box given by its matrix; false when the ray
    // starts inside or misses within maxDistance.
    static bool RayBox(const Ray& ray, const Matrix4& inverse, const Vector3& center,
                       const Vector3& size, float maxDistance, RaycastHit& hit);

private:
    struct Entry {
        Collider* collider;
        std::uint64_t id;
        Matrix4 world;
        Matrix4 inverse;
        Vector3 center;
        Vector3 size;
        Bounds bounds;
        bool degenerate;
    };
    using Pair = std::pair<std::uint64_t, std::uint64_t>;

    bool ReadPose(Entry& e, bool force); // true when it changed
    void EnsureTree();
    void Deliver(Collider* self, Collider* other, bool enter);
    bool HitEntry(const Entry& e, const Ray& ray, float maxDistance, unsigned mask, RaycastHit& hit) const;

    std::vector<Entry> _entries;
    std::unordered_map<const Collider*, std::size_t> _index;
    std::unordered_map<std::uint64_t, Collider*> _byId;
    std::vector<Rigidbody*> _bodies;
    std::set<Pair> _contacts;
    BoundingVolumeHierarchy _tree;
    std::vector<Bounds> _treeBoxes;
    bool _rebuild = true;
    bool _refit = false;
    std::int64_t _syncedFrame = -1;
    std::uint64_t _nextId = 1;
};
