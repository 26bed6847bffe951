#pragma once

// The layout record of a configuration (SaveData) and the item list of a
// custom line, and their stored form: MS-NRBF bytes exactly as every earlier
// writer of these records produced them (binario_escena, itemsData, the
// server's uploads).

#include "services/layout/Item.h"
#include "services/layout/ItemList.h"
#include "services/layout/ItemSaveDictionary.h"
#include "services/layout/LayoutRecordCodec.h"
#include "services/layout/LayoutRecordError.h"
#include "services/layout/SaveData.h"
