/*
 * Copies a hierarchy in two passes: CopyObject recursively builds the new objects and records
 * originals with their copies in a CloneContext, then Finish runs once the whole tree is mapped.
 * The result belongs to no scene until Copy puts it under a parent or among the target scene's
 * roots, applies any given pose and finally activates it.
 */
#include "engine/scene/Instantiate.h"

#include "engine/log/Log.h"
#include "engine/scene/CloneContext.h"
#include "engine/scene/EngineState.h"

#include <cstddef>
#include <typeinfo>

namespace {

std::size_t Count(const GameObject* go)
{
    // One for the object plus one per component, the transform included: a childless object with
    // two further components counts 4. Parts that the copy later skips are counted too.
    std::size_t n = 1 + go->components().size();
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i)
        n += Count(t->GetChild(i)->gameObject());
    return n;
}

} // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent)
{
    return Instantiator::Copy(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent)
{
    return Instantiator::Copy(original, parent, &position, &rotation);
}

GameObject* Instantiator::Copy(const GameObject* original, Transform* parent, const Vector3* position,
                               const Quaternion* rotation)
{
    if (!original)
        return nullptr;
    CloneContext context(Count(original));

    struct Copier {
        CloneContext& context;
        std::unique_ptr<GameObject> CopyObject(const GameObject* from)
        {
            std::unique_ptr<GameObject> to(new GameObject(from->name));
            to->tag = from->tag;
            to->layer = from->layer;
            to->_activeSelf = from->_activeSelf;
            to->_transform->localPosition = from->_transform->localPosition;
            to->_transform->localRotation = from->_transform->localRotation;
            to->_transform->localScale = from->_transform->localScale;
            context.Map(from, to.get());
            context.Map(from->_transform, to->_transform);
            // Starts at 1 because the GameObject constructor already made the transform at index
            // 0.
            for (std::size_t i = 1; i < from->_components.size(); ++i) {
                const Component* c = from->_components[i].get();
                if (c->destroyRequested())
                    continue;
                // AddComponent sets a cloner only for copy-constructible types.
                if (!c->_cloner) {
                    Log::Warning(std::string("Instantiate: a component of '") + from->name +
                                 "' cannot be copied and was left out (" + typeid(*c).name() + ")");
                    continue;
                }
                std::unique_ptr<Component> clone = c->_cloner(*c);
                // Fields are set directly instead of through Attach, which would report the
                // component to the engine while the tree is still half built.
                clone->_gameObject = to.get();
                clone->_enabled = c->_enabled;
                context.Map(c, clone.get());
                to->_components.push_back(std::move(clone));
            }
            from->_transform->_children.ForEach([&](GameObject* child) {
                if (child->destroyRequested())
                    return;
                std::unique_ptr<GameObject> childCopy = CopyObject(child);
                childCopy->_transform->_parent = to->_transform;
                to->_transform->_children.PushBack(std::move(childCopy));
            });
            return to;
        }
    };

    std::unique_ptr<GameObject> copy = Copier{context}.CopyObject(original);
    // Must wait for the full tree, as a component may refer to an object that is copied after it.
    context.Finish();
    copy->name += "(Clone)";

    GameObject* raw = copy.get();
    if (parent) {
        raw->_transform->_parent = parent;
        parent->_children.PushBack(std::move(copy));
    } else {
        Scene& scene = EngineState::Get().targetScene();
        raw->_rootScene = &scene;
        scene._roots.PushBack(std::move(copy));
    }
    // The pose is applied once the parent is linked but before activation, so that hooks run on
    // waking find the object in its final place.
    if (position)
        raw->_transform->SetPosition(*position);
    if (rotation)
        raw->_transform->SetRotation(*rotation);
    if (raw->activeInHierarchy())
        EngineState::Get().HierarchyActivated(raw);
    return raw;
}
