#pragma once

#include "engine/math/Math.h"

#include <memory>
#include <string>

class Texture;

// A picture an Image shows: a texture, or only a name of a picture the
// window backend knows. Shared between images; compare by pointer.
struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;
    // Nine-slice borders in texture pixels: left, bottom, right, top. A
    // SLICED image keeps these margins unscaled and stretches the rest.
    Vector4 border{0.0f};

    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<const Texture> texture, std::string name = {})
    {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(name);
        s->texture = std::move(texture);
        return s;
    }
    static std::shared_ptr<Sprite> Named(std::string name)
    {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(name);
        return s;
    }
};
