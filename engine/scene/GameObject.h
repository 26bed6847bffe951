#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class Scene;

// A named object of a scene with a transform and any number of components.
// Scenes own root objects, transforms own their children's objects, objects
// own their components.
class GameObject final : public Object {
public:
    using ComponentList = std::vector<std::unique_ptr<Component>, engine_detail::PoolAllocator<std::unique_ptr<Component>>>;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    // Creates an active object in the active scene, or under `parent`.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // An object outside every scene: it and its children never wake up, run
    // or get found. Item models are kept so and copied with Instantiate.
    static std::unique_ptr<GameObject> CreateDetached(std::string name);

    ~GameObject() override;

    Transform* transform() const { return _transform; }
    Scene* scene() const;

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        if constexpr (std::is_copy_constructible_v<T>) {
            component->_cloner = [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        }
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const
    {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested())
                return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested())
                out.push_back(t);
        return out;
    }

    // Depth-first, this object first. Inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const ComponentList& components() const { return _components; }

private:
    friend class EngineState;
    friend class Transform;
    friend class Instantiator;
    friend class GameObjectList;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);

    ComponentList _components; // [0] is the transform
    Transform* _transform = nullptr;
    Scene* _rootScene = nullptr; // set while the object is a root
    bool _activeSelf = true;
    long _listSlot = -1; // its place in the list of roots or children that owns it
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !activeInHierarchy())
        return nullptr;
    if (auto* t = GetComponent<T>())
        return t;
    for (int i = 0; i < _transform->childCount(); ++i)
        if (auto* t = _transform->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy())
        return out;
    auto own = GetComponents<T>();
    out.insert(out.end(), own.begin(), own.end());
    for (int i = 0; i < _transform->childCount(); ++i) {
        auto sub = _transform->GetChild(i)->gameObject()->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const
{
    for (const Transform* t = _transform; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<T>())
            return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const
{
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}
