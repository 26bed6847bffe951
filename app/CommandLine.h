#pragma once

#include <optional>
#include <string>
#include <vector>

// What the configurator was asked to do on its command line.
struct CommandLine {
    bool viewer = false;
    bool headless = false;
    bool help = false;
    std::optional<double> runSeconds;
    // Where the window's last frame goes as PNG when the run ends.
    std::optional<std::string> screenshotPath;
    // The left mouse button also acts as a finger (the viewer's gestures at a desk).
    bool touchFromMouse = false;
    // The AR camera: a video device, a video file or a folder of numbered PNG
    // frames; without it, the first video device that opens.
    std::optional<std::string> arCamera;

    // Parses the arguments after the program name. Throws
    // std::invalid_argument with a message naming the bad argument.
    static CommandLine Parse(const std::vector<std::string>& args);
    static const char* Usage();
};
