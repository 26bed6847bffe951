#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

enum class TouchPhase { BEGAN, MOVED, STATIONARY, ENDED, CANCELED };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::BEGAN;
    int tapCount = 1;
};

// What the platform (or a test) says the devices are doing. Written between
// frames; each frame starts by taking a snapshot of it.
struct InputFeed {
    std::array<bool, static_cast<std::size_t>(KeyCode::COUNT)> keys{};
    std::array<bool, 3> mouseButtons{};
    Vector2 pointer{0.0f};
    bool pointerPresent = true;
    Vector2 scroll{0.0f};       // wheel movement since the last frame, in notches
    std::string text;           // characters typed since the last frame
    std::vector<Touch> touches; // the touches of the coming frame, phases set by the writer

    // A press that is released again before the next frame still counts:
    // that frame sees the key or button down, the one after sees it go up.
    // The keys held when a key or button goes down count as held in that
    // frame too, so a chord (Ctrl+A, Ctrl+click) whose modifier is let go
    // before the next frame still reads as the chord.
    void SetKey(KeyCode key, bool held)
    {
        auto i = static_cast<std::size_t>(key);
        if (held && !keys[i])
            KeepHeldKeysForThisFrame();
        keys[i] = held;
        keysPressed[i] = keysPressed[i] || held;
    }
    void SetMouseButton(int button, bool held)
    {
        auto i = static_cast<std::size_t>(button);
        if (held && !mouseButtons[i])
            KeepHeldKeysForThisFrame();
        mouseButtons[i] = held;
        mousePressed[i] = mousePressed[i] || held;
    }

    // Presses since the last frame's snapshot (kept by the setters above).
    std::array<bool, static_cast<std::size_t>(KeyCode::COUNT)> keysPressed{};
    std::array<bool, 3> mousePressed{};

private:
    void KeepHeldKeysForThisFrame()
    {
        for (std::size_t k = 0; k < keys.size(); ++k)
            keysPressed[k] = keysPressed[k] || keys[k];
    }
};

// The per-frame input snapshot. Buttons: 0 left, 1 right, 2 middle; the
// named buttons "Mouse0", "Mouse1" and "Mouse2" are these. Axes: "Mouse X"
// and "Mouse Y" are the pointer's movement this frame times 0.1 per pixel,
// "Mouse ScrollWheel" the wheel times 0.1 per notch, "Horizontal" and
// "Vertical" -1, 0 or 1 from the arrow keys and WASD.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static float GetAxis(std::string_view name);

    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool mousePresent();

    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static const std::string& inputString();

    // The writer's side.
    static InputFeed& feed();
    // Takes the frame's snapshot from the feed (called by the frame loop).
    static void NewFrame();
    static void Reset();
};
