/*
 * Stores a local position, rotation and scale and derives the world values by walking up the
 * parents on each call, so nothing is cached and a parent's change shows at once. World setters
 * convert back into the parent's space. SetParent also moves ownership: the GameObject's
 * unique_ptr passes to the new parent's children or to a scene's roots, and EngineState is told if
 * the object's active state changed.
 */
#include "engine/scene/Transform.h"

#include "engine/log/Log.h"
#include "engine/scene/EngineState.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

Transform::~Transform() = default;

Transform* Transform::root()
{
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return t;
}

// Counts a transform as its own child, which is how SetParent also refuses the object itself as
// parent.
bool Transform::IsChildOf(const Transform* other) const
{
    for (const Transform* t = this; t; t = t->_parent)
        if (t == other)
            return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == _parent)
        return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Transform '" + name() + "' cannot become a child of itself or of its own child");
        return;
    }
    GameObject* go = gameObject();
    // World values, active state and scene must be read while the old parent still counts.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    const bool was = go->activeInHierarchy();
    Scene* scene = go->scene();

    std::unique_ptr<GameObject> owned = EngineState::TakeOut(go);
    if (!owned) {
        Log::Error("Transform '" + name() + "' belongs to a detached hierarchy root and cannot be moved");
        return;
    }
    if (parent) {
        _parent = parent;
        parent->_children.PushBack(std::move(owned));
    } else {
        // Without a parent the object joins the roots of the scene it was in, or of the active one
        // if it had none.
        Scene* target = scene ? scene : &EngineState::Get().activeScene();
        go->_rootScene = target;
        target->_roots.PushBack(std::move(owned));
    }
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        Vector3 parentScale = _parent ? _parent->lossyScale() : Vector3(1.0f);
        // A world scale of 6 under a parent scale of 2 gives 3; on an axis where the parent is 0
        // the world value is kept, which avoids dividing by zero.
        for (int i = 0; i < 3; ++i)
            localScale[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
    }
    const bool now = go->activeInHierarchy();
    if (was != now) {
        if (now)
            EngineState::Get().HierarchyActivated(go);
        else
            EngineState::Get().HierarchyDeactivated(go);
    }
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return _children[static_cast<std::size_t>(index)]->transform();
}

Transform* Transform::Find(std::string_view path) const
{
    const Transform* t = this;
    // "Arm/Hand" looks for a direct child Arm, then for Hand among its children. The first match
    // by name is followed with no going back, and an empty path gives null.
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (std::size_t i = 0; !next && i < t->_children.size(); ++i)
            if (GameObject* child = t->_children[i]; child->name == part)
                next = child->transform();
        if (!next)
            return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const
{
    if (_parent)
        return _parent->_children.IndexOf(gameObject());
    if (Scene* s = gameObject()->scene())
        return s->_roots.IndexOf(gameObject());
    return 0;
}

void Transform::SetSiblingIndex(int index)
{
    int from = GetSiblingIndex();
    if (from < 0)
        return;
    if (_parent)
        _parent->_children.Move(from, index);
    else if (Scene* s = gameObject()->scene())
        s->_roots.Move(from, index);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Vector3 Transform::position() const
{
    return _parent ? _parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const Vector3& world)
{
    localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const
{
    return _parent ? _parent->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quaternion& world)
{
    // World is parent times local, so local is the parent's inverse times world; normalizing keeps
    // rounding errors from building up.
    localRotation = _parent ? glm::normalize(glm::inverse(_parent->rotation()) * world) : world;
}

Vector3 Transform::lossyScale() const
{
    // Multiplied per axis without regard to rotation, so it is only approximate for a child
    // rotated under an unevenly scaled parent.
    return _parent ? _parent->lossyScale() * localScale : localScale;
}

Matrix4 Transform::localToWorldMatrix() const
{
    Matrix4 local = Math::TRS(localPosition, localRotation, localScale);
    // The parent stands on the left, so the local transform applies to a point first.
    return _parent ? _parent->localToWorldMatrix() * local : local;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& local) const
{
    // A w of 1 makes the translation count.
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const
{
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

// Only rotation applies, so position and scale have no effect.
Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }

Vector3 Transform::InverseTransformDirection(const Vector3& world) const
{
    return glm::inverse(rotation()) * world;
}

void Transform::Translate(const Vector3& delta, Space space)
{
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space)
{
    Quaternion q = Math::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        localRotation = glm::normalize(localRotation * q);
    else
        SetRotation(glm::normalize(q * rotation()));
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees)
{
    Quaternion q = Math::AngleAxis(degrees, axis);
    // With point (1,0,0) and 180 degrees about the y axis, an object at (3,0,0) has the offset
    // (2,0,0), which turns to (-2,0,0) and lands it at (-1,0,0).
    SetPosition(point + q * (position() - point));
    SetRotation(glm::normalize(q * rotation()));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp)
{
    Vector3 d = worldTarget - position();
    // At zero distance there is no direction to face, so the rotation stays.
    if (glm::length(d) > 0.0f)
        SetRotation(Math::LookRotation(d, worldUp));
}
