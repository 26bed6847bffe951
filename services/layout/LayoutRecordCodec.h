#pragma once

#include "services/layout/ItemList.h"
#include "services/layout/LayoutRecordError.h"
#include "services/layout/SaveData.h"

#include <cstdint>
#include <span>
#include <vector>

// The stored forms. Writing stores each distinct text once and refers to it
// afterwards (an item's identifier refers to its table key, a child's parent
// identifier to the parent's), and throws LayoutRecordError for a record the
// format cannot hold (a text that is not UTF-8, a length beyond 2^31 - 1). Reading
// accepts any valid MS-NRBF stream of these classes (matched by class name,
// whatever their library), in any record order, and throws LayoutRecordError,
// and nothing else, for anything else: a malformed or truncated stream, a root
// of another class, a missing member, a member of the wrong type, a reference
// to nothing, a table entry without key or item or with a repeated key.
std::vector<std::uint8_t> SerializeSaveData(const SaveData& saveData);
SaveData DeserializeSaveData(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> SerializeItemList(const ItemList& items);
ItemList DeserializeItemList(std::span<const std::uint8_t> bytes);

// Internal: the readers behind DeserializeSaveData, open to their tests.
class LayoutRecordCodec {
public:
    static std::vector<std::uint8_t> Write(const SaveData& saveData);
    static std::vector<std::uint8_t> Write(const ItemList& list);
    // The one-pass reader for records in the form our writer produces, then
    // the general reader for anything else.
    static SaveData ReadSaveData(std::span<const std::uint8_t> bytes);
    // The one-pass reader alone: false (and `out` unspecified) for a stream
    // in any other form, valid or not; it never accepts what the general
    // reader rejects, and reads what it accepts into the same record.
    static bool ReadSaveDataDirect(std::span<const std::uint8_t> bytes, SaveData& out);
    // The general reader alone: any valid stream.
    static SaveData ReadSaveDataGeneral(std::span<const std::uint8_t> bytes);
    static ItemList ReadItemList(std::span<const std::uint8_t> bytes);
};
