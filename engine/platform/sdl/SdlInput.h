#pragma once

#include "engine/input/Input.h"

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

// Turns SDL events into the runtime's input feed. Positions are screen
// pixels (the drawable's, so high-DPI windows match Screen's size) with the
// origin at the lower-left corner. Touches keep their phases across frames:
// BeginFrame() moves last frame's BEGAN and MOVED touches to STATIONARY and
// drops ENDED ones; a touch that begins and ends between two frames is seen
// as BEGAN in one frame and ENDED in the next. A touch that starts within
// 0.5 s and 40 px of where the last one ended counts one more tap.
// With touchFromMouse the left mouse button also acts as finger 0, and the
// right button holds two fingers mirrored about the point where its press
// began: one under the pointer, one opposite. They touch down once the drag
// has left that point by kMirrorStartPixels (so the pair starts with a
// direction) and lift with the button: dragging away from or towards the
// point pinches, circling it twists.
class SdlInput {
public:
    bool touchFromMouse = false;

    // The window's size in window units and its drawable size in pixels.
    void SetGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    void BeginFrame();
    void Handle(const SDL_Event& event);
    // Writes the touches into Input::feed().
    void EndFrame();
    // Lets go of every key and button (the window lost the focus).
    void ReleaseAll();

private:
    struct Finger {
        std::int64_t sdlId = 0;
        Touch touch;
        bool endPending = false;
    };
    Vector2 WindowToScreen(float x, float y) const;
    void FingerDown(std::int64_t id, Vector2 position, std::uint32_t timeMs);
    void FingerMove(std::int64_t id, Vector2 position);
    void FingerUp(std::int64_t id, Vector2 position, std::uint32_t timeMs, bool canceled);
    int FreeFingerId() const;
    void MirrorMove(Vector2 pointer, std::uint32_t timeMs);
    void MirrorRelease(Vector2 pointer, std::uint32_t timeMs);

    int _windowWidth = 1, _windowHeight = 1, _pixelWidth = 1, _pixelHeight = 1;
    std::vector<Finger> _fingers;
    Vector2 _lastTapPosition{0.0f};
    std::uint32_t _lastTapTime = 0;
    int _lastTapCount = 0;
    bool _hasLastTap = false;
    bool _mirrorHeld = false;  // the right button is down
    bool _mirrorDown = false;  // its two fingers touch
    Vector2 _mirrorCentre{0.0f};
};

// The finger ids the mouse emulation uses.
constexpr std::int64_t kMouseFingerId = -1000;
constexpr std::int64_t kMirrorPointerFingerId = -1001;
constexpr std::int64_t kMirrorOppositeFingerId = -1002;
constexpr float kMirrorStartPixels = 8.0f;
