#pragma once

#include <cstdint>
#include <string>

// A link of a user to a project (server ids).
struct Proyecto_User {
    std::int32_t proyecto_id = 0;
    std::int32_t user_id = 0;

    std::string ToString() const;
};
