#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <map>
#include <memory>
#include <string>

class Texture;

// How a material is blended: opaque, or transparent by its colour's alpha.
enum class RenderMode { OPAQUE, TRANSPARENT };

// The look of a surface: colour with alpha, blend mode, main texture with
// offset and scale, and named float values (what animations may drive).
// Materials are shared between renderers through shared_ptr; see
// Renderer::material() for the per-renderer copy.
class Material {
public:
    std::string name;
    Color color = Color::white();
    RenderMode renderMode = RenderMode::OPAQUE;
    std::shared_ptr<Texture> mainTexture;
    Vector2 mainTextureOffset{0.0f};
    Vector2 mainTextureScale{1.0f};

    Material() = default;
    explicit Material(std::string materialName) : name(std::move(materialName)) {}

    bool transparent() const { return renderMode == RenderMode::TRANSPARENT; }
    void SetTransparent(bool transparent) { renderMode = transparent ? RenderMode::TRANSPARENT : RenderMode::OPAQUE; }

    // Named values; "color.r", "color.g", "color.b", "color.a",
    // "mainTextureOffset.x/.y" and "mainTextureScale.x/.y" address the fields
    // above, any other name a free value (0 until set).
    void SetFloat(const std::string& property, float value);
    float GetFloat(const std::string& property) const;
    bool HasFloat(const std::string& property) const;

private:
    std::map<std::string, float, std::less<>> _floats;
};
