#pragma once

#include <functional>

// The running program: quitting (through an action the program or a test
// sets), the screen and the on-screen keyboard.
class Application {
public:
    // Runs the quit action. Without one set, asks the main loop to stop.
    static void Quit(int exitCode = 0);
    static void SetQuitAction(std::function<void(int exitCode)> action);
    static bool quitRequested();
    static int exitCode();
    static void Reset();

    // Set by the main loop from the command line and the backend.
    static bool isMobilePlatform();
    static void SetMobilePlatform(bool mobile);
};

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
};
