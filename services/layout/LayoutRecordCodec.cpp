/*
 * Routes saving and loading of layout records and item lists through LayoutRecordCodec, turning
 * writer errors into LayoutRecordError.
 */
#include "services/layout/LayoutRecordCodec.h"

#include "engine/io/nrbf/NrbfWriter.h"
#include "services/layout/StoredForm.h"

#include <string>

using namespace stored_form;

SaveData LayoutRecordCodec::ReadSaveData(std::span<const std::uint8_t> bytes)
{
    {
        // A failed one-pass read can leave this object partly filled, so it is dropped and the
        // general reader starts afresh from the same bytes.
        SaveData out;
        if (ReadSaveDataDirect(bytes, out))
            return out;
    }
    return ReadSaveDataGeneral(bytes);
}

std::vector<std::uint8_t> SerializeSaveData(const SaveData& saveData)
{
    try {
        return LayoutRecordCodec::Write(saveData);
    } catch (const NrbfError& e) {
        // Only NrbfError is converted; other exceptions, such as a failed allocation, pass through
        // unchanged.
        throw LayoutRecordError(std::string(LAYOUT_RECORD) + ": " + e.what());
    }
}

SaveData DeserializeSaveData(std::span<const std::uint8_t> bytes)
{
    return LayoutRecordCodec::ReadSaveData(bytes);
}

std::vector<std::uint8_t> SerializeItemList(const ItemList& items)
{
    try {
        return LayoutRecordCodec::Write(items);
    } catch (const NrbfError& e) {
        throw LayoutRecordError(std::string(ITEM_LIST) + ": " + e.what());
    }
}

ItemList DeserializeItemList(std::span<const std::uint8_t> bytes)
{
    return LayoutRecordCodec::ReadItemList(bytes);
}
