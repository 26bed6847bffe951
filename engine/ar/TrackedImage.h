#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

#include <string>

enum class TrackingState { NONE, LIMITED, TRACKING };

// A reference picture the session has found, on an object of its own whose
// origin is the picture's centre: x along its width, z towards its top edge,
// y out of the picture towards the camera. Made and moved by the
// TrackedImageManager; other objects may be parented to it.
class TrackedImage final : public Component {
public:
    std::string referenceName;
    // Printed width and height in metres.
    Vector2 size{0.0f};
    // TRACKING while seen in the newest frame; LIMITED (at its last pose) while not.
    TrackingState trackingState = TrackingState::NONE;
    // Index of the picture in the library.
    int referenceIndex = -1;
};
