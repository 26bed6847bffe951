/*
 * Paints the camera frame as one screen-aligned quad behind the scene. Init builds the program,
 * texture and an empty vertex array and must come before Draw. Draw uploads the frame only if it
 * is not the one already in the texture, fits it to the viewport and draws it with depth, blending
 * and culling off.
 */
#include "engine/platform/sdl/BackgroundDrawer.h"

#include "engine/render/CameraBackground.h"

namespace {

// One quad from the four corners of a strip; uRect is the frame's rectangle
// in normalised device coordinates (x0, y0, x1, y1). Frames are stored top
// row first.
const char* kVertex = R"(#version 330 core
uniform vec4 uRect;
out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vUv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(mix(uRect.xy, uRect.zw, corner), 0.0, 1.0);
}
)";

// Alpha is fixed at 1, so whatever alpha the frame carries does not reach the target.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uTexture, vUv).rgb, 1.0);
}
)";

} // namespace

// The names are nonzero only after Init, so a drawer that was never initialised makes no GL calls
// in this body. Otherwise the context must still be current here.
BackgroundDrawer::~BackgroundDrawer()
{
    if (_texture)
        gl.DeleteTextures(1, &_texture);
    if (_vao)
        gl.DeleteVertexArrays(1, &_vao);
}

void BackgroundDrawer::Init()
{
    _program.Build(kVertex, kFragment, {});
    _uRect = _program.Uniform("uRect");
    _uTexture = _program.Uniform("uTexture");
    // The vertex shader makes the corners from gl_VertexID and reads no attributes, but the core
    // profile still refuses to draw without a vertex array bound.
    gl.GenVertexArrays(1, &_vao);
    gl.GenTextures(1, &_texture);
    gl.BindTexture(GL_TEXTURE_2D, _texture);
    // Only level 0 is ever uploaded. The default minifying filter expects mipmaps, and with it the
    // texture would be incomplete and sample as black.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void BackgroundDrawer::Draw(const CameraBackground& background, int viewportWidth, int viewportHeight)
{
    const std::shared_ptr<const CameraFrame>& frame = background.frame;
    if (!frame || frame->empty() || viewportWidth <= 0 || viewportHeight <= 0)
        return;
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, _texture);
    // The weak pointer remembers the uploaded frame without keeping it alive. Once that frame is
    // gone, lock() gives null, so a new frame that happens to reuse its address still counts as
    // different and is uploaded.
    if (_uploaded.lock() != frame) {
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Storage is allocated again only when the size changes; otherwise the pixels are
        // overwritten in place. The remembered size starts at 0 by 0, so the first real frame
        // allocates.
        if (frame->width != _width || frame->height != _height)
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frame->width, frame->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          frame->rgba.data());
        else
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame->width, frame->height, GL_RGBA, GL_UNSIGNED_BYTE,
                             frame->rgba.data());
        _width = frame->width;
        _height = frame->height;
        _uploaded = frame;
    }
    const CoverFit fit = CameraBackground::Fit(background.intrinsics, static_cast<float>(viewportWidth),
                                               static_cast<float>(viewportHeight));
    const Rect& r = fit.frameRect;
    _program.Use();
    gl.Uniform1i(_uTexture, 0);
    // Maps pixels to device coordinates, 0 to -1 and the full width or height to 1. With a
    // viewport 800 wide, a frame rectangle from -100 to 900 becomes -1.25 to 1.25, and the parts
    // outside -1 to 1 are clipped.
    gl.Uniform4f(_uRect, r.x / viewportWidth * 2.0f - 1.0f, r.y / viewportHeight * 2.0f - 1.0f,
                 (r.x + r.width) / viewportWidth * 2.0f - 1.0f, (r.y + r.height) / viewportHeight * 2.0f - 1.0f);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_CULL_FACE);
    gl.DepthMask(GL_FALSE);
    gl.BindVertexArray(_vao);
    // Vertices 0 to 3 become the corners (0,0), (1,0), (0,1) and (1,1), which as a strip form two
    // triangles covering the rectangle.
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.BindVertexArray(0);
    // A depth mask left off would also make later depth clears do nothing. Blending and culling
    // are not turned back on, so whatever draws next must set the state it needs.
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_DEPTH_TEST);
}
