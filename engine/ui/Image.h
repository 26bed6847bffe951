#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include "engine/ui/RectOffset.h"

#include <memory>
#include <vector>

// A picture (or a plain tinted rectangle without one). A FILLED image shows
// the fraction fillAmount of its picture, along fillOrigin's axis. A SLICED
// image draws its picture as nine pieces cut at the sprite's border: the
// corners at their pixel size (one pixel per canvas unit), the edges stretched
// along them and the centre both ways (see Slice).
class Image : public Graphic {
public:
    enum class Type { SIMPLE, FILLED, SLICED };

    // One piece of a sliced picture: where it goes (canvas units) and what
    // part of the picture it shows (0..1, origin at the picture's lower-left).
    struct SlicePiece {
        ::Rect rect;
        Vector2 uvMin{0.0f};
        Vector2 uvMax{1.0f};
    };
    // The pieces of a picture of textureSize pixels with border (left,
    // bottom, right, top; pixels) sliced over rect, lower-left first, row by
    // row; pieces of zero width or height are left out. When the rectangle is
    // narrower (lower) than the two borders together, both borders shrink
    // alike to fit. Borders are cut to the picture.
    static std::vector<SlicePiece> Slice(const ::Rect& rect, Vector2 textureSize, Vector4 border);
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
