#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObjectList.h"

#include <memory>
#include <string_view>
#include <vector>

enum class Space { World, Self };

// Position, rotation and scale of an object, and its place in the hierarchy.
// The local values are plain fields; world values are computed through the
// parents on every read.
class Transform final : public Component {
public:
    Vector3 localPosition{0.0f};
    Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale{1.0f};

    Transform() = default;
    ~Transform() override;

    Transform* parent() const { return _parent; }
    // Keeps the world pose when worldPositionStays, else the local values.
    // A null parent makes the object a root of its scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();

    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;

    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 eulerAngles() const { return Math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Math::Euler(degrees)); }
    Vector3 localEulerAngles() const { return Math::EulerAngles(localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { localRotation = Math::Euler(degrees); }
    Vector3 lossyScale() const;

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));

private:
    friend class GameObject;
    friend class EngineState;
    friend class Instantiator;

    Transform* _parent = nullptr;
    GameObjectList _children;
};
