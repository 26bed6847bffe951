#pragma once

#include <cstdint>
#include <string>

// A project: a client of a zone, as the server knows it.
struct Proyecto {
    std::int32_t id = 0; // server id
    std::string nombre;
    std::int32_t zona_id = 0; // server id of its zone
    std::string created_at;
    std::string updated_at;

    std::string ToString() const;
};
