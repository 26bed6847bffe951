#pragma once

#include "services/database/StoredCustomLine.h"
#include "services/records/Configuracion.h"
#include "services/records/Configuracion_Proyecto.h"
#include "services/records/Proyecto.h"
#include "services/records/Proyecto_User.h"
#include "services/records/Session.h"
#include "services/records/Zona.h"

#include <vector>

// Every row of the previous database file, held in memory while the
// packaged file is put in its place.
struct DatabaseVersionAdaptation {
    std::vector<Session> listaSesiones;
    std::vector<Configuracion> listaConfiguraciones;
    std::vector<Zona> listaZonas;
    std::vector<Proyecto_User> listaProyectosUsuario;
    std::vector<Proyecto> listaProyectos;
    std::vector<Configuracion_Proyecto> listaConfiguracionesProyecto;
    std::vector<StoredCustomLine> listaCustomLines; // as stored: carried without decoding
};
