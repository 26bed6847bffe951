#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

class Camera;

// How large a world-space box comes out in a camera's picture, to choose
// what of it is worth drawing: the world units one pixel spans at the
// box's nearest depth, and whether the whole box would cover less than a
// pixel.
class ViewDetail {
public:
    // `viewportHeight`: the pixels the camera's picture has from bottom to top.
    ViewDetail(const Camera& camera, float viewportHeight);

    // World units one pixel spans at the depth of the box's nearest corner
    // (at least the near plane's), or for an orthographic camera anywhere.
    float PixelSizeAt(const Bounds& bounds) const;
    // Whether the box's diagonal spans less than one pixel there: then
    // nothing in it can cover more than about a pixel.
    bool BelowAPixel(const Bounds& bounds) const;

private:
    Vector3 _eye{0.0f};
    Vector3 _forward{0.0f, 0.0f, 1.0f};
    bool _orthographic = false;
    float _near = 0.0f;
    // Pixel size per unit of depth (perspective) or overall (orthographic).
    float _pixelSize = 0.0f;
};
