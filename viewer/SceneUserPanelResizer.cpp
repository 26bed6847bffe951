/*
 * Caches the object's rect, then sets the left offset and height, keeping the bottom offset.
 */
#include "viewer/SceneUserPanelResizer.h"

#include "engine/ui/RectTransform.h"

void SceneUserPanelResizer::Awake()
{
    rectTrans = RectTransform::Get(gameObject());
    RectTransform* rt = rectTrans.get();
    rt->SetOffsetMin(Vector2(mobileOffsetMinX, rt->offsetMin().y));
    rt->sizeDelta.y = mobileHeight;
}
