/*
 * Turns the device feed into one fixed snapshot per frame and answers the queries from that
 * snapshot. NewFrame copies the feed, together with the key and button states of the frame before,
 * and the down and up queries compare the two. A change written to the feed therefore shows only
 * after the next NewFrame. Static initialization registers NewFrame as a step of the input stage
 * and Reset as a reset step, and all of them share the one InputState behind S().
 */
#include "engine/input/Input.h"

#include "engine/loop/FrameLoop.h"

#include <algorithm>

namespace {

// The current state beside the previous one: a press or release is a difference between `now` and
// the prev arrays.
struct Snapshot {
    InputFeed now;
    std::array<bool, static_cast<std::size_t>(KeyCode::COUNT)> prevKeys{};
    std::array<bool, 3> prevMouse{};
    Vector2 pointerDelta{0.0f};
};

struct InputState {
    InputFeed feed;
    Snapshot frame;
    // True until the first NewFrame, which has no earlier pointer position to measure a movement
    // from.
    bool first = true;
};

// Built on first use, so it exists even for code that runs during static initialization.
InputState& S()
{
    static InputState state;
    return state;
}

std::size_t K(KeyCode k) { return static_cast<std::size_t>(k); }

// An unknown name gives -1, which ValidButton turns down, so the named queries answer false for
// it.
int ButtonIndex(std::string_view name)
{
    if (name == "Mouse0")
        return 0;
    if (name == "Mouse1")
        return 1;
    if (name == "Mouse2")
        return 2;
    return -1;
}

// Must be checked before the cast to std::size_t, which would turn -1 into a huge index.
bool ValidButton(int b) { return b >= 0 && b < 3; }

// Every frame starts from a snapshot of what the devices did since the last one.
[[maybe_unused]] const bool g_stepsRegistered = [] {
    FrameLoop::AddStep(FrameStage::INPUT, "input", [] { Input::NewFrame(); });
    FrameLoop::AddResetStep([] { Input::Reset(); });
    return true;
}();

} // namespace

InputFeed& Input::feed() { return S().feed; }

void Input::NewFrame()
{
    InputState& s = S();
    Snapshot next;
    next.prevKeys = s.frame.now.keys;
    next.prevMouse = s.frame.now.mouseButtons;
    next.now = s.feed;
    // A key tapped between two frames has keys false but keysPressed true. It reads as held in
    // this frame, and as released in the next because nothing sets it again.
    for (std::size_t i = 0; i < next.now.keys.size(); ++i)
        next.now.keys[i] = next.now.keys[i] || s.feed.keysPressed[i];
    for (std::size_t i = 0; i < next.now.mouseButtons.size(); ++i)
        next.now.mouseButtons[i] = next.now.mouseButtons[i] || s.feed.mousePressed[i];
    // Needs the old frame, so it comes before s.frame is replaced. A pointer going from x = 100 to
    // 130 gives 30, which GetAxis("Mouse X") reports as 3.
    next.pointerDelta = s.first ? Vector2(0.0f) : next.now.pointer - s.frame.now.pointer;
    s.frame = std::move(next);
    s.first = false;
    // Accumulators start over for the next frame; held states stay.
    s.feed.text.clear();
    s.feed.scroll = Vector2(0.0f);
    s.feed.keysPressed.fill(false);
    s.feed.mousePressed.fill(false);
}

// Assigns over the state in place, feed included: a reference from feed() stays valid, but its
// contents start over.
void Input::Reset() { S() = InputState{}; }

bool Input::GetKey(KeyCode key) { return S().frame.now.keys[K(key)]; }
bool Input::GetKeyDown(KeyCode key) { return S().frame.now.keys[K(key)] && !S().frame.prevKeys[K(key)]; }
bool Input::GetKeyUp(KeyCode key) { return !S().frame.now.keys[K(key)] && S().frame.prevKeys[K(key)]; }

bool Input::anyKey()
{
    for (bool k : S().frame.now.keys)
        if (k)
            return true;
    for (bool b : S().frame.now.mouseButtons)
        if (b)
            return true;
    return false;
}

bool Input::anyKeyDown()
{
    for (std::size_t i = 0; i < S().frame.now.keys.size(); ++i)
        if (S().frame.now.keys[i] && !S().frame.prevKeys[i])
            return true;
    for (int b = 0; b < 3; ++b)
        if (GetMouseButtonDown(b))
            return true;
    return false;
}

bool Input::GetMouseButton(int b) { return ValidButton(b) && S().frame.now.mouseButtons[static_cast<std::size_t>(b)]; }

bool Input::GetMouseButtonDown(int b)
{
    return ValidButton(b) && S().frame.now.mouseButtons[static_cast<std::size_t>(b)] &&
           !S().frame.prevMouse[static_cast<std::size_t>(b)];
}

bool Input::GetMouseButtonUp(int b)
{
    return ValidButton(b) && !S().frame.now.mouseButtons[static_cast<std::size_t>(b)] &&
           S().frame.prevMouse[static_cast<std::size_t>(b)];
}

bool Input::GetButton(std::string_view name) { return GetMouseButton(ButtonIndex(name)); }
bool Input::GetButtonDown(std::string_view name) { return GetMouseButtonDown(ButtonIndex(name)); }
bool Input::GetButtonUp(std::string_view name) { return GetMouseButtonUp(ButtonIndex(name)); }

float Input::GetAxis(std::string_view name)
{
    const Snapshot& f = S().frame;
    if (name == "Mouse X")
        return f.pointerDelta.x * 0.1f;
    if (name == "Mouse Y")
        return f.pointerDelta.y * 0.1f;
    if (name == "Mouse ScrollWheel")
        return f.now.scroll.y * 0.1f;
    auto key = [&](KeyCode k) { return f.now.keys[K(k)] ? 1.0f : 0.0f; };
    // Opposite keys cancel out. Right arrow and D together add up to 2, which the clamp brings
    // back to 1.
    if (name == "Horizontal")
        return std::clamp(key(KeyCode::RIGHT_ARROW) + key(KeyCode::D) - key(KeyCode::LEFT_ARROW) - key(KeyCode::A),
                          -1.0f, 1.0f);
    if (name == "Vertical")
        return std::clamp(key(KeyCode::UP_ARROW) + key(KeyCode::W) - key(KeyCode::DOWN_ARROW) - key(KeyCode::S),
                          -1.0f, 1.0f);
    return 0.0f;
}

Vector3 Input::mousePosition() { return Vector3(S().frame.now.pointer, 0.0f); }
Vector2 Input::mouseScrollDelta() { return S().frame.now.scroll; }
bool Input::mousePresent() { return S().frame.now.pointerPresent; }

int Input::touchCount() { return static_cast<int>(S().frame.now.touches.size()); }

// An index out of range gives a default Touch, which looks like finger 0 beginning at the origin;
// touchCount() tells the two apart.
Touch Input::GetTouch(int index)
{
    const auto& t = S().frame.now.touches;
    if (index < 0 || index >= static_cast<int>(t.size()))
        return Touch{};
    return t[static_cast<std::size_t>(index)];
}

// The reference leads into the current frame, so its contents change at the next NewFrame; copy
// what must last longer.
const std::vector<Touch>& Input::touches() { return S().frame.now.touches; }
const std::string& Input::inputString() { return S().frame.now.text; }
