#pragma once

#include "engine/ar/XRLoader.h"

#include <filesystem>
#include <string>
#include <vector>

struct CommandLine;
struct ServiceSettings;

// Runs the configurator with its command line; returns the exit code.
int RunConfigurator(const std::vector<std::string>& args);

// The AR subsystems' settings: the camera named by --ar-camera, else by the
// settings, else the first video device; the field of view from the
// settings; the picture list from the package folder.
XRSettings ARSettings(const CommandLine& commandLine, const ServiceSettings& settings,
                      const std::filesystem::path& packageFolder);
