#pragma once

#include "app/CommandLine.h"
#include "services/hub/HubBuilder.h"

#include <string>

// The name of the program's first scene.
inline const std::string kStartSceneName = "Start";

// Binds every scene name of the program to the builder of that scene.
void RegisterScenes(const CommandLine& commandLine, const HubConfig& hubConfig);
