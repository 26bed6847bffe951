/*
 * Holds one language as a number and a name, with a text form for diagnostics.
 */
#pragma once

#include <cstdint>
#include <string>

struct Language {
    std::int32_t lan_id = 0;
    std::string lan_name;

    std::string ToString() const;
};
