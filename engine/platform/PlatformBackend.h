#pragma once

#include <string>

// What a platform gives the main loop: device events before each frame and
// a place to show it afterwards.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    // Opens the window (if any). False with a message when it cannot.
    virtual bool Open(std::string& error) = 0;
    // Moves device events into Input::feed(); false when the user closed the program.
    virtual bool PumpEvents() = 0;
    // Shows the frame just run (drawing happens in the frame's render step).
    virtual void Present() = 0;
    virtual void Close() = 0;
    // Whether the loop should hold each frame to the display rate.
    virtual bool paced() const { return true; }
};
