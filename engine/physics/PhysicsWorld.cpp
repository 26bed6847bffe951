/*
 * Keeps the registered colliders with their cached poses, a box tree over them and the set of
 * current trigger contacts. Add and Remove mark the tree for rebuilding, Sync rereads poses and
 * marks it for refitting, and EnsureTree does the pending work, so queries and Step call Sync and
 * then EnsureTree before touching the tree. Tree items are indexes into _entries, while contacts
 * are pairs of ids, which outlast the moves of entries. Step compares new contacts with the old
 * set and passes the differences to Deliver, whose handlers may call back into this class.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Ref.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <unordered_set>

namespace {
// Volumes overlapping by less than this are only touching.
constexpr float kContactSlop = 1e-4f;

// Trigger contacts are recomputed once per frame, before routines resume.
[[maybe_unused]] const bool g_stepRegistered =
    (FrameLoop::AddStep(FrameStage::CONTACTS, "physics", [] { Physics::Step(); }), true);
} // namespace

// Created on the first call, so it is ready however early in start-up a collider or body
// registers.
PhysicsWorld& PhysicsWorld::Get()
{
    static PhysicsWorld world;
    return world;
}

void PhysicsWorld::Add(Collider* c)
{
    // Adding a collider twice keeps its first entry and id. After a Remove it gets a fresh id, so
    // old contacts can't be mistaken for new ones.
    if (_index.count(c))
        return;
    // Its pose is read with all the others by the next step or query: a
    // tree to rebuild makes them read every pose first.
    Entry e{c, _nextId++, Matrix4(1.0f), Matrix4(1.0f), Vector3(0.0f), Vector3(0.0f), Bounds(), false};
    _index[c] = _entries.size();
    _byId[e.id] = c;
    _entries.push_back(e);
    _rebuild = true;
}

void PhysicsWorld::Remove(Collider* c, bool reportExits)
{
    auto it = _index.find(c);
    if (it == _index.end())
        return;
    std::size_t i = it->second;
    std::uint64_t id = _entries[i].id;
    _index.erase(it);
    _byId.erase(id);
    // The last entry fills the gap to keep _entries dense: removing slot 1 of 4 moves slot 3 into
    // it. The moved collider's index must follow, and the tree must be rebuilt because its items
    // are these slots.
    if (i + 1 != _entries.size()) {
        _entries[i] = _entries.back();
        _index[_entries[i].collider] = i;
    }
    _entries.pop_back();
    _rebuild = true;

    // Partners are collected and their pairs erased before any handler runs. Handlers can change
    // _contacts, which would upset the iteration, and a nested Remove or the next Step must not
    // report the same exit again.
    std::vector<Collider*> others;
    for (auto p = _contacts.begin(); p != _contacts.end();) {
        if (p->first == id || p->second == id) {
            std::uint64_t other = p->first == id ? p->second : p->first;
            if (auto o = _byId.find(other); o != _byId.end())
                others.push_back(o->second);
            p = _contacts.erase(p);
        } else {
            ++p;
        }
    }
    if (!reportExits)
        return;
    for (Collider* o : others) {
        // Either side may be switched off or destroyed by a handler meanwhile.
        if (!_index.count(o))
            continue;
        Deliver(c, o, false);
        if (_index.count(o))
            Deliver(o, c, false);
    }
}

void PhysicsWorld::AddBody(Rigidbody* b)
{
    if (std::find(_bodies.begin(), _bodies.end(), b) == _bodies.end())
        _bodies.push_back(b);
}

void PhysicsWorld::RemoveBody(Rigidbody* b)
{
    // Contacts found through this body stay in _contacts. The next Step no longer finds them,
    // unless another body still gives rise to them, and reports their exits.
    std::erase(_bodies, b);
}

// Returns true when the cached pose was replaced. An unchanged pose returns early and so saves the
// inverse and the bounds.
bool PhysicsWorld::ReadPose(Entry& e, bool force)
{
    Matrix4 world = e.collider->transform()->localToWorldMatrix();
    Vector3 center, size;
    e.collider->GetLocalBox(center, size);
    if (!force && world == e.world && center == e.center && size == e.size)
        return false;
    e.world = world;
    e.center = center;
    e.size = size;
    float det = glm::determinant(Matrix4(world));
    // The negated comparison also catches NaN. Such an entry gets an identity inverse as a
    // placeholder, and HitEntry skips it before that matrix could be used.
    e.degenerate = !(std::abs(det) > 1e-12f) || !std::isfinite(det);
    e.inverse = e.degenerate ? Matrix4(1.0f) : glm::inverse(world);
    e.bounds = Bounds(center, glm::abs(size)).Transformed(world);
    return true;
}

void PhysicsWorld::Sync(bool force)
{
    // Without force, poses are read once per frame, so later queries in the frame share the same
    // snapshot.
    if (!force && _syncedFrame == Time::frameCount())
        return;
    _syncedFrame = Time::frameCount();
    for (auto& e : _entries)
        if (ReadPose(e, false))
            _refit = true;
}

void PhysicsWorld::EnsureTree()
{
    if (!_rebuild && !_refit)
        return;
    _treeBoxes.resize(_entries.size());
    for (std::size_t i = 0; i < _entries.size(); ++i)
        _treeBoxes[i] = _entries[i].bounds;
    // Rebuilding takes precedence when both flags are set: after an add or remove the slots may
    // name other colliders, which a refit would not notice.
    if (_rebuild)
        _tree.Build(_treeBoxes);
    else
        _tree.Refit(_treeBoxes);
    _rebuild = _refit = false;
}

PhysicsWorld::Box PhysicsWorld::MakeBox(const Matrix4& world, const Vector3& center, const Vector3& size)
{
    Box b;
    b.center = Vector3(world * Vector4(center, 1.0f));
    // Column i of the matrix holds the box's world axis with its scale, so the result is a
    // half-extent vector. A scale of 3 and a size of 2 give length 3 * 1 = 3.
    for (int i = 0; i < 3; ++i)
        b.axis[i] = Vector3(world[i]) * (size[i] * 0.5f);
    return b;
}

// Separating axis test: the boxes are apart if their projections are disjoint on one of 15
// directions, three from each box and nine cross products of their edges.
bool PhysicsWorld::Overlap(const Box& a, const Box& b, float slop)
{
    Vector3 d = b.center - a.center;
    auto separated = [&](const Vector3& axis) {
        float len = glm::length(axis);
        // Parallel edges have a cross product near zero, which gives no usable direction. It is
        // skipped because it can't prove separation.
        if (len < 1e-6f)
            return false;
        Vector3 n = axis / len;
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += std::abs(glm::dot(a.axis[i], n));
            rb += std::abs(glm::dot(b.axis[i], n));
        }
        // Two aligned unit cubes have ra + rb = 1. With a slop of 0.0001, centers 0.99995 apart
        // count as separated, and 0.9998 apart as overlapping. With a slop of zero, exact touching
        // is still separation.
        return std::abs(glm::dot(d, n)) >= ra + rb - slop;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(a.axis[i]) || separated(b.axis[i]))
            return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(glm::cross(a.axis[i], b.axis[j])))
                return false;
    return true;
}

bool PhysicsWorld::RayBox(const Ray& ray, const Matrix4& inverse, const Vector3& center,
                          const Vector3& size, float maxDistance, RaycastHit& hit)
{
    // In the box's own space the ray parameter is still the world distance.
    Vector3 o = Vector3(inverse * Vector4(ray.origin, 1.0f));
    // The w of 0 keeps translation out of the direction. It must not be normalized: under a scale
    // of 2 a unit direction becomes 0.5 long, so a local gap of 3 gives t = 6, the distance in the
    // world.
    Vector3 d = Vector3(inverse * Vector4(ray.direction, 0.0f));
    Vector3 half = glm::abs(size) * 0.5f;
    Vector3 lo = center - half, hi = center + half;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces either lies between them throughout or misses.
        // Handling it here also avoids dividing by zero.
        if (d[i] == 0.0f) {
            if (o[i] < lo[i] || o[i] > hi[i])
                return false;
            continue;
        }
        float t0 = (lo[i] - o[i]) / d[i], t1 = (hi[i] - o[i]) / d[i];
        // Entering through the low face gives a normal pointing to the negative side. If the swap
        // below happens, the ray runs the other way and enters through the high face.
        float s = -1.0f;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.0f;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            axis = i;
            sign = s;
        }
        tExit = std::min(tExit, t1);
    }
    // A negative tEnter means that the ray starts inside the box or past it, so neither hits. No
    // axis is set when the direction is zero. For a box from -1 to 1, a ray from x = -5 along +x
    // enters at 4 and leaves at 6.
    if (axis < 0 || tEnter > tExit || tEnter < 0.0f || tEnter > maxDistance)
        return false;
    Vector3 localNormal(0.0f);
    localNormal[axis] = sign;
    // Normals need the inverse transpose: under uneven scale the plain matrix would tilt them off
    // the surface.
    Vector3 n = glm::transpose(glm::mat3(inverse)) * localNormal;
    hit.normal = glm::length(n) > 0.0f ? glm::normalize(n) : localNormal;
    hit.distance = tEnter;
    hit.point = ray.GetPoint(tEnter);
    return true;
}

bool PhysicsWorld::HitEntry(const Entry& e, const Ray& ray, float maxDistance, unsigned mask, RaycastHit& hit) const
{
    const Collider* c = e.collider;
    if (c->isTrigger || e.degenerate || !(mask & Layers::MaskOf(c->gameObject()->layer)))
        return false;
    if (!RayBox(ray, e.inverse, e.center, e.size, maxDistance, hit))
        return false;
    hit.collider = e.collider;
    return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned mask)
{
    // Colliders added since the last query are read afresh with all the
    // rest, so that objects set up in this frame are seen as they stand.
    Sync(_rebuild);
    EnsureTree();
    bool found = false;
    _tree.Raycast(ray, maxDistance, [&](int i, float& best) {
        RaycastHit h;
        // Boxes are visited by their entry distance, which can be shorter than the true hit, so
        // each hit is compared. The !found case admits a first hit exactly at maxDistance. Using h
        // leaves the caller's hit untouched on a miss.
        if (HitEntry(_entries[static_cast<std::size_t>(i)], ray, best, mask, h) && (!found || h.distance < best)) {
            hit = h;
            best = h.distance;
            found = true;
        }
    });
    return found;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, unsigned mask)
{
    // Colliders added since the last query are read afresh with all the
    // rest, so that objects set up in this frame are seen as they stand.
    Sync(_rebuild);
    EnsureTree();
    std::vector<RaycastHit> hits;
    // The limit is left alone here, because lowering it would prune colliders behind the first
    // hit.
    _tree.Raycast(ray, maxDistance, [&](int i, float&) {
        RaycastHit h;
        if (HitEntry(_entries[static_cast<std::size_t>(i)], ray, maxDistance, mask, h))
            hits.push_back(h);
    });
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& half, const Quaternion& rot,
                                                unsigned mask, bool includeTriggers)
{
    // Colliders added since the last query are read afresh with all the
    // rest, so that objects set up in this frame are seen as they stand.
    Sync(_rebuild);
    EnsureTree();
    Matrix4 m = Math::TRS(center, rot, Vector3(1.0f));
    // MakeBox halves its size argument, so the half extents are doubled first.
    Box box = MakeBox(m, Vector3(0.0f), half * 2.0f);
    // The tree only knows axis-aligned boxes, so the rotated box is enclosed in one for the coarse
    // search, and Overlap then decides exactly.
    Bounds query = Bounds(Vector3(0.0f), half * 2.0f).Transformed(m);
    std::vector<std::pair<std::uint64_t, Collider*>> found;
    _tree.Query(query, [&](int i) {
        const Entry& e = _entries[static_cast<std::size_t>(i)];
        if ((e.collider->isTrigger && !includeTriggers) || !(mask & Layers::MaskOf(e.collider->gameObject()->layer)))
            return;
        if (Overlap(box, MakeBox(e.world, e.center, e.size), 0.0f))
            found.push_back({e.id, e.collider});
    });
    // Ids grow with each Add, so the result comes in order of registration, whatever the tree's
    // layout.
    std::sort(found.begin(), found.end());
    std::vector<Collider*> out;
    for (auto& f : found)
        out.push_back(f.second);
    return out;
}

void PhysicsWorld::Step()
{
    // Contacts begin only at a body's colliders: without bodies and with no
    // contact left to end there is nothing to find, and the poses are read
    // by the next query instead (each query reads them once a frame).
    if (_bodies.empty() && _contacts.empty())
        return;
    // Forced, because a query earlier in this frame may have read the poses before objects moved.
    Sync(true);
    EnsureTree();

    // The colliders of every body; a collider belongs to its nearest body.
    std::unordered_set<const GameObject*> bodyObjects;
    for (Rigidbody* b : _bodies)
        bodyObjects.insert(b->gameObject());
    // Slots can serve as keys because no handler runs, and so no entry moves, until the contacts
    // have been found.
    std::unordered_map<std::size_t, const GameObject*> bodyOf; // entry index -> body object
    for (Rigidbody* b : _bodies) {
        for (Collider* c : b->gameObject()->GetComponentsInChildren<Collider>()) {
            auto it = _index.find(c);
            if (it == _index.end())
                continue;
            const Transform* t = c->transform();
            // With nested bodies the outer one also lists the inner one's colliders. Walking up to
            // the first body object assigns each collider to the inner body only.
            while (t && !bodyObjects.count(t->gameObject()))
                t = t->parent();
            if (t && t->gameObject() == b->gameObject())
                bodyOf[it->second] = b->gameObject();
        }
    }

    std::set<Pair> now;
    for (const auto& entry : bodyOf) {
        const std::size_t i = entry.first;
        const GameObject* body = entry.second;
        const Entry& a = _entries[i];
        Box boxA = MakeBox(a.world, a.center, a.size);
        _tree.Query(a.bounds, [&](int jj) {
            std::size_t j = static_cast<std::size_t>(jj);
            if (j == i)
                return;
            const Entry& b = _entries[j];
            // A contact needs at least one trigger, and the next check drops pairs within one
            // body. Layers play no part.
            if (!a.collider->isTrigger && !b.collider->isTrigger)
                return;
            if (auto bb = bodyOf.find(j); bb != bodyOf.end() && bb->second == body)
                return;
            if (Overlap(boxA, MakeBox(b.world, b.center, b.size), kContactSlop))
                now.insert({std::min(a.id, b.id), std::max(a.id, b.id)});
        });
    }

    // Both sets are sorted, as set_difference requires. From old {(1,2), (1,3)} and new {(1,3),
    // (2,3)}, the pair (1,2) has ended and (2,3) has begun.
    std::vector<Pair> ended, begun;
    std::set_difference(_contacts.begin(), _contacts.end(), now.begin(), now.end(), std::back_inserter(ended));
    std::set_difference(now.begin(), now.end(), _contacts.begin(), _contacts.end(), std::back_inserter(begun));
    // Replaced before any report, so that a Remove called from a handler edits the current
    // contacts and not a set about to be overwritten.
    _contacts = std::move(now);

    auto report = [&](const Pair& p, bool enter) {
        // A handler may have switched off or destroyed either side by now.
        auto a = _byId.find(p.first);
        auto b = _byId.find(p.second);
        if (a == _byId.end() || b == _byId.end())
            return;
        // A handler may run Step again and so replace the set; an enter for a pair no longer in it
        // is dropped.
        if (enter && !_contacts.count(p))
            return;
        Collider* ca = a->second;
        Collider* cb = b->second;
        Deliver(ca, cb, enter);
        if (_byId.count(p.first) && _byId.count(p.second))
            Deliver(cb, ca, enter);
    };
    // Exits go out before enters, so a handler that moves from one contact to another sees the old
    // one end first.
    for (auto& p : ended)
        report(p, false);
    for (auto& p : begun)
        report(p, true);
}

void PhysicsWorld::Deliver(Collider* self, Collider* other, bool enter)
{
    GameObject* targets[2] = {self->gameObject(), nullptr};
    // The second target is used only when the body sits on another object; otherwise its handlers
    // would be called twice.
    if (Rigidbody* body = self->attachedRigidbody(); body && body->gameObject() != targets[0])
        targets[1] = body->gameObject();
    // Handlers may destroy anything at once: hold everything by Ref.
    Ref<Collider> otherRef(other);
    Ref<GameObject> targetRefs[2] = {targets[0], targets[1]};
    for (auto& target : targetRefs) {
        GameObject* go = target.get();
        // Checked as each target's turn comes, since handlers on the first may have switched off
        // or destroyed the second.
        if (!go || go->destroyRequested() || !go->activeInHierarchy())
            continue;
        // Handlers may add or remove components, so the loop runs over its own list and not the
        // object's.
        std::vector<Ref<Component>> components;
        for (auto& c : go->components())
            components.emplace_back(c.get());
        for (auto& ref : components) {
            Component* c = ref.get();
            auto* handler = dynamic_cast<ITriggerHandler*>(c);
            if (!handler || c->destroyRequested())
                continue;
            // A handler that throws is logged, and the remaining handlers still get the contact.
            try {
                if (enter)
                    handler->OnTriggerEnter(other);
                else
                    handler->OnTriggerExit(other);
            } catch (const std::exception& e) {
                Log::Error(std::string("Trigger handler failed: ") + e.what());
            } catch (...) {
                Log::Error("Trigger handler failed");
            }
            // Once a handler has destroyed the other collider, the raw pointer must not reach the
            // next one.
            if (!otherRef)
                return;
        }
    }
}
