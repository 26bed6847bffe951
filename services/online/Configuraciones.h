#pragma once

#include "services/records/Configuracion.h"

#include <optional>
#include <vector>

// A list of configurations as the server answers it: {"data": [...]}.
struct Configuraciones {
    std::optional<std::vector<Configuracion>> data;
};
