#pragma once

#include "services/hub/ServiceSettings.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// settings.json in the per-user configuration folder:
//   {"serverBaseAddress": "...", "requestTimeoutSeconds": 30, "maxAnswerMegabytes": 256,
//    "passPhrase": "...", "salt": "...", "initialisationVector": "...",
//    "arCamera": "", "arCameraFieldOfView": 60}
// On first start the file is made (compact) with a random pass phrase, salt
// and initialisation vector, readable by its owner only. The environment
// overrides any value: VESK_SERVER_URL, VESK_REQUEST_TIMEOUT,
// VESK_MAX_ANSWER_MEGABYTES, VESK_PASS_PHRASE, VESK_SALT, VESK_IV,
// VESK_AR_CAMERA, VESK_AR_CAMERA_FOV.
// The time-out is 1 to 3600 seconds (fractions allowed), the answer limit a
// whole number of megabytes from 1 to 4096, the AR camera's field of view 10
// to 170 degrees; other values are refused.
class Settings {
public:
    using Environment = std::function<std::optional<std::string>(const char*)>;

    // Reads (or on first start writes) the file in `configFolder`. A file
    // that cannot be read or parsed (not JSON, nested deeper than 64 levels,
    // over 1 MiB) or a value out of range is a SettingsError and leaves the
    // file untouched: it holds the secrets the stored passwords were written
    // with.
    static ServiceSettings Load(const std::filesystem::path& configFolder, const Environment& environment);
    static Environment SystemEnvironment();

    static constexpr const char* kFileName = "settings.json";
};
