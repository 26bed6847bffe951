#pragma once

#include "services/records/Configuracion_Proyecto.h"
#include "services/records/Proyecto_User.h"
#include "services/records/Zona.h"

#include <optional>
#include <vector>

// The server's snapshot of the user's zones (with their projects), the links
// of configurations to projects and of users to projects. Each member is
// none when the answer lacks it.
struct DataSyncronize {
    std::optional<std::vector<Zona>> zonas;
    std::optional<std::vector<Configuracion_Proyecto>> configuraciones_proyectos;
    std::optional<std::vector<Proyecto_User>> proyectos_users;
};
