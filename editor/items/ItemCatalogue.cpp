/*
 * Holds the fixed table of equipment kinds that the rest of the editor looks up by kind number.
 * Each row joins a kind to its name, box size, parameter keys and default values. The table is
 * built once, on the first call of Entries, and is shared read-only from then on.
 */
#include "editor/items/ItemCatalogue.h"

namespace {

using T = ::ItemType;
// The default that goes with this key is 0 in each row that uses it, whatever the length of the
// kind's box; kConveyorLength below differs in this.
const std::string kLength = "vesk_parameterLength";
const std::string kStacks = "vesk_parameterStacks";
const std::string kWidth = "vesk_parameterWidth";
const std::string kDepth = "vesk_parameterDepth";
const std::string kHeight = "vesk_parameterHeight";
// One key can stand at different positions: displacement is parameter 0 of the lift table, 1 of
// the hung crane hall and 2 of the mobile rack. Code that reads a parameter by index therefore has
// to know the kind.
const std::string kDisplacement = "vesk_parameterDisplacement";
// Rows and columns are parameters 0 and 1 of both stores, with defaults of 2 by 5 for short blocks
// and 2 by 3 for rolls.
const std::string kRows = "vesk_parameterRows";
const std::string kColumns = "vesk_parameterColumns";
const std::string kHide = "vesk_hideCovers";
// Its defaults match the z size of the boxes: 10 for the conveyor, 6 for the roller and mattress
// conveyors. Change both together to keep them in step.
const std::string kConveyorLength = "vesk_parameterConveyorLength";

} // namespace

// Get indexes this table by kind number, so a row's position must equal its ItemType value: row 0
// is the block stack, row 15 the building, row 38 the last mattress model. A new kind needs its
// row at that position and a higher kKindCount; with too few rows the array still compiles, and
// its tail holds nameless entries.
const std::array<ItemCatalogueEntry, ItemCatalogue::kKindCount>& ItemCatalogue::Entries()
{
    // Keys and defaults pair up by index, while the size is in x, y, z order: the building's width
    // 30, depth 40 and height 8 belong to a size of 30, 8, 40. The lists are not equally long
    // (none for the measuring arch, one for the logo, two for the 3D text, four elsewhere), so
    // check the length before indexing. The first call copies the key constants above, so it must
    // come after they have been initialised.
    static const std::array<ItemCatalogueEntry, kKindCount> entries{{
        {T::BLOQUE, "Block stack", {2.9f, 3.6f, 12.0f}, {kStacks, kLength, "", ""}, {3, 0, 0, 0}},
        {T::RACK, "Rack", {11.0f, 6.5f, 36.4f}, {kLength, "vesk_parameterLevels", "", ""}, {0, 0, 0, 0}},
        {T::MESA_ELEVADORA, "Lift table", {13.0f, 6.5f, 8.0f}, {kDisplacement, kLength, "vesk_parameterLevels", kHide}, {10, 0, 0, 0}},
        {T::GRUA_COLGADA, "Hung crane hall", {24.0f, 7.5f, 15.0f}, {kStacks, kDisplacement, kLength, "vesk_doubleHungCrane"}, {0, 20, 0, 0}},
        {T::GRUA_BI_APOYADA, "Double-supported crane hall", {24.0f, 7.5f, 15.0f}, {kStacks, kDisplacement, kLength, ""}, {0, 20, 0, 0}},
        {T::TRANSPORTADOR, "Conveyor", {2.5f, 0.8f, 10.0f}, {kConveyorLength, "", "", ""}, {10, 0, 0, 0}},
        {T::ESPUMADORA, "Foaming machine", {3.0f, 4.0f, 40.0f}, {"vesk_parameterTotalLength", "", "", ""}, {40, 0, 0, 0}},
        {T::CART, "Cart", {13.0f, 1.5f, 8.0f}, {kDisplacement, kLength, "", ""}, {10, 0, 0, 0}},
        {T::TRANSPORTADOR_SALIDA_ESPUMACION, "Foaming exit conveyor", {5.6f, 1.2f, 10.0f}, {"", "", "", ""}, {0, 0, 0, 0}},
        {T::TANQUE_MATERIAS_PRIMAS, "Raw-material tank", {6.0f, 8.0f, 6.0f}, {"vesk_parameterDiameter", kHeight, "", ""}, {6, 8, 0, 0}},
        {T::MAQUINA_CORTE_1, "Cutting machine 1", {5.2f, 3.0f, 9.2f}, {"", "", "", ""}, {0, 0, 0, 0}},
        {T::MAQUINA_CORTE_2, "Cutting machine 2", {4.8f, 3.6f, 11.0f}, {"", "", "", ""}, {0, 0, 0, 0}},
        {T::MAQUINA_CORTE_3, "Cutting machine 3", {7.9f, 2.5f, 11.0f}, {"", "", "", ""}, {0, 0, 0, 0}},
        {T::MAQUINA_CORTE_4, "Cutting machine 4", {2.2f, 2.4f, 13.0f}, {"", "", "", ""}, {0, 0, 0, 0}},
        {T::LOOPER, "Looper", {4.0f, 4.0f, 20.0f}, {"", "", "", ""}, {0, 0, 0, 0}},
        {T::EDIFICIO, "Building", {30.0f, 8.0f, 40.0f}, {kWidth, kDepth, kHeight, ""}, {30, 40, 8, 0}},
        {T::SHUTTLE, "Shuttle", {13.0f, 1.0f, 4.0f}, {kDisplacement, "", "", ""}, {10, 0, 0, 0}},
        {T::ARCO_MEDIDA, "Measuring arch", {3.0f, 2.5f, 0.4f}, {}, {}},
        {T::ALMACEN_BLOQUE_CORTO, "Short-block store", {12.6f, 3.6f, 4.15f}, {kRows, kColumns, kStacks, ""}, {2, 5, 3, 0}},
        {T::FOAM_CRUSHER, "Foam crusher", {3.0f, 3.0f, 4.0f}, {"", "", "", ""}, {0, 0, 0, 0}},
        {T::SLITTER, "Slitter", {4.2f, 2.5f, 14.0f}, {kLength, "", "", ""}, {0, 0, 0, 0}},
        {T::ROLLOS, "Roll stack", {3.6f, 3.3f, 2.0f}, {"vesk_parameterRolls", "", "", ""}, {3, 0, 0, 0}},
        {T::ALMACEN_ROLLOS, "Roll store", {9.2f, 2.3f, 5.0f}, {kRows, kColumns, "vesk_parameterRolls", ""}, {2, 3, 2, 0}},
        {T::OPERARIO, "Worker", {0.6f, 1.8f, 0.4f}, {"", "", "vesk_roam", ""}, {0, 0, 0, 0}},
        {T::GRUA_MONOVIGA, "Single-girder crane hall", {24.0f, 7.5f, 15.0f}, {kStacks, kDisplacement, kLength, ""}, {0, 20, 0, 0}},
        {T::CAMION_8M, "8 m truck", {2.5f, 4.0f, 10.0f}, {"vesk_red", "vesk_green", "vesk_blue", ""}, {255, 255, 255, 0}},
        {T::CAMION_16M, "16 m truck", {2.5f, 4.0f, 18.0f}, {"vesk_red", "vesk_green", "vesk_blue", ""}, {255, 255, 255, 0}},
        {T::LOGO_VESK, "Logo", {4.2f, 0.075f, 1.7f}, {"vesk_parameterLogoWidth"}, {4}, true},
        {T::TEXTO_3D, "3D text", {4.0f, 0.1f, 1.0f}, {"vesk_text", "vesk_fontSize"}, {0, 1}, true},
        {T::RACK_MOVIL, "Mobile rack", {15.0f, 6.5f, 36.4f}, {kLength, "vesk_parameterRowPairs", kDisplacement, kStacks}, {0, 2, 0, 0}},
        {T::RAMPA, "Ramp", {13.0f, 4.0f, 8.0f}, {kDisplacement, kLength, "vesk_parameterLevels", kHide}, {10, 0, 0, 0}},
        {T::POP_UP, "Pop-up station", {2.5f, 2.0f, 3.0f}, {"", "", "", ""}, {0, 0, 0, 0}},
        {T::ROLLER_CONVEYOR, "Roller conveyor", {2.5f, 0.8f, 6.0f}, {kConveyorLength, "", "", ""}, {6, 0, 0, 0}},
        {T::CV_COLCHONES, "Mattress conveyor", {2.5f, 0.8f, 6.0f}, {kConveyorLength, "", "", ""}, {6, 0, 0, 0}},
        {T::CV_GIRATORIO, "Rotating mattress conveyor", {2.4f, 0.8f, 2.4f}, {"", "", "", ""}, {0, 0, 0, 0}},
        {T::TURNING_TABLE, "Turning table", {2.4f, 0.8f, 2.4f}, {"", "", "", ""}, {0, 0, 0, 0}},
        {T::TAPE_EDGE, "Tape-edge station", {3.0f, 1.6f, 3.0f}, {"", "", "", ""}, {0, 0, 0, 0}},
        {T::MODEL1, "Mattress model 1", {2.0f, 0.3f, 1.5f}, {"", "", "", ""}, {0, 0, 0, 0}},
        {T::MODEL2, "Mattress model 2", {2.0f, 0.3f, 1.5f}, {"", "", "", ""}, {0, 0, 0, 0}},
    }};
    // The table lives until the program ends, so references to its entries can be kept.
    return entries;
}
