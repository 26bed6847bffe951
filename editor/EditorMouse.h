#pragma once

// The editor's mouse buttons. The editor names them "Mouse1" (primary),
// "Mouse2" (secondary) and "Mouse3" (middle); the engine numbers them 0 left,
// 1 right, 2 middle (its own "Mouse1" is the right button). This is the one
// table between the two.
struct EditorMouse {
    static constexpr int kMouse1 = 0; // primary
    static constexpr int kMouse2 = 1; // secondary
    static constexpr int kMouse3 = 2; // middle
};
