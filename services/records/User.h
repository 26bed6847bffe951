#pragma once

#include <cstdint>
#include <string>

// The server's user record. Never stored in the database.
struct User {
    std::int32_t id = 0;
    std::string name;
    std::string email;
    std::string profile; // "editor", "cliente", ...; empty for none
    std::int32_t admin = 0;

    std::string ToString() const;
};
