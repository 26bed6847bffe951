#pragma once

#include <cstdint>
#include <string>

// The localization document of one language: {"items":[{"key":…,"value":…}]}.
struct Localization {
    std::int32_t loc_id = 0;
    std::int32_t loc_languageid = 0;
    std::string loc_json;

    std::string ToString() const;
};
