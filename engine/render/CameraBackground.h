#pragma once

#include "engine/ar/CameraFrame.h"
#include "engine/ar/CameraIntrinsics.h"
#include "engine/math/Rect.h"
#include "engine/scene/Behaviour.h"

#include <memory>

// How a camera frame covers a view: the frame scaled alike on both axes of
// the screen (square screen pixels) just enough to fill the view with its
// principal point at the view's centre, the rest cut off; and the vertical
// field of view that makes a perspective camera project as the real one did.
struct CoverFit {
    // Where the frame lands, in pixels of the view from its lower-left corner.
    Rect frameRect;
    float verticalFieldOfView = 60.0f;
};

// The picture of a real camera drawn behind everything a Camera on the same
// object draws, cover-fit to the camera's view (see CoverFit). The drawing
// backend uses Fit with the camera's pixel size, as the AR camera does for
// its projection, so a point of the scene lands on the pixel where the real
// camera saw it.
class CameraBackground : public Behaviour {
public:
    // The newest frame (null: nothing drawn) and the intrinsics it was taken with.
    std::shared_ptr<const CameraFrame> frame;
    CameraIntrinsics intrinsics;

    static CoverFit Fit(const CameraIntrinsics& intrinsics, float viewWidth, float viewHeight);
};
