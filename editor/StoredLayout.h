#pragma once

#include "services/LayoutRecord.h"

#include <memory>

struct Configuracion;
class Texture;

// What a configuration stores for its scene: the layout record and the
// floor picture.

// Whether the configuration has a layout record (bytes present and not empty).
bool HasLayoutRecord(const Configuracion* configuration);
// Reads the layout record; throws LayoutRecordError when there is no
// configuration, no record, or bytes that are no layout record.
SaveData ReadLayoutRecord(const Configuracion* configuration);
// Decodes the floor picture; null when there is none or its bytes do not
// decode (logged; the bytes stay stored as they are).
std::shared_ptr<Texture> ReadFloorPicture(const Configuracion* configuration);
