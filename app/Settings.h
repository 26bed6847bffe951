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
//   {"serverBaseAddress": "...", "requestTimeoutSeconds": 30,
//    "passPhrase": "...", "salt": "...", "initialisationVector": "..."}
// On first start the file is made with a random pass phrase, salt and
// initialisation vector, readable by its owner only. The environment
// overrides any value: VESK_SERVER_URL, VESK_REQUEST_TIMEOUT,
// VESK_PASS_PHRASE, VESK_SALT, VESK_IV.
class Settings {
public:
    using Environment = std::function<std::optional<std::string>(const char*)>;

    // Reads (or on first start writes) the file in `configFolder`. A file
    // that cannot be read or parsed is an error and is left untouched: it
    // holds the secrets the stored passwords were written with.
    static ServiceSettings Load(const std::filesystem::path& configFolder, const Environment& environment);
    static Environment SystemEnvironment();

    static constexpr const char* kFileName = "settings.json";
};
