#pragma once

#include "services/records/Proyecto.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A zone. `proyectos` is no column: it carries the zone's projects in the
// server's snapshot only (none when the snapshot has no such member).
struct Zona {
    std::int32_t id = 0; // server id
    std::string nombre;
    std::string created_at;
    std::string updated_at;
    std::optional<std::vector<Proyecto>> proyectos;

    std::string ToString() const;
};
