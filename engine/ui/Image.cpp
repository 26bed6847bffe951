/*
 * Measures pictures for layout and cuts them up for drawing. Slicing depends on nothing but its
 * arguments: from a rectangle, a picture size and a border it makes pieces that pair a target area
 * with the part of the picture shown there. The layout size comes from the sprite's texture and
 * stays zero without one.
 */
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

std::vector<Image::SlicePiece> Image::Slice(const ::Rect& rect, Vector2 textureSize, Vector4 border)
{
    std::vector<SlicePiece> pieces;
    if (textureSize.x <= 0.0f || textureSize.y <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f)
        return pieces;
    // Per axis: the border sizes on the picture (pixels, cut to the picture)
    // and in the rectangle (shrunk alike when they do not fit).
    float lowPx[2], highPx[2], low[2], high[2];
    const float size[2] = {rect.width, rect.height};
    const float tex[2] = {textureSize.x, textureSize.y};
    const float lowBorder[2] = {border.x, border.y};
    const float highBorder[2] = {border.z, border.w};
    for (int axis = 0; axis < 2; ++axis) {
        lowPx[axis] = std::clamp(lowBorder[axis], 0.0f, tex[axis]);
        // The low border is cut first and the high one gets what is left, so the two cannot
        // overlap: 6 and 8 on a 10 pixel picture become 6 and 4.
        highPx[axis] = std::clamp(highBorder[axis], 0.0f, tex[axis] - lowPx[axis]);
        float sum = lowPx[axis] + highPx[axis];
        // Borders of 20 and 20 in a width of 30 give k = 0.75, so 15 each and no centre. The uv
        // cuts below use the unshrunk pixels, so corners are squeezed, not cropped.
        float k = sum > size[axis] ? size[axis] / sum : 1.0f;
        low[axis] = lowPx[axis] * k;
        high[axis] = highPx[axis] * k;
    }
    const float xs[4] = {rect.x, rect.x + low[0], rect.x + rect.width - high[0], rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + low[1], rect.y + rect.height - high[1], rect.y + rect.height};
    const float us[4] = {0.0f, lowPx[0] / tex[0], 1.0f - highPx[0] / tex[0], 1.0f};
    const float vs[4] = {0.0f, lowPx[1] / tex[1], 1.0f - highPx[1] / tex[1], 1.0f};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            float w = xs[col + 1] - xs[col], h = ys[row + 1] - ys[row];
            if (w <= 0.0f || h <= 0.0f)
                continue;
            pieces.push_back({::Rect(xs[col], ys[row], w, h), Vector2(us[col], vs[row]), Vector2(us[col + 1], vs[row + 1])});
        }
    return pieces;
}
