#pragma once

#include "services/LayoutRecord.h"

class GameObject;
class Item_Info;

// The stored record of a placed item as a save writes it: identifier, parent
// identifier, kind, name, description, world position, world Euler angles
// (0 to 360), and the parameter and key arrays the item holds.
Item ItemRecord(const GameObject& item, const Item_Info& info);
