/*
 * Converts SDL's event stream into the state read through Input::feed(). Keys, mouse buttons,
 * pointer, text and scroll go into the feed as each event arrives, while touches are collected in
 * _fingers and copied out once per frame. The order is BeginFrame(), then Handle() for each event,
 * then EndFrame(): aging the phases after the events would turn a fresh BEGAN into STATIONARY
 * before it was published. Touches emulated from the mouse pass through the same FingerDown,
 * FingerMove and FingerUp as real ones.
 */
#include "engine/platform/sdl/SdlInput.h"

#include "engine/platform/sdl/SdlKeyMap.h"

#include <SDL2/SDL_touch.h>

#include <algorithm>

namespace {
constexpr std::uint32_t kTapMilliseconds = 500;
constexpr float kTapPixels = 40.0f;

int MouseButton(std::uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}
} // namespace

// Sizes are clamped to at least 1, so WindowToScreen() can divide even when a window is reported
// as zero wide or high.
void SdlInput::SetGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight)
{
    _windowWidth = std::max(1, windowWidth);
    _windowHeight = std::max(1, windowHeight);
    _pixelWidth = std::max(1, pixelWidth);
    _pixelHeight = std::max(1, pixelHeight);
}

// Scales window units to pixels and flips y, since SDL counts it from the top. With a 1280x720
// window and 2560x1440 pixels, (100, 50) becomes (200, 1440 - 100) = (200, 1340).
Vector2 SdlInput::WindowToScreen(float x, float y) const
{
    float sx = static_cast<float>(_pixelWidth) / static_cast<float>(_windowWidth);
    float sy = static_cast<float>(_pixelHeight) / static_cast<float>(_windowHeight);
    return {x * sx, static_cast<float>(_pixelHeight) - y * sy};
}

void SdlInput::BeginFrame()
{
    // The last EndFrame() has published these touches, so they can go now; this also frees their
    // finger ids.
    std::erase_if(_fingers, [](const Finger& f) {
        return f.touch.phase == TouchPhase::ENDED || f.touch.phase == TouchPhase::CANCELED;
    });
    for (Finger& f : _fingers) {
        f.touch.deltaPosition = Vector2(0.0f);
        f.touch.phase = f.endPending ? TouchPhase::ENDED : TouchPhase::STATIONARY;
        f.endPending = false;
    }
}

void SdlInput::EndFrame()
{
    auto& touches = Input::feed().touches;
    touches.clear();
    for (const Finger& f : _fingers)
        touches.push_back(f.touch);
}

void SdlInput::ReleaseAll()
{
    InputFeed& feed = Input::feed();
    feed.keys.fill(false);
    feed.mouseButtons.fill(false);
    // Touches are marked, not erased, so that EndFrame() can publish them once as CANCELED. The
    // next BeginFrame() drops them, and later events for those ids then match nothing.
    for (Finger& f : _fingers)
        if (f.touch.phase != TouchPhase::ENDED)
            f.touch.phase = TouchPhase::CANCELED;
    _mirrorHeld = false;
    _mirrorDown = false;
}

// The smallest id not in the list: with 0 and 2 taken it gives 1. A touch that has ended keeps its
// id until BeginFrame() removes it.
int SdlInput::FreeFingerId() const
{
    for (int id = 0;; ++id)
        if (std::none_of(_fingers.begin(), _fingers.end(), [&](const Finger& f) { return f.touch.fingerId == id; }))
            return id;
}

void SdlInput::FingerDown(std::int64_t id, Vector2 position, std::uint32_t timeMs)
{
    Finger f;
    f.sdlId = id;
    f.touch.fingerId = id == kMouseFingerId ? 0 : FreeFingerId();
    f.touch.position = position;
    f.touch.phase = TouchPhase::BEGAN;
    const bool mirror = id == kMirrorPointerFingerId || id == kMirrorOppositeFingerId;
    // The unsigned subtraction stays right when the millisecond counter wraps. After a tap that
    // ended at 1000 ms, a press nearby at 1400 ms counts 2, while one at 1600 ms starts again from
    // 1.
    bool again = !mirror && _hasLastTap && timeMs - _lastTapTime <= kTapMilliseconds &&
                 glm::length(position - _lastTapPosition) <= kTapPixels;
    f.touch.tapCount = again ? _lastTapCount + 1 : 1;
    _fingers.push_back(f);
}

void SdlInput::FingerMove(std::int64_t id, Vector2 position)
{
    for (Finger& f : _fingers) {
        if (f.sdlId != id || f.touch.phase == TouchPhase::ENDED || f.touch.phase == TouchPhase::CANCELED)
            continue;
        // Deltas add up over several events in one frame: moves from 10 to 13 to 18 report 8.
        f.touch.deltaPosition += position - f.touch.position;
        f.touch.position = position;
        if (f.touch.phase != TouchPhase::BEGAN)
            f.touch.phase = TouchPhase::MOVED;
    }
}

void SdlInput::FingerUp(std::int64_t id, Vector2 position, std::uint32_t timeMs, bool canceled)
{
    for (Finger& f : _fingers) {
        if (f.sdlId != id || f.touch.phase == TouchPhase::ENDED || f.touch.phase == TouchPhase::CANCELED)
            continue;
        f.touch.deltaPosition += position - f.touch.position;
        f.touch.position = position;
        if (f.touch.phase == TouchPhase::BEGAN)
            f.endPending = true; // the frame must see it begin first
        else
            f.touch.phase = canceled ? TouchPhase::CANCELED : TouchPhase::ENDED;
        if (id == kMirrorPointerFingerId || id == kMirrorOppositeFingerId)
            continue; // a gesture, never a tap
        _hasLastTap = true;
        _lastTapTime = timeMs;
        _lastTapPosition = position;
        _lastTapCount = f.touch.tapCount;
    }
}

void SdlInput::MirrorMove(Vector2 pointer, std::uint32_t timeMs)
{
    // The opposite finger is the pointer reflected through the centre: centre (100, 100) and
    // pointer (110, 100) give (90, 100). That pointer is 10 pixels out, past the 8 needed for both
    // fingers to touch down.
    const Vector2 opposite = 2.0f * _mirrorCentre - pointer;
    if (_mirrorDown) {
        FingerMove(kMirrorPointerFingerId, pointer);
        FingerMove(kMirrorOppositeFingerId, opposite);
    } else if (glm::length(pointer - _mirrorCentre) >= kMirrorStartPixels) {
        FingerDown(kMirrorPointerFingerId, pointer, timeMs);
        FingerDown(kMirrorOppositeFingerId, opposite, timeMs);
        _mirrorDown = true;
    }
}

void SdlInput::MirrorRelease(Vector2 pointer, std::uint32_t timeMs)
{
    // A right click that stayed within the start distance put no fingers down, so there is nothing
    // to lift.
    if (_mirrorDown) {
        FingerUp(kMirrorPointerFingerId, pointer, timeMs, false);
        FingerUp(kMirrorOppositeFingerId, 2.0f * _mirrorCentre - pointer, timeMs, false);
    }
    _mirrorHeld = false;
    _mirrorDown = false;
}

void SdlInput::Handle(const SDL_Event& e)
{
    InputFeed& feed = Input::feed();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        KeyCode key = MapSdlKey(e.key.keysym);
        if (key != KeyCode::NONE)
            feed.SetKey(key, e.type == SDL_KEYDOWN);
        break;
    }
    case SDL_TEXTINPUT:
        feed.text += e.text.text;
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            break; // SDL's mouse copy of a real touch
        feed.pointer = WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        feed.pointerPresent = true;
        if (touchFromMouse && (e.motion.state & SDL_BUTTON_LMASK))
            FingerMove(kMouseFingerId, feed.pointer);
        if (touchFromMouse && _mirrorHeld)
            MirrorMove(feed.pointer, e.motion.timestamp);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        feed.pointer = WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        int b = MouseButton(e.button.button);
        if (b >= 0)
            feed.SetMouseButton(b, down);
        if (touchFromMouse && b == 0) {
            if (down)
                FingerDown(kMouseFingerId, feed.pointer, e.button.timestamp);
            else
                FingerUp(kMouseFingerId, feed.pointer, e.button.timestamp, false);
        }
        if (touchFromMouse && b == 1) {
            if (down) {
                _mirrorHeld = true;
                _mirrorDown = false;
                _mirrorCentre = feed.pointer;
            } else if (_mirrorHeld) {
                // _mirrorHeld is already false if the focus was lost during the press, so the late
                // release does nothing here.
                MirrorRelease(feed.pointer, e.button.timestamp);
            }
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports its amounts with the opposite sign; this undoes it.
        float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        feed.scroll += Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * sign;
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window with y down: 0.25 from the top at
        // 720 pixels high becomes 540.
        Vector2 p(e.tfinger.x * static_cast<float>(_pixelWidth), (1.0f - e.tfinger.y) * static_cast<float>(_pixelHeight));
        auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN)
            FingerDown(id, p, e.tfinger.timestamp);
        else if (e.type == SDL_FINGERMOTION)
            FingerMove(id, p);
        else
            FingerUp(id, p, e.tfinger.timestamp, false);
        break;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_ENTER: feed.pointerPresent = true; break;
        case SDL_WINDOWEVENT_LEAVE: feed.pointerPresent = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: ReleaseAll(); break;
        default: break;
        }
        break;
    default:
        break;
    }
}
