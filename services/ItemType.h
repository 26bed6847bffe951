#pragma once

#include <cstdint>

// The equipment kinds. The numbers are stored in every layout record and
// index the scene's list of item models, so they never change. LOGO_VESK and
// TEXTO_3D exist only in the print mode and are never stored. A record read
// from outside may hold any 32-bit number here; the loaders judge it.
enum class ItemType : std::int32_t {
    BLOQUE = 0,
    RACK = 1,
    MESA_ELEVADORA = 2,
    GRUA_COLGADA = 3,
    GRUA_BI_APOYADA = 4,
    TRANSPORTADOR = 5,
    ESPUMADORA = 6,
    CART = 7,
    TRANSPORTADOR_SALIDA_ESPUMACION = 8,
    TANQUE_MATERIAS_PRIMAS = 9,
    MAQUINA_CORTE_1 = 10,
    MAQUINA_CORTE_2 = 11,
    MAQUINA_CORTE_3 = 12,
    MAQUINA_CORTE_4 = 13,
    LOOPER = 14,
    EDIFICIO = 15,
    SHUTTLE = 16,
    ARCO_MEDIDA = 17,
    ALMACEN_BLOQUE_CORTO = 18,
    FOAM_CRUSHER = 19,
    SLITTER = 20,
    ROLLOS = 21,
    ALMACEN_ROLLOS = 22,
    OPERARIO = 23,
    GRUA_MONOVIGA = 24,
    CAMION_8M = 25,
    CAMION_16M = 26,
    LOGO_VESK = 27,
    TEXTO_3D = 28,
    RACK_MOVIL = 29,
    RAMPA = 30,
    POP_UP = 31,
    ROLLER_CONVEYOR = 32,
    CV_COLCHONES = 33,
    CV_GIRATORIO = 34,
    TURNING_TABLE = 35,
    TAPE_EDGE = 36,
    MODEL1 = 37,
    MODEL2 = 38,
};

// Number of kinds in the catalogue (0 to ITEM_TYPE_COUNT - 1).
inline constexpr std::int32_t ITEM_TYPE_COUNT = 39;
