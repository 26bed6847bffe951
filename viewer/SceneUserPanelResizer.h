#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class RectTransform;

// Gives its panel the mobile layout when created: the lower-left offset's x
// and the height (the desktop values are kept alongside, not applied).
class SceneUserPanelResizer : public Behaviour {
public:
    float mobileOffsetMinX = 0.0f;
    float mobileHeight = 0.0f;
    float pcOffsetMinX = 0.0f;
    float pcHeight = 0.0f;
    Ref<RectTransform> rectTrans;

protected:
    void Awake() override;
};
