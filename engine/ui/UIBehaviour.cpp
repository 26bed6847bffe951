/*
 * Finds a component's rect transform and canvas; the parents are searched for a canvas only when
 * there is no rect transform.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

RectTransform* UIBehaviour::rectTransform() const { return RectTransform::Get(gameObject()); }

Canvas* UIBehaviour::canvas() const
{
    auto* rt = RectTransform::Of(gameObject());
    if (rt)
        return rt->canvas();
    return gameObject()->GetComponentInParent<Canvas>();
}
