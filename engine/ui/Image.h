#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <memory>

// A picture (or a plain tinted rectangle without one). A FILLED image shows
// the fraction fillAmount of its picture, along fillOrigin's axis.
class Image : public Graphic {
public:
    enum class Type { SIMPLE, FILLED };
    enum class FillMethod { HORIZONTAL, VERTICAL };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::SIMPLE;
    FillMethod fillMethod = FillMethod::HORIZONTAL;
    bool preserveAspect = false;

    float fillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);

    // The picture's pixel size as preferred size.
    LayoutSizes CalculateLayoutSizes(Vector2 size) const override;

private:
    float _fillAmount = 1.0f;
};
