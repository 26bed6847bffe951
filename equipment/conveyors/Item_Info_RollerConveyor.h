#pragma once

#include "equipment/conveyors/Item_Info_Transportador.h"

// The roller conveyor: the block conveyor's code and fields under its own
// item type, with its own item model.
class Item_Info_RollerConveyor final : public Item_Info_Transportador {};
