/*
 * Answers alpha, interaction and ray questions by walking up from the object on each call, without
 * caching. Update compares two settings with the values last applied and tells the selectables
 * below when either differs.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace {

// Calls visit(group) for every counting group from the object upwards,
// stopping after the object that holds a group with ignoreParentGroups.
template <typename Visit>
void ForEachGroup(const GameObject* object, Visit visit)
{
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        bool last = false;
        for (const auto& component : go->components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (!group || !group->enabled() || group->destroyRequested())
                continue;
            if (!visit(*group))
                return;
            // Only noted here, so further groups on the same object are still visited before the
            // walk ends.
            last = last || group->ignoreParentGroups;
        }
        if (last)
            return;
    }
}

} // namespace

float CanvasGroup::GroupAlpha(const GameObject* object)
{
    float a = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Alphas multiply: 0.5 on the object and 0.5 on its parent give 0.25.
        a *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return a;
}

bool CanvasGroup::GroupAllowsInteraction(const GameObject* object)
{
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        allowed = g.interactable;
        // Returning false ends the walk, as one refusing group settles the answer.
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::GroupBlocksRaycasts(const GameObject* object)
{
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        blocks = g.blocksRaycasts;
        return blocks;
    });
    return blocks;
}

void CanvasGroup::OnEnable()
{
    _appliedInteractable = interactable;
    _appliedIgnoreParents = ignoreParentGroups;
    NotifySelectables();
}

// A disabled group stops counting, so the selectables have to read their state again.
void CanvasGroup::OnDisable() { NotifySelectables(); }

void CanvasGroup::Update()
{
    // alpha and blocksRaycasts are not compared, so changing them notifies nobody.
    if (_appliedInteractable == interactable && _appliedIgnoreParents == ignoreParentGroups)
        return;
    _appliedInteractable = interactable;
    _appliedIgnoreParents = ignoreParentGroups;
    NotifySelectables();
}

void CanvasGroup::NotifySelectables()
{
    for (Selectable* s : gameObject()->GetComponentsInChildren<Selectable>())
        s->OnCanvasGroupChanged();
}
