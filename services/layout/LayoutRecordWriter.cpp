// The writer of both stored forms (LayoutRecordCodec::Write).

#include "services/layout/LayoutRecordCodec.h"

#include "engine/io/nrbf/NrbfClassMetadata.h"
#include "engine/io/nrbf/NrbfReader.h"
#include "engine/io/nrbf/NrbfText.h"
#include "engine/io/nrbf/NrbfTypeName.h"
#include "engine/io/nrbf/NrbfWriter.h"
#include "services/layout/StoredForm.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

using namespace stored_form;

namespace {

// Writes items and then their arrays, numbering objects as it meets them.
class ItemWriter {
public:
    // Use one ItemWriter per stream, since the ids it remembers belong to that stream. Call
    // WriteItem for the items and then WriteArrays before the message end, because WriteItem
    // leaves references that WriteArrays must resolve. The items must stay in place and unchanged
    // until then, as pointers to them are kept.
    explicit ItemWriter(NrbfWriter& w) : _w(w) {}

    // `keyId` names the text record of the item's key when it was written
    // already, so the identifier is stored once (0: no key).
    void WriteItem(std::int32_t id, const Item& item, std::int32_t keyId, std::string_view key)
    {
        const Metadata& classes = Classes();
        // The first item carries the class's member names and types; later ones name its id
        // instead. 0 means none was written yet.
        if (_firstItem == 0) {
            _w.WriteClass(id, classes.item);
            _firstItem = id;
        } else {
            _w.WriteClassWithId(id, _firstItem);
        }
        // An identifier that differs from its key is written as a text of its own.
        if (keyId != 0 && item.ItemGUID() && *item.ItemGUID() == key)
            _w.WriteReference(keyId);
        else
            WriteText(item.ItemGUID());
        // The values must keep the order of ITEM_MEMBERS: an item's values carry no names, so
        // swapped lines would be read as each other's member.
        WriteText(item.ItemParentGUID());

        // The type record stands in place as the member's value and no reference points to it; its
        // id is negated, as for the table's entries. _firstType keeps the sign, because later
        // records must name exactly this id.
        std::int32_t typeId = -_w.NewId();
        if (_firstType == 0) {
            _w.WriteClass(typeId, classes.itemType);
            _firstType = typeId;
        } else {
            _w.WriteClassWithId(typeId, _firstType);
        }
        _w.WriteInt32(static_cast<std::int32_t>(item.ItemType()));

        WriteText(item.ItemName());
        WriteText(item.ItemDescription());
        Pending pending{&item, {}};
        // Each call writes a reference or a null at once, so these four must follow the member
        // order. WriteArrays tests the ids by the same positions.
        pending.ids[0] = Schedule(item.ItemPosition().has_value());
        pending.ids[1] = Schedule(item.ItemEulerAngles().has_value());
        pending.ids[2] = Schedule(item.ItemParameters() != nullptr);
        pending.ids[3] = Schedule(item.ItemParameterName() != nullptr);
        _pending.push_back(pending);
    }

    // Writes the arrays announced by Schedule, under the ids reserved there.
    void WriteArrays()
    {
        // The arrays and their texts lie apart on the heap, item by item:
        // fetch them a few items ahead, one level of indirection per step.
        const std::size_t n = _pending.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Item 6 has its array records fetched at step 0, their elements at step 3 and its
            // name texts at step 5, just before its turn. Adding to i, not subtracting from n,
            // avoids unsigned wraparound in short lists. The fetches are hints and do not change
            // the output.
            if (i + 6 < n)
                PrefetchArrays(*_pending[i + 6].item);
            if (i + 3 < n)
                PrefetchElements(*_pending[i + 3].item);
            if (i + 1 < n)
                PrefetchNames(*_pending[i + 1].item);
            const Pending& p = _pending[i];
            const Item& item = *p.item;
            // An id of 0 means WriteItem has already put a null in the member. Any other id proves
            // the value present, so it can be dereferenced.
            if (p.ids[0])
                _w.WritePrimitiveArray(p.ids[0], std::span<const float>(*item.ItemPosition()));
            if (p.ids[1])
                _w.WritePrimitiveArray(p.ids[1], std::span<const float>(*item.ItemEulerAngles()));
            if (p.ids[2])
                _w.WritePrimitiveArray(p.ids[2], std::span<const std::int32_t>(*item.ItemParameters()));
            if (p.ids[3])
                WriteNames(p.ids[3], *item.ItemParameterName());
        }
        _pending.clear();
    }

    static void PrefetchText(const ItemText& text)
    {
        if (text)
            __builtin_prefetch(text->data());
    }

    // The arrays' own records, which say where their elements are.
    static void PrefetchArrays(const Item& item)
    {
        if (item.ItemParameters())
            __builtin_prefetch(item.ItemParameters().get());
        if (item.ItemParameterName())
            __builtin_prefetch(item.ItemParameterName().get());
    }

    // The texts WriteItem reads.
    static void PrefetchTexts(const Item& item)
    {
        PrefetchText(item.ItemGUID());
        PrefetchText(item.ItemParentGUID());
        PrefetchText(item.ItemName());
        PrefetchText(item.ItemDescription());
    }

private:
    struct Pending {
        const Item* item;
        std::int32_t ids[4];
    };

    // Items of one kind carry the same parameter keys. The last few short
    // name arrays written are remembered with the ids of their texts: an
    // equal array refers to those ids directly, as WriteText would.
    struct WrittenNames {
        // Points into an item and does not own the array; null while the slot is unused or being
        // refilled.
        const std::vector<ItemText>* names = nullptr;
        std::vector<std::int32_t> ids; // 0 for a null
    };
    // Also bounds the search in WriteNames to four comparisons per array.
    static constexpr std::size_t REMEMBERED_NAMES = 4;
    static constexpr std::size_t MAX_REMEMBERED_LENGTH = 16;

    void WriteNames(std::int32_t id, const std::vector<ItemText>& names)
    {
        // The record announces every element, nulls included, so the loop below must account for
        // exactly names.size() of them.
        _w.WriteStringArray(id, names.size());
        const WrittenNames* same = nullptr;
        // The arrays must be equal in content and in the places of their nulls, so the remembered
        // ids match index by index.
        for (const WrittenNames& written : _writtenNames) {
            if (written.names && *written.names == names) {
                same = &written;
                break;
            }
        }
        WrittenNames* remember = nullptr;
        // Slots are reused in turn: the fifth remembered array has the counter at 4 and replaces
        // the one in slot 0.
        if (!same && names.size() <= MAX_REMEMBERED_LENGTH) {
            remember = &_writtenNames[_nextWrittenNames++ % REMEMBERED_NAMES];
            remember->names = nullptr; // until its ids are complete
            remember->ids.assign(names.size(), 0);
        }
        // Nulls are gathered into runs. For a, null, null, b the calls are WriteNulls(0), a,
        // WriteNulls(2), b and a last WriteNulls(0), so a count of 0 must write nothing.
        std::size_t nulls = 0;
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (!names[k]) {
                ++nulls;
                continue;
            }
            _w.WriteNulls(nulls);
            nulls = 0;
            if (same) {
                _w.WriteReference(same->ids[k]);
            } else {
                std::int32_t textId = _w.WriteText(*names[k]);
                if (remember)
                    remember->ids[k] = textId;
            }
        }
        // Writes the nulls after the last text; without this the array would fall short of its
        // announced length.
        _w.WriteNulls(nulls);
        // The slot can be matched from here on, now that each of its texts has an id.
        if (remember)
            remember->names = &names;
    }

    // Reads the vectors' own records, so it has to run after PrefetchArrays has had time to bring
    // them in.
    static void PrefetchElements(const Item& item)
    {
        if (item.ItemParameters())
            __builtin_prefetch(item.ItemParameters()->data());
        if (const auto& names = item.ItemParameterName()) {
            const char* first = reinterpret_cast<const char*>(names->data());
            std::size_t bytes = names->size() * sizeof(ItemText);
            // Fetches at most four steps of 64 bytes: 100 bytes take the offsets 0 and 64, and a
            // long array gets its first 256 bytes.
            for (std::size_t at = 0; at < bytes && at < 4 * 64; at += 64)
                __builtin_prefetch(first + at);
        }
    }

    static void PrefetchNames(const Item& item)
    {
        if (const auto& names = item.ItemParameterName()) {
            // Only the first eight texts are fetched ahead; a longer array is still written in
            // full.
            std::size_t count = std::min<std::size_t>(names->size(), 8);
            for (std::size_t k = 0; k < count; ++k)
                PrefetchText((*names)[k]);
        }
    }

    void WriteText(const ItemText& text)
    {
        if (text)
            _w.WriteText(*text);
        else
            _w.WriteNulls(1);
    }

    // A reference to an array written later, or a null.
    std::int32_t Schedule(bool present)
    {
        if (!present) {
            _w.WriteNulls(1);
            return 0;
        }
        // The id is used before its object exists, so WriteArrays must later write an array under
        // it, or the reference would lead nowhere.
        std::int32_t id = _w.NewId();
        _w.WriteReference(id);
        return id;
    }

    NrbfWriter& _w;
    std::int32_t _firstItem = 0;
    // Negative once set, so it has to be compared with 0 and not tested for its sign.
    std::int32_t _firstType = 0;
    std::vector<Pending> _pending;
    std::array<WrittenNames, REMEMBERED_NAMES> _writtenNames;
    std::size_t _nextWrittenNames = 0;
};

// Enough room for the usual record, so the buffer rarely grows: the item's
// records and arrays, and its texts as if none were written before (the
// identifier is normally a reference to its key).
std::size_t ExpectedBytes(const Item& item)
{
    auto size = [](const ItemText& t) { return t ? t->size() : 0; };
    // Starts from a flat allowance per item, with null texts counting as 0.
    std::size_t n = 180 + size(item.ItemParentGUID()) + size(item.ItemName()) + size(item.ItemDescription());
    if (item.ItemParameters())
        n += 4 * item.ItemParameters()->size();
    // A name counts as a reference, one byte of record type and four of id, and not by the length
    // of its text.
    if (item.ItemParameterName())
        n += 5 * item.ItemParameterName()->size();
    return n;
}

} // namespace

// Writes the root, the table, the comparer and the entry array, then the items and last their
// arrays. A member whose object comes later gets a reference to an id reserved with NewId, so
// moving a NewId call changes the numbering.
std::vector<std::uint8_t> LayoutRecordCodec::Write(const SaveData& saveData)
{
    const Metadata& classes = Classes();
    const ItemSaveDictionary& table = saveData.itemSaveDictionary;
    std::size_t expected = 1024;
    for (std::size_t i = 0; i < table.Count(); ++i) {
        const auto& entry = table.begin()[i];
        // ExpectedBytes reads the sizes of the two vectors, so their records are fetched eight
        // entries ahead.
        if (i + 8 < table.Count())
            ItemWriter::PrefetchArrays(table.begin()[i + 8].value);
        expected += ExpectedBytes(entry.value) + entry.key.size();
    }

    NrbfWriter w(expected, table.Count() + 64);
    std::int32_t root = w.NewId();
    w.WriteHeader(root);
    // The class metadata names the library by the constant LIBRARY_ID, 2, so the library must take
    // the second id; no other NewId may come before it.
    std::int32_t library = w.NewId();
    w.WriteLibrary(library, LIBRARY_NAME);
    w.WriteClass(root, classes.saveData);
    for (std::int32_t v : {saveData.blockLength, saveData.blocksPerRack, saveData.rackLevels, saveData.rackRows,
             saveData.mapWidth, saveData.mapHeight})
        w.WriteInt32(v);
    std::int32_t tableId = w.NewId();
    w.WriteReference(tableId);

    // The entry array is written only for a table that ever held an entry.
    bool withEntries = table.EverHeldEntry();
    // The chosen class must agree with the values that follow: emptyTable has no KeyValuePairs
    // member, so no reference may be written for it below.
    w.WriteClass(tableId, withEntries ? classes.table : classes.emptyTable);
    w.WriteInt32(table.Version());
    std::int32_t comparerId = w.NewId();
    w.WriteReference(comparerId);
    w.WriteInt32(table.HashSize());
    std::int32_t entriesId = 0;
    if (withEntries) {
        entriesId = w.NewId();
        w.WriteReference(entriesId);
    }
    w.WriteClass(comparerId, classes.comparer);

    // A table that has lost all its entries still gets here and writes an array of length 0, which
    // the reader tells from a missing one.
    if (withEntries) {
        w.WriteArray(entriesId, table.Count(), NrbfMemberType::SystemClass(EntryClass()));
        std::vector<std::pair<std::int32_t, std::int32_t>> ids; // key text id, item id
        ids.reserve(table.Count());
        std::int32_t firstEntry = 0;
        const auto entries = table.begin();
        for (std::size_t i = 0; i < table.Count(); ++i) {
            const auto& entry = entries[i];
            if (i + 4 < table.Count())
                __builtin_prefetch(entries[i + 4].key.data());
            // Entries stand in place as the array's elements, hence the negated id. Their items
            // are references, and the item records follow after the whole array.
            std::int32_t entryId = -w.NewId();
            if (firstEntry == 0) {
                w.WriteClass(entryId, classes.entry);
                firstEntry = entryId;
            } else {
                w.WriteClassWithId(entryId, firstEntry);
            }
            // This id lets WriteItem refer to the key's text when the item's identifier is the
            // same.
            std::int32_t keyId = w.WriteText(entry.key);
            std::int32_t itemId = w.NewId();
            w.WriteReference(itemId);
            ids.emplace_back(keyId, itemId);
        }
        ItemWriter items(w);
        // Goes through the entries in the same order as above, so that ids[i] belongs to
        // entries[i].
        for (std::size_t i = 0; i < table.Count(); ++i) {
            if (i + 2 < table.Count()) {
                __builtin_prefetch(entries[i + 2].key.data());
                ItemWriter::PrefetchTexts(entries[i + 2].value);
            }
            items.WriteItem(ids[i].second, entries[i].value, ids[i].first, entries[i].key);
        }
        // Has to wait until the last item is written and still come before the message end.
        items.WriteArrays();
    }
    w.WriteMessageEnd();
    return w.Finish();
}

std::vector<std::uint8_t> LayoutRecordCodec::Write(const ItemList& list)
{
    const Metadata& classes = Classes();
    std::size_t expected = 1024;
    // The identifier is added here because a list has no keys that it could refer to.
    for (const Item& item : list)
        expected += ExpectedBytes(item) + (item.ItemGUID() ? item.ItemGUID()->size() : 0);

    NrbfWriter w(expected, 3 * list.Count());
    std::int32_t root = w.NewId();
    w.WriteHeader(root);
    std::int32_t library = w.NewId();
    w.WriteLibrary(library, LIBRARY_NAME);
    w.WriteClass(root, classes.list);
    std::int32_t storageId = w.NewId();
    w.WriteReference(storageId);
    w.WriteInt32(std::int32_t(list.Count()));
    w.WriteInt32(list.Version());

    // The array is as long as the capacity, not the count: 5 items with a capacity of 8 give five
    // references and three nulls, and ReadItemList gets the capacity back.
    w.WriteArray(storageId, std::size_t(list.Capacity()), NrbfMemberType::Class(std::string(ITEM_CLASS), LIBRARY_ID));
    std::vector<std::int32_t> ids;
    ids.reserve(list.Count());
    for (std::size_t i = 0; i < list.Count(); ++i) {
        ids.push_back(w.NewId());
        w.WriteReference(ids.back());
    }
    // Relies on the capacity being no less than the count, as the unsigned difference would
    // otherwise wrap to a huge number.
    w.WriteNulls(std::size_t(list.Capacity()) - list.Count());

    ItemWriter items(w);
    // A key id of 0 makes WriteItem write the identifier as a text or a null.
    for (std::size_t i = 0; i < list.Count(); ++i)
        items.WriteItem(ids[i], list.Items()[i], 0, {});
    items.WriteArrays();
    w.WriteMessageEnd();
    return w.Finish();
}
