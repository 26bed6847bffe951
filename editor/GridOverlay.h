#pragma once

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

#include <memory>

class Camera;
class Material;

// The floor grid of one camera: lines 1 m apart over the map, a little above
// the floor, drawn after the camera has rendered while enabled.
class GridOverlay : public Behaviour {
public:
    std::shared_ptr<Material> gridMaterial; // its colour is the lines' colour
    int gridSizeX = 100;
    int gridSizeZ = 100;
    float startX = -50.0f;
    float startZ = -50.0f;
    float step = 1.0f;
    float offsetY = 0.03f;
    Color mainColor = Color::white();

    GridOverlay() = default;
    GridOverlay(const GridOverlay& other);

    void SetDimensions(int width, int depth);
    // Adds the grid's lines to the camera's post-render lines.
    void Draw(Camera& camera) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Event<Camera*>::ListenerId _listener = 0;
    bool _listening = false;
};
