#pragma once

// The configuration the whole-program tests start the scene chain with: a
// data folder of the test's own, the built package and the settings' fixed
// test cipher values.

#include "services/hub/HubBuilder.h"

#include <cstdlib>
#include <filesystem>

// The built package: VESK_PACKAGE_DIR when set, else the build's own.
inline std::filesystem::path TestPackageFolder()
{
    if (const char* env = std::getenv("VESK_PACKAGE_DIR"); env && *env)
        return env;
    return VESK_PACKAGE_DIR_DEFAULT;
}

inline HubConfig TestHubConfig(const std::filesystem::path& dataFolder)
{
    HubConfig config;
    config.dataFolder = dataFolder;
    config.packageFolder = TestPackageFolder();
    config.settings.passPhrase = "pass phrase for tests";
    config.settings.salt = "0123456789abcdef";
    config.settings.initialisationVector = "fedcba9876543210";
    return config;
}
