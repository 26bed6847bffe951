#pragma once

#include "engine/render/Renderer.h"

// Draws the mesh of the MeshFilter on its object.
class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;

    Bounds bounds() const override;
};
