/*
 * Draws the UI by turning it into one list of coloured, textured triangles on the CPU and sending
 * that list to OpenGL in a single upload. Draw() first collects the plain screen rectangles, then
 * walks each canvas's object tree with Visit(), which hands images and texts to DrawImage() and
 * DrawText(); all of them end in Quad(). Quad() clips, maps to screen pixels and appends to
 * _vertices and _batches, and Draw() then issues one draw call per batch. List order is paint
 * order, because depth testing is off. Init() must run before the first Draw(), with the GL
 * context current.
 */
#include "engine/platform/sdl/UiDrawer.h"

#include "engine/ui/ScreenRectList.h"

#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenRectList.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace {

// Positions arrive in screen pixels with the origin at the lower left and are mapped to clip
// space: x = 640 on a 1280 wide screen gives 640 / 1280 * 2 - 1 = 0.
const char* kVertex = R"(#version 330 core
in vec2 aPosition;
in vec2 aUv;
in vec4 aColor;
in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
}
)";

// Mode 0: a picture (texture coordinates 0..1). Mode 1: a glyph, coverage in
// the atlas's red channel, coordinates in atlas pixels. A run of plain
// pictures (uPlain: the white texture, which would multiply by one) takes
// no sample: a software driver pays for each, in both branches of a choice
// that differs between fragments.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uImage;
uniform sampler2D uAtlas;
uniform float uAtlasSide;
uniform bool uPlain;
out vec4 fragColor;
void main() {
    if (uPlain)
        fragColor = vColor;
    else if (vMode < 0.5)
        fragColor = vColor * texture(uImage, vUv);
    else
        fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv / uAtlasSide).r);
}
)";

// The fragment shader splits these at 0.5. All six vertices of a quad carry the same value, so
// interpolation does not change it.
constexpr float kImageMode = 0.0f;
constexpr float kGlyphMode = 1.0f;
const Vector4 kSelectionColor{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};

} // namespace

// How one canvas's coordinates reach the screen. An overlay canvas only scales, so its canvas
// pointer is not used; any other canvas projects each point through CanvasToScreenPoint().
struct UiDrawer::Mapping {
    const Canvas* canvas = nullptr;
    bool overlay = true;
    float scale = 1.0f;
    Vector2 ToScreen(Vector2 p) const { return overlay ? p * scale : canvas->CanvasToScreenPoint(p); }
    // Screen pixels per canvas unit around a point (what glyphs are rasterised for).
    float PixelsPerUnit(Vector2 p) const
    {
        if (overlay)
            return scale;
        // The scale of a projected canvas varies from place to place, so it is measured by moving
        // one unit along x. A degenerate or non-finite result falls back to 1, because callers
        // divide by it.
        float d = glm::length(ToScreen(p + Vector2(1.0f, 0.0f)) - ToScreen(p));
        return std::isfinite(d) && d > 0.01f ? d : 1.0f;
    }
};

UiDrawer::UiDrawer(GlTextureCache& textures) : _textures(textures) {}

UiDrawer::~UiDrawer()
{
    // The function pointer is null when GL was never loaded. Names still 0 because Init() did not
    // run are ignored by GL.
    if (gl.DeleteBuffers) {
        gl.DeleteBuffers(1, &_buffer);
        gl.DeleteVertexArrays(1, &_vao);
    }
}

void UiDrawer::Init()
{
    // The attribute numbers given here must match those enabled below, and the offsets must follow
    // the layout of Vertex.
    _program.Build(kVertex, kFragment, {{0, "aPosition"}, {1, "aUv"}, {2, "aColor"}, {3, "aMode"}});
    _uScreen = _program.Uniform("uScreen");
    _uImage = _program.Uniform("uImage");
    _uAtlas = _program.Uniform("uAtlas");
    _uAtlasSide = _program.Uniform("uAtlasSide");
    _uPlain = _program.Uniform("uPlain");
    gl.GenVertexArrays(1, &_vao);
    gl.GenBuffers(1, &_buffer);
    gl.BindVertexArray(_vao);
    // The buffer has to be bound before the attribute pointers are set, since each pointer records
    // the buffer bound at that moment in the vertex array.
    gl.BindBuffer(GL_ARRAY_BUFFER, _buffer);
    const GLsizei stride = sizeof(Vertex);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, mode)));
    gl.BindVertexArray(0);
}

void UiDrawer::Draw(int targetWidth, int targetHeight, RenderStats& stats)
{
    _atlas.BeginFrame();
    _vertices.clear();
    _batches.clear();
    _fieldOfText.clear();
    // These come first in the list, so every canvas paints over them.
    DrawScreenRects();
    std::vector<Canvas*> canvases = Canvas::CanvasesTopmostFirst();
    // The list has the topmost canvas first; walking it backwards paints the topmost one last,
    // over the others.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        Mapping map;
        map.canvas = canvas;
        map.overlay = canvas->renderMode == Canvas::RenderMode::SCREEN_SPACE_OVERLAY;
        map.scale = canvas->scaleFactor();
        if (!canvas->IsOnScreen())
            continue; // a world-space canvas its event camera does not show
        // The walk starts at the canvas object itself, so the alpha of groups above it has to be
        // brought in here.
        Transform* above = canvas->transform()->parent();
        Visit(canvas->gameObject(), map, std::nullopt, above ? CanvasGroup::GroupAlpha(above->gameObject()) : 1.0f);
    }
    if (_vertices.empty())
        return;

    gl.Viewport(0, 0, targetWidth, targetHeight);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    // Colour uses ordinary alpha blending, but alpha accumulates with a source factor of one: 0.5
    // over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, and an opaque target stays at 1.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _program.Use();
    // The shader divides by this size, so it must not be zero. It is Screen's size, not the
    // target's, because quads are placed in Screen's pixels and the viewport stretches them to the
    // target.
    gl.Uniform2f(_uScreen, static_cast<float>(std::max(1, Screen::width())), static_cast<float>(std::max(1, Screen::height())));
    gl.Uniform1i(_uImage, 0);
    gl.Uniform1i(_uAtlas, 1);
    // Read only now, after the walk has requested every glyph of the frame from the atlas.
    gl.Uniform1f(_uAtlasSide, static_cast<float>(_atlas.side()));
    gl.ActiveTexture(GL_TEXTURE1);
    gl.BindTexture(GL_TEXTURE_2D, _atlas.texture());
    // Unit 0 stays active, so the bind for each batch below replaces the picture and leaves the
    // atlas on unit 1.
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(_vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, _buffer);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data(),
                  GL_STREAM_DRAW);
    // Must agree with the GL_BLEND state set above, since the loop only switches on a change.
    bool blending = true;
    for (const Batch& b : _batches) {
        // Blending a fully opaque quad gives its own colour; without it the
        // driver need not read the pixels underneath.
        if (b.blended != blending) {
            blending = b.blended;
            blending ? gl.Enable(GL_BLEND) : gl.Disable(GL_BLEND);
        }
        gl.BindTexture(GL_TEXTURE_2D, b.texture);
        gl.Uniform1i(_uPlain, b.plain);
        gl.DrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
    }
    // Each quad is six vertices, so 60 vertices count as 10 instances and 20 triangles.
    stats.instances += static_cast<int>(_vertices.size() / 6);
    stats.triangles += static_cast<long long>(_vertices.size() / 3);
    gl.BindVertexArray(0);
    gl.Disable(GL_BLEND);
}

void UiDrawer::DrawScreenRects()
{
    const Mapping screen; // overlay at scale 1: screen pixels, y up
    const float height = static_cast<float>(Screen::height());
    for (const ScreenRect& s : ScreenRectList::Rects()) {
        // These rectangles measure y from the top, quads from the bottom: on a 720 high screen, y
        // = 10 with height 40 becomes 720 - 10 - 40 = 670.
        const ::Rect r(s.rect.x, height - s.rect.y - s.rect.height, s.rect.width, s.rect.height);
        Quad(r, 0, 0, 1, 1, s.fill, kImageMode, _textures.white(), true, screen, std::nullopt);
        // The border is at most half the shorter side, so opposite edges cannot overlap: a width
        // of 30 on a 100x40 rectangle becomes 20.
        const float b = std::min({s.borderWidth, r.width * 0.5f, r.height * 0.5f});
        if (b <= 0.0f)
            continue;
        // The side strips run only between the top and bottom ones, so a translucent border does
        // not paint its corners twice.
        for (const ::Rect& edge : {::Rect(r.x, r.y, r.width, b), ::Rect(r.x, r.y + r.height - b, r.width, b),
                                   ::Rect(r.x, r.y + b, b, r.height - 2 * b),
                                   ::Rect(r.x + r.width - b, r.y + b, b, r.height - 2 * b)})
            Quad(edge, 0, 0, 1, 1, s.borderColor, kImageMode, _textures.white(), true, screen,
                std::nullopt);
    }
}

// Paints an object, then its children over it in child order. The clip and group alpha are passed
// by value, so changes made here reach the subtree but not siblings.
void UiDrawer::Visit(GameObject* object, const Mapping& map, std::optional<::Rect> clip, float groupAlpha)
{
    if (!object->activeSelf())
        return;
    // The same product as CanvasGroup::GroupAlpha, carried down the tree.
    {
        float own = 1.0f;
        bool ignoreParents = false;
        for (const auto& component : object->components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (!group || !group->enabled() || group->destroyRequested())
                continue;
            own *= std::clamp(group->alpha, 0.0f, 1.0f);
            ignoreParents = ignoreParents || group->ignoreParentGroups;
        }
        // With 0.5 from above and an own alpha of 0.5 the result is 0.25, or 0.5 if a group here
        // ignores its parents. One such group on the object is enough.
        groupAlpha = (ignoreParents ? 1.0f : groupAlpha) * own;
    }
    // An object without a RectTransform paints nothing itself, but its children are still visited.
    auto* rt = object->GetComponent<RectTransform>();
    if (rt) {
        const ::Rect& rect = rt->laidOutRect();
        for (const auto& component : object->components()) {
            auto* behaviour = dynamic_cast<Behaviour*>(component.get());
            if (!behaviour || !behaviour->isActiveAndEnabled())
                continue;
            if (auto* field = dynamic_cast<InputField*>(behaviour)) {
                // Remembered so that DrawText() can add the selection and caret. The field must be
                // visited before its text, as happens when the text sits on a child object.
                if (Text* shown = field->textComponent.get())
                    _fieldOfText[shown] = field;
            } else if (auto* image = dynamic_cast<Image*>(behaviour)) {
                DrawImage(*image, rect, map, clip, groupAlpha);
            } else if (auto* text = dynamic_cast<Text*>(behaviour)) {
                auto f = _fieldOfText.find(text);
                DrawText(*text, rect, map, clip, f != _fieldOfText.end() ? f->second : nullptr, groupAlpha);
            }
        }
        // Applied after the object's own components, so a mask cuts only its descendants. Nested
        // masks narrow the clip to their intersection.
        if (auto* mask = object->GetComponent<RectMask2D>(); mask && mask->isActiveAndEnabled())
            clip = clip ? clip->Intersect(rect) : rect;
    }
    Transform* t = object->transform();
    for (int i = 0; i < t->childCount(); ++i)
        Visit(t->GetChild(i)->gameObject(), map, clip, groupAlpha);
}

// Appends one rectangle given in canvas units. Clipping cuts the geometry here instead of using GL
// state, so differently masked quads can still share a draw call.
void UiDrawer::Quad(::Rect r, float u0, float v0, float u1, float v1, const Vector4& color, float mode,
                    GLuint texture, bool opaqueTexture, const Mapping& map, const std::optional<::Rect>& clip)
{
    if (color.a <= 0.0f || r.width <= 0.0f || r.height <= 0.0f)
        return;
    if (clip) {
        ::Rect c = r.Intersect(*clip);
        if (c.width <= 0.0f || c.height <= 0.0f)
            return;
        // Texture coordinates follow the cut edges (v0 is the top edge).
        auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
        // Cutting the left quarter off a quad with u from 0 to 1 moves u0 to 0.25. Likewise,
        // cutting 10 off the top of a 40 high quad moves v0 to 10 / 40 = 0.25.
        float nu0 = lerp(u0, u1, (c.x - r.x) / r.width);
        float nu1 = lerp(u0, u1, (c.x + c.width - r.x) / r.width);
        float nv0 = lerp(v0, v1, (r.y + r.height - (c.y + c.height)) / r.height);
        float nv1 = lerp(v0, v1, (r.y + r.height - c.y) / r.height);
        r = c;
        u0 = nu0;
        u1 = nu1;
        v0 = nv0;
        v1 = nv1;
    }
    // All four corners are mapped separately, because a world-space canvas may appear tilted and
    // its rectangles need not stay upright on the screen.
    Vector2 bl = map.ToScreen(r.min()), tr = map.ToScreen(r.max());
    Vector2 tl = map.ToScreen({r.x, r.y + r.height}), br = map.ToScreen({r.x + r.width, r.y});
    // A glyph's alpha comes from its coverage, so it needs blending even when its colour is
    // opaque.
    const bool blended = mode != kImageMode || !opaqueTexture || color.a < 1.0f;
    const bool plain = mode == kImageMode && texture == _textures.white();
    // A quad may join only the last batch; joining an earlier one would change the paint order.
    // Glyphs all pass the white texture, so the characters of a label, and of labels painted right
    // after it, merge into one draw call.
    if (_batches.empty() || _batches.back().texture != texture || _batches.back().blended != blended ||
        _batches.back().plain != plain)
        _batches.push_back({texture, blended, plain, _vertices.size(), 0});
    auto v = [&](Vector2 p, float u, float vv) {
        _vertices.push_back({p.x, p.y, u, vv, color.r, color.g, color.b, color.a, mode});
    };
    // Two triangles share the diagonal from bottom left to top right. The bottom corners take v1,
    // because v runs downwards.
    v(bl, u0, v1);
    v(br, u1, v1);
    v(tr, u1, v0);
    v(bl, u0, v1);
    v(tr, u1, v0);
    v(tl, u0, v0);
    _batches.back().count += 6;
}

void UiDrawer::DrawImage(const Image& image, const ::Rect& rect, const Mapping& map, const std::optional<::Rect>& clip,
                         float groupAlpha)
{
    // An image without a sprite texture is painted as a flat rectangle in its colour, using the
    // white texture.
    const Texture* picture = image.sprite && image.sprite->texture ? image.sprite->texture.get() : nullptr;
    bool opaque = true;
    GLuint texture = picture ? _textures.Get(image.sprite->texture, &opaque) : _textures.white();
    Vector4 color = image.displayColor();
    color.a *= groupAlpha;
    if (image.type == Image::Type::SLICED && picture) {
        const Vector2 size(static_cast<float>(picture->Width()), static_cast<float>(picture->Height()));
        // Slice pieces count v upwards; the quads take v0 at the top edge.
        for (const Image::SlicePiece& p : Image::Slice(rect, size, image.sprite->border))
            Quad(p.rect, p.uvMin.x, 1.0f - p.uvMax.y, p.uvMax.x, 1.0f - p.uvMin.y, color, kImageMode, texture, opaque,
                 map, clip);
        return;
    }
    ::Rect r = rect;
    if (picture && image.preserveAspect && picture->Width() > 0 && picture->Height() > 0 && r.width > 0 &&
        r.height > 0) {
        float aspect = static_cast<float>(picture->Width()) / static_cast<float>(picture->Height());
        // Fits the picture inside the rectangle and centres it: a square picture in 200x100 gets
        // width 100 and moves right by 50; in 100x200 it gets height 100 and moves up by 50.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    // Works on the fitted rectangle, cutting size and texture together so the picture is not
    // squeezed. A fill of 0.25 keeps the left quarter, or otherwise the bottom quarter with v0 =
    // 0.75.
    if (image.type == Image::Type::FILLED) {
        float f = image.fillAmount();
        if (image.fillMethod == Image::FillMethod::HORIZONTAL) {
            r.width *= f;
            u1 = f;
        } else {
            r.height *= f;
            v0 = 1.0f - f;
        }
    }
    Quad(r, u0, v0, u1, v1, color, kImageMode, texture, opaque, map, clip);
}

void UiDrawer::DrawText(const Text& text, const ::Rect& rect, const Mapping& map, const std::optional<::Rect>& clip,
                        const InputField* field, float groupAlpha)
{
    const TextLayout& layout = text.layout();
    std::shared_ptr<const FontLibrary> fonts = text.font;
    if (!fonts) {
        try {
            fonts = FontLibrary::Default();
        } catch (const std::exception& e) {
            return; // the label already logged that it cannot be laid out
        }
    }
    // Group alpha scales only the alpha. Characters, selection and caret all use this tint, so
    // they fade together.
    const Vector4 tint = text.tint * Vector4(1.0f, 1.0f, 1.0f, groupAlpha);
    const Vector2 origin = rect.min();
    // One scale, taken at the rectangle's centre, serves the whole label.
    const float k = map.PixelsPerUnit(rect.center());
    GLuint white = _textures.white();

    // Selection, behind the characters.
    if (field && field->isFocused() && field->model().hasSelection()) {
        std::size_t a = field->model().selectionStart(), b = field->model().selectionEnd();
        for (const TextGlyph& g : layout.glyphs()) {
            // The selection covers start up to but not including end, tested on each glyph's index
            // into the text.
            if (g.index < a || g.index >= b)
                continue;
            const TextLine& line = layout.lines()[static_cast<std::size_t>(g.line)];
            ::Rect cell(origin.x + g.origin.x, origin.y + line.top - line.height, g.advance, line.height);
            Quad(cell, 0, 0, 1, 1, kSelectionColor * Vector4(1, 1, 1, tint.a), kImageMode, white, true, map, clip);
        }
    }

    for (const TextGlyph& g : layout.glyphs()) {
        if (!g.visible)
            continue;
        const Font& font = fonts->Get(g.style);
        // The bitmap is made at the size it has on screen, and its measures are divided by k to
        // return to canvas units. Font size 14 at k = 2 uses a 28 pixel glyph, so one atlas pixel
        // lands on about one screen pixel.
        const GlyphAtlas::Glyph& glyph = _atlas.Get(font, g.codePoint, g.fontSize * k);
        if (!glyph.valid)
            continue;
        // The bitmap's top-left relative to the pen, y down, in screen pixels.
        float left = origin.x + g.origin.x + static_cast<float>(glyph.xOffset) / k;
        // The offset counts downwards while the canvas counts upwards, hence the minus: an offset
        // of -20 at k = 2 puts the top 10 units above the pen.
        float top = origin.y + g.origin.y - static_cast<float>(glyph.yOffset) / k;
        ::Rect cell(left, top - static_cast<float>(glyph.height) / k, static_cast<float>(glyph.width) / k,
                    static_cast<float>(glyph.height) / k);
        if (map.overlay) {
            // Whole pixels on the screen keep the glyphs crisp.
            cell.x = std::round(cell.x * k) / k;
            cell.y = std::round(cell.y * k) / k;
        }
        // These texture coordinates are atlas pixels, which the shader divides by the atlas side.
        Quad(cell, static_cast<float>(glyph.x), static_cast<float>(glyph.y), static_cast<float>(glyph.x + glyph.width),
             static_cast<float>(glyph.y + glyph.height), text.GlyphColor(g) * tint, kGlyphMode, white, false, map, clip);
    }

    // Caret, in front, blinking on a 1.06 s cycle (half on).
    if (field && field->isFocused() && !field->model().hasSelection() && std::fmod(Time::time(), 1.06f) < 0.53f) {
        CaretLocation caret = layout.CaretPosition(field->model().caretPosition());
        // One canvas unit wide, but never thinner than a pixel: at k = 2 it is 1 unit, at k = 0.5
        // it is 2 units.
        float width = std::max(1.0f, k) / k;
        ::Rect bar(origin.x + caret.x, origin.y + caret.bottom, width, caret.top - caret.bottom);
        Quad(bar, 0, 0, 1, 1, text.color * tint, kImageMode, white, true, map, clip);
    }
}
