#pragma once

#include "engine/scene/Component.h"

#include <string>

// Shows a line of text as a solid (TextMesher with the default outline
// font) in the mesh filter of its object. Render rebuilds the mesh from
// the current size, depth and text.
class TextMesh3D final : public Component {
public:
    float size = 1.0f;
    float depth = 1.0f;
    std::string text;

    // Throws OutlineFontError when the font cannot be loaded.
    void Render();
};
