#include "engine/ui/Image.h"

#include "engine/render/Texture.h"

#include <algorithm>

void Image::SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

LayoutSizes Image::CalculateLayoutSizes(Vector2) const
{
    LayoutSizes sizes;
    if (sprite && sprite->texture)
        sizes.preferred = Vector2(float(sprite->texture->Width()), float(sprite->texture->Height()));
    return sizes;
}
