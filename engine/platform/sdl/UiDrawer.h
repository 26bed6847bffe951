#pragma once

#include "engine/math/Math.h"
#include "engine/platform/sdl/GlProgram.h"
#include "engine/platform/sdl/GlTextureCache.h"
#include "engine/platform/sdl/GlyphAtlas.h"
#include "engine/platform/sdl/RenderStats.h"
#include "engine/ui/RectOffset.h"

#include <optional>
#include <unordered_map>
#include <vector>

class Canvas;
class GameObject;
class Image;
class InputField;
class Text;

// Draws over the scene the screen rectangles of ScreenRectList, then the
// canvases, the lowest first (world-space ones, then overlays by sorting order), each in hierarchy order: images (sprite
// or plain, tint, fill, preserved aspect, nine slices) and texts (glyphs from
// the engine's font at their on-screen size, per-character colours and link
// colour multipliers), everything faded by the canvas groups above it, an input field's
// selection behind its text and its blinking caret in front, everything
// under a RectMask2D clipped to the mask's rectangle. Rectangles are those of
// the canvas's last layout pass, so what is drawn is what the pointer hits.
class UiDrawer {
public:
    explicit UiDrawer(GlTextureCache& textures);
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

    void Init();
    void Draw(int targetWidth, int targetHeight, RenderStats& stats);

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a, mode;
    };
    // A run of quads in drawing order with one texture, blended or, where
    // every pixel they cover comes out fully opaque, written as they are;
    // plain: pictures of the white texture only, drawn in their colour.
    struct Batch {
        GLuint texture;
        bool blended;
        bool plain;
        std::size_t first, count;
    };
    struct Mapping; // canvas space -> screen pixels

    // groupAlpha: the canvas groups' alpha over the object's parent (and
    // whether a group there ends the chain).
    // The screen rectangles of ScreenRectList: fill, then the inner border.
    void DrawScreenRects();
    void Visit(GameObject* object, const Mapping& map, std::optional<::Rect> clip, float groupAlpha);
    void DrawImage(const Image& image, const ::Rect& rect, const Mapping& map, const std::optional<::Rect>& clip,
                   float groupAlpha);
    void DrawText(const Text& text, const ::Rect& rect, const Mapping& map, const std::optional<::Rect>& clip,
                  const InputField* field, float groupAlpha);
    // Adds a quad of canvas rectangle r with texture corners (u0, v0) top-left
    // to (u1, v1) bottom-right, cut to clip (texture coordinates cut alike).
    // opaqueTexture: every texel of the picture has full alpha.
    void Quad(::Rect r, float u0, float v0, float u1, float v1, const Vector4& color, float mode, GLuint texture,
              bool opaqueTexture, const Mapping& map, const std::optional<::Rect>& clip);
    void Flush(RenderStats& stats);

    GlTextureCache& _textures;
    GlyphAtlas _atlas;
    GlProgram _program;
    GLint _uScreen = -1, _uImage = -1, _uAtlas = -1, _uAtlasSide = -1, _uPlain = -1;
    GLuint _vao = 0, _buffer = 0;
    std::vector<Vertex> _vertices;
    std::vector<Batch> _batches;
    std::unordered_map<const Text*, const InputField*> _fieldOfText;
};
