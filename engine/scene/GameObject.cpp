#include "engine/scene/GameObject.h"

#include "engine/scene/EngineState.h"
#include "engine/scene/Scene.h"

GameObject::GameObject(std::string objectName) : name(std::move(objectName))
{
    auto t = std::make_unique<Transform>();
    t->_gameObject = this;
    _transform = t.get();
    _components.reserve(2); // the transform and, mostly, one more
    _components.push_back(std::move(t));
}

GameObject::~GameObject()
{
    // The whole hierarchy reads as gone before any part of it is freed, so
    // that no Ref hands out an object whose destruction has begun. A parent
    // already did this for its children.
    if (!gone()) {
        // No hook runs here, so one list serves every object; never freed,
        // as objects may still be freed at exit.
        static auto* pending = new std::vector<GameObject*>();
        std::vector<GameObject*>& stack = *pending;
        stack.push_back(this);
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->MarkGone();
            for (auto& c : g->_components)
                c->MarkGone();
            g->_transform->_children.ForEach([&](GameObject* child) { stack.push_back(child); });
        }
    }
    // Children first, so that no child outlives the transform that owns it.
    _transform->_children.Clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent)
{
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* raw = owned.get();
    if (parent) {
        raw->_transform->_parent = parent;
        parent->_children.PushBack(std::move(owned));
    } else {
        Scene& scene = EngineState::Get().targetScene();
        raw->_rootScene = &scene;
        scene._roots.PushBack(std::move(owned));
    }
    return raw;
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name)
{
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

Scene* GameObject::scene() const
{
    const Transform* t = _transform;
    while (t->parent())
        t = t->parent();
    return t->gameObject()->_rootScene;
}

bool GameObject::activeInHierarchy() const
{
    if (!_activeSelf)
        return false;
    if (Transform* p = _transform->parent())
        return p->gameObject()->activeInHierarchy();
    return _rootScene != nullptr;
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active)
        return;
    bool was = activeInHierarchy();
    _activeSelf = active;
    bool now = activeInHierarchy();
    if (was == now)
        return;
    if (now)
        EngineState::Get().HierarchyActivated(this);
    else
        EngineState::Get().HierarchyDeactivated(this);
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    Component* raw = component.get();
    raw->_gameObject = this;
    _components.push_back(std::move(component));
    EngineState::Get().ComponentAdded(raw);
}
