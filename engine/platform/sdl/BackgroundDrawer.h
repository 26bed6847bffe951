#pragma once

#include "engine/platform/sdl/GlApi.h"
#include "engine/platform/sdl/GlProgram.h"

#include <memory>

class CameraBackground;
struct CameraFrame;

// Draws a camera's CameraBackground: the newest real-camera frame, cover-fit
// to the camera's viewport, behind the scene (no depth written). The frame
// goes to the GPU once, when it changes.
class BackgroundDrawer {
public:
    BackgroundDrawer() = default;
    ~BackgroundDrawer();
    BackgroundDrawer(const BackgroundDrawer&) = delete;
    BackgroundDrawer& operator=(const BackgroundDrawer&) = delete;

    // Needs the GL context current; throws GlError when the program fails.
    void Init();
    // Into the bound viewport of width x height pixels.
    void Draw(const CameraBackground& background, int viewportWidth, int viewportHeight);

private:
    GlProgram _program;
    GLint _uRect = -1, _uTexture = -1;
    GLuint _vao = 0;
    GLuint _texture = 0;
    std::weak_ptr<const CameraFrame> _uploaded;
    int _width = 0, _height = 0;
};
