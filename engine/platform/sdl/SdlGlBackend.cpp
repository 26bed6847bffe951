#include "engine/platform/sdl/SdlGlBackend.h"

#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/sdl/GlApi.h"
#include "engine/platform/sdl/GlMeshCache.h"
#include "engine/platform/sdl/GlTextureCache.h"
#include "engine/platform/sdl/SceneDrawer.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/platform/sdl/UiDrawer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

#include <SDL2/SDL.h>

#include <deque>
#include <fstream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A frame hands its typed text to the one field focused in it. A key that
// moves the focus or ends an edit (Tab, Return) therefore closes the frame's
// events: what was typed after it reaches the next frame, where the field it
// focused reads it, instead of landing in the field focused before.
bool EndsTheFramesTyping(const SDL_Event& e)
{
    if (e.type != SDL_KEYDOWN)
        return false;
    const SDL_Keycode key = e.key.keysym.sym;
    return key == SDLK_TAB || key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

// The picture a frame is drawn into: colour and depth of the window's pixel size.
struct FrameTarget {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;

    bool Ensure(int w, int h)
    {
        if (framebuffer && w == width && h == height)
            return true;
        Free();
        width = w;
        height = h;
        gl.GenFramebuffers(1, &framebuffer);
        gl.GenRenderbuffers(1, &color);
        gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, color);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!ok)
            Log::Error("Window: the off-screen picture of " + std::to_string(w) + " x " + std::to_string(h) +
                       " pixels cannot be made");
        return ok;
    }
    void Free()
    {
        if (framebuffer && gl.DeleteFramebuffers) {
            gl.DeleteFramebuffers(1, &framebuffer);
            GLuint buffers[2] = {color, depth};
            gl.DeleteRenderbuffers(2, buffers);
        }
        framebuffer = color = depth = 0;
        width = height = 0;
    }
};

// A software GL driver bins each frame's triangles into memory it takes from
// the heap while drawing and frees when the frame is done: several megabytes
// a frame. glibc hands freed memory at the top of the heap back to the system
// above 128 KiB, so every frame would grow the heap again and fault its pages
// in anew, which costs as much as the drawing. Keeping up to 256 MiB of freed
// heap for reuse avoids that; memory in use is unchanged. Fixing the trim
// threshold also fixes the size from which blocks are mapped on their own,
// which glibc would otherwise raise as such blocks come and go: it is set to
// glibc's own upper bound, so that a frame's larger buffers (sorting, vertex
// lists) stay on the heap as well.
void KeepFreedHeapForTheNextFrame()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

} // namespace

struct SdlGlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    FrameTarget target;
    GlMeshCache meshes;
    GlTextureCache textures;
    SceneDrawer scene{meshes, textures};
    UiDrawer ui{textures};
    SdlInput input;
    // Events taken from SDL but left for a later frame (see EndsTheFramesTyping).
    std::deque<SDL_Event> waiting;
    bool drewFrame = false;
    int pixelWidth = 0, pixelHeight = 0;
    int windowedWidth = 0, windowedHeight = 0; // the size to come back to from full screen

    void UpdateGeometry()
    {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
        input.SetGeometry(ww, wh, pixelWidth, pixelHeight);
        if (pixelWidth > 0 && pixelHeight > 0 && (Screen::width() != pixelWidth || Screen::height() != pixelHeight))
            Screen::SetSize(pixelWidth, pixelHeight);
    }
};

SdlGlBackend::SdlGlBackend(SdlGlOptions options) : _options(std::move(options)) {}

SdlGlBackend::~SdlGlBackend() { Close(); }

bool SdlGlBackend::isOpen() const { return _impl != nullptr; }

bool SdlGlBackend::Open(std::string& error)
{
    if (_impl)
        return true;
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window (is there a display? DISPLAY or WAYLAND_DISPLAY): ") + SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; a
    // window nobody can see is an error unless asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(wanted && SDL_strcmp(wanted, driver) == 0)) {
        error = "cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
        SDL_Quit();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // frames are drawn off screen, with their own depth
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (_options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN) |
                   (_options.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    auto impl = std::make_unique<Impl>();
    impl->window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    _options.width, _options.height, flags);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(impl->window);
        SDL_Quit();
        return false;
    }
    std::string missing;
    if (!gl.Load(missing)) {
        error = "the OpenGL driver lacks " + missing;
        SDL_GL_DeleteContext(impl->context);
        SDL_DestroyWindow(impl->window);
        SDL_Quit();
        return false;
    }
    SDL_GL_SetSwapInterval(0); // the main loop paces the frames
    KeepFreedHeapForTheNextFrame();
    try {
        impl->scene.Init();
        impl->ui.Init();
    } catch (const std::exception& e) {
        error = std::string("cannot prepare the drawing programs: ") + e.what();
        SDL_GLContext context = impl->context;
        SDL_Window* window = impl->window;
        impl.reset();
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        gl = GlApi{};
        SDL_Quit();
        return false;
    }
    impl->input.touchFromMouse = _options.touchFromMouse;
    impl->windowedWidth = _options.width;
    impl->windowedHeight = _options.height;
    _impl = std::move(impl);
    _impl->UpdateGeometry();
    Screen::SetFullScreen(_options.fullScreen);
    Screen::SetFullScreenListener([this](bool fullScreen) {
        if (!_impl)
            return;
        bool now = (SDL_GetWindowFlags(_impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (now == fullScreen)
            return;
        if (fullScreen) {
            SDL_GetWindowSize(_impl->window, &_impl->windowedWidth, &_impl->windowedHeight);
            SDL_SetWindowFullscreen(_impl->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(_impl->window, 0);
            // Not every window manager (or none, as on a bare X server) restores the size.
            if (_impl->windowedWidth > 0 && _impl->windowedHeight > 0)
                SDL_SetWindowSize(_impl->window, _impl->windowedWidth, _impl->windowedHeight);
        }
        _impl->UpdateGeometry();
    });
    FrameLoop::SetRenderStep([this] { Render(); });
    Log::Info("Window: " + rendererName() + " (video: " + (driver ? driver : "?") + ")");
    return true;
}

std::string SdlGlBackend::rendererName() const
{
    if (!_impl)
        return {};
    auto text = [](GLenum name) {
        const GLubyte* s = gl.GetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return "OpenGL " + text(GL_VERSION) + " / " + text(GL_RENDERER);
}

bool SdlGlBackend::PumpEvents()
{
    if (!_impl)
        return false;
    bool open = true;
    _impl->UpdateGeometry();
    _impl->input.BeginFrame();
    SDL_Event polled;
    while (SDL_PollEvent(&polled))
        _impl->waiting.push_back(polled);
    while (!_impl->waiting.empty()) {
        const SDL_Event e = _impl->waiting.front();
        _impl->waiting.pop_front();
        if (e.type == SDL_QUIT)
            open = false;
        else if (e.type == SDL_WINDOWEVENT &&
                 (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
            _impl->UpdateGeometry();
        _impl->input.Handle(e);
        if (EndsTheFramesTyping(e))
            break; // the rest waits for the next frame
    }
    _impl->input.EndFrame();
    // Only devices with an on-screen keyboard show one; there it follows the focused input field.
    bool keyboard = SDL_HasScreenKeyboardSupport() == SDL_TRUE;
    if (keyboard) {
        EventSystem* events = EventSystem::current();
        GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
        InputField* field = selected ? selected->GetComponent<InputField>() : nullptr;
        bool wanted = field && field->isFocused();
        if (wanted != (SDL_IsTextInputActive() == SDL_TRUE))
            wanted ? SDL_StartTextInput() : SDL_StopTextInput();
    }
    TouchScreenKeyboard::SetVisible(keyboard && SDL_IsTextInputActive() == SDL_TRUE);
    return open;
}

void SdlGlBackend::Render()
{
    if (!_impl)
        return;
    _impl->UpdateGeometry();
    int w = std::max(1, _impl->pixelWidth), h = std::max(1, _impl->pixelHeight);
    if (!_impl->target.Ensure(w, h))
        return;
    _stats.Clear();
    gl.BindFramebuffer(GL_FRAMEBUFFER, _impl->target.framebuffer);
    gl.Viewport(0, 0, w, h);
    gl.Disable(GL_SCISSOR_TEST);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.ClearDepth(1.0);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    _impl->scene.Draw(w, h, _stats);
    _impl->ui.Draw(w, h, _stats);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    _impl->drewFrame = true;
}

void SdlGlBackend::Present()
{
    if (!_impl)
        return;
    if (_impl->drewFrame) {
        const FrameTarget& t = _impl->target;
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.Viewport(0, 0, t.width, t.height);
        gl.BlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    SDL_GL_SwapWindow(_impl->window);
}

Texture SdlGlBackend::ReadFrame() const
{
    if (!_impl || !_impl->drewFrame)
        return Texture();
    const FrameTarget& t = _impl->target;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads bottom row first; textures keep the top row first.
    std::vector<std::uint8_t> pixels(rows.size());
    const std::size_t stride = static_cast<std::size_t>(t.width) * 4;
    for (int y = 0; y < t.height; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(t.height - 1 - y) * stride),
                    stride, pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride));
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return Texture(t.width, t.height, std::move(pixels));
}

bool SdlGlBackend::WriteScreenshot(const std::string& path, std::string& error) const
{
    Texture frame = ReadFrame();
    if (frame.Width() == 0) {
        error = "no frame has been drawn yet";
        return false;
    }
    std::vector<std::uint8_t> png = frame.EncodePNG();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

void SdlGlBackend::ResizeWindow(int width, int height)
{
    if (_impl) {
        SDL_SetWindowSize(_impl->window, width, height);
        _impl->UpdateGeometry();
    }
}

void SdlGlBackend::Close()
{
    if (!_impl)
        return;
    FrameLoop::SetRenderStep(nullptr);
    Screen::SetFullScreenListener(nullptr);
    SDL_GL_MakeCurrent(_impl->window, _impl->context);
    _impl->target.Free();
    SDL_GLContext context = _impl->context;
    SDL_Window* window = _impl->window;
    _impl.reset(); // GL objects go while the context lives
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    gl = GlApi{};
    SDL_Quit();
}
