#pragma once

#include <functional>

// The running program: quitting through an action the program (or a test)
// sets, and the kind of device it runs on.
class Program {
public:
    // Runs the quit action. Without one set, asks the main loop to stop.
    static void Quit(int exitCode = 0);
    static void SetQuitAction(std::function<void(int exitCode)> action);
    static bool quitRequested();
    static int exitCode();
    static void Reset();

    // Set by the main loop from the backend.
    static bool isMobilePlatform();
    static void SetMobilePlatform(bool mobile);
};
