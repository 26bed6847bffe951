#pragma once

#include <cstdint>
#include <string>

// A link of a configuration to a project (client). A link from the server
// has local_id 0 and the configuration's server id; a link made on the device
// has configuracion_id 0 and the configuration's local key.
struct Configuracion_Proyecto {
    std::int32_t configuracion_id = 0; // the configuration's server id
    std::int32_t proyecto_id = 0;      // the project's server id
    std::int32_t local_id = 0;         // the configuration's local key (device only, no JSON key)

    std::string ToString() const;
};
