#pragma once

#include "engine/platform/PlatformBackend.h"
#include "engine/platform/sdl/RenderStats.h"

#include <memory>
#include <string>

class Texture;

struct SdlGlOptions {
    std::string title = "veskConfigurator";
    // Window size in window units before high-DPI scaling.
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    // Not shown on the desktop (tests, benchmarks): frames are still drawn.
    bool hidden = false;
    // The left mouse button also acts as a touching finger (the viewer's
    // gestures at a desk).
    bool touchFromMouse = false;
};

// The desktop window: SDL2 with an OpenGL 3.3 core context (works on Mesa's
// software renderer). Open() registers the frame's render step, which draws
// every camera and then the UI into an off-screen picture of the window's
// pixel size; Present() shows it. Screen's size is the window's drawable
// size in pixels (high-DPI aware), kept up to date on every pump, so canvases
// scale with the window; Screen::SetFullScreen switches the window.
// Device events reach Input::feed() in PumpEvents().
class SdlGlBackend final : public PlatformBackend {
public:
    explicit SdlGlBackend(SdlGlOptions options = {});
    ~SdlGlBackend() override;
    SdlGlBackend(const SdlGlBackend&) = delete;
    SdlGlBackend& operator=(const SdlGlBackend&) = delete;

    // False with a readable message when there is no display or no
    // OpenGL 3.3 context; nothing stays open then.
    bool Open(std::string& error) override;
    bool PumpEvents() override;
    void Present() override;
    void Close() override;
    // The main loop holds the frame rate; vsync is off.
    bool paced() const override { return true; }

    bool isOpen() const;
    // Draws a frame's picture now (what the render step does).
    void Render();
    // The last picture drawn, top row first, opaque. Empty before the first frame.
    Texture ReadFrame() const;
    // Writes the last picture as a PNG file. False with a message when there
    // is none yet or the file cannot be written.
    bool WriteScreenshot(const std::string& path, std::string& error) const;
    // Asks the window for a new size in window units (as a user's drag would).
    void ResizeWindow(int width, int height);
    // The cost of the last picture drawn.
    const RenderStats& stats() const { return _stats; }
    // A name for the GL driver ("OpenGL 4.5 (Core Profile) Mesa ... / llvmpipe ...").
    std::string rendererName() const;

private:
    struct Impl;
    SdlGlOptions _options;
    std::unique_ptr<Impl> _impl;
    RenderStats _stats;
};
