#pragma once

#include "services/hub/ServiceSettings.h"

#include <filesystem>

class Managers;

// What the hub's services need from the program that builds it.
struct HubConfig {
    ServiceSettings settings;
    std::filesystem::path dataFolder;    // the per-application data folder
    std::filesystem::path packageFolder; // the read-only package folder
};

// Builds the hub object with every service the hub holds, the way the
// "Upgrade" scene places it, and returns its Managers component.
Managers* BuildHub(const HubConfig& config);
