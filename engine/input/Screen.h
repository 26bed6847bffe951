#pragma once

#include <functional>

// The screen the program draws on, as the backend reports it.
class Screen {
public:
    static int width();
    static int height();
    static bool fullScreen();
    // Asks the backend for full screen (or a window); the flag reads back at once.
    static void SetFullScreen(bool fullScreen);
    // Written by the backend when the window changes size.
    static void SetSize(int width, int height);
    static void SetFullScreenListener(std::function<void(bool)> listener);
    static void Reset();
};

class TouchScreenKeyboard {
public:
    static bool visible();
    static void SetVisible(bool visible); // written by the backend
    static void Reset();
};
