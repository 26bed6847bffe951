// The one-pass reader of layout records (LayoutRecordCodec::ReadSaveDataDirect).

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

// Thrown inside LayoutRecordDirectReader when the stream leaves the usual
// form; the general reader then reads it or names its fault.
struct NotDirectForm {};

} // namespace

// Reads a layout record in the form LayoutRecordCodec::Write produces (our
// library id, our class metadata byte for byte, entries and items in table
// order, the arrays after the items) straight into the result, without the
// graph. Items and arrays are referenced before they are written; each id
// has a slot that remembers who waits for it. Anything else, including every
// fault, leaves the form: it never decides that a stream is malformed.
class LayoutRecordDirectReader {
public:
    explicit LayoutRecordDirectReader(std::span<const std::uint8_t> bytes)
        : _begin(bytes.data()), _p(bytes.data()), _end(bytes.data() + bytes.size())
    {
        // Our writer's ids take about one slot per 20 bytes: room for them
        // all at once, so the table rarely grows.
        _slots.resize(std::min(bytes.size() / 16, SlotLimit()) + 1);
    }

    bool Read(SaveData& out)
    {
        try {
            ReadRecord(out);
            return true;
        } catch (const NotDirectForm&) {
            return false;
        }
    }

private:
    enum class SlotKind : std::uint8_t {
        FREE,
        USED,         // defined, and not to be referenced in this form
        TEXT,         // a text record: offset and length
        ITEM_WANTED,  // referenced by table entry `a`, not yet read
        ARRAY_WANTED, // referenced by member `b` of the item of entry `a`, not yet read
    };
    struct Slot {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        SlotKind kind = SlotKind::FREE;
    };

    // Array members of an Item, in the order the item refers to them.
    enum ArrayField : std::uint32_t { POSITION, EULER_ANGLES, PARAMETERS, PARAMETER_NAMES };

    [[noreturn, gnu::cold, gnu::noinline]] static void Leave() { throw NotDirectForm{}; }

    void Need(std::size_t n) const
    {
        if (std::size_t(_end - _p) < n) [[unlikely]]
            Leave();
    }
    std::size_t Left() const { return std::size_t(_end - _p); }

    std::uint8_t U8()
    {
        Need(1);
        return *_p++;
    }

    std::int32_t I32()
    {
        Need(4);
        std::int32_t v;
        std::memcpy(&v, _p, 4);
        _p += 4;
        return v;
    }

    void Expect(std::uint8_t b)
    {
        if (U8() != b) [[unlikely]]
            Leave();
    }

    bool Match(std::span<const std::uint8_t> bytes)
    {
        if (Left() < bytes.size() || std::memcmp(_p, bytes.data(), bytes.size()) != 0)
            return false;
        _p += bytes.size();
        return true;
    }

    void ExpectBytes(std::span<const std::uint8_t> bytes)
    {
        if (!Match(bytes)) [[unlikely]]
            Leave();
    }

    // A length-prefixed UTF-8 text.
    std::string_view Text()
    {
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b = U8();
            if (i == 4 && b > 0x07)
                Leave();
            length |= std::uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80))
                break;
        }
        Need(length);
        std::string_view text(reinterpret_cast<const char*>(_p), length);
        if (!NrbfText::IsValidUtf8(text)) [[unlikely]]
            Leave();
        _p += length;
        return text;
    }

    // The slot of an object id; far-off ids leave the form.
    Slot& SlotOf(std::int32_t id)
    {
        std::uint64_t key = id < 0 ? std::uint64_t(-std::int64_t(id)) : std::uint64_t(id);
        if (key >= _slots.size()) [[unlikely]]
            GrowSlots(key);
        return _slots[std::size_t(key)];
    }

    [[gnu::noinline]] void GrowSlots(std::uint64_t key)
    {
        std::uint64_t limit = SlotLimit();
        if (key == 0 || key > limit)
            Leave();
        std::uint64_t size = std::max<std::uint64_t>(key + 1, 2 * std::uint64_t(_slots.size()));
        _slots.resize(std::size_t(std::min(size, limit + 1)));
    }

    // Our writer numbers objects from 1, a few per item; ids stay well
    // below the stream's byte count.
    std::size_t SlotLimit() const { return std::size_t(_end - _begin) / 4 + 64; }

    // An object nobody may refer to: entries, item kinds, the table's parts.
    void DefineUsed(std::int32_t id)
    {
        Slot& s = SlotOf(id);
        if (s.kind != SlotKind::FREE)
            Leave();
        s.kind = SlotKind::USED;
    }

    // A text record (its record type already read).
    std::string_view DefineText()
    {
        std::int32_t id = I32();
        std::string_view text = Text();
        if (id <= 0)
            Leave();
        Slot& s = SlotOf(id);
        if (s.kind != SlotKind::FREE)
            Leave();
        s.kind = SlotKind::TEXT;
        s.a = std::uint32_t(reinterpret_cast<const std::uint8_t*>(text.data()) - _begin);
        s.b = std::uint32_t(text.size());
        return text;
    }

    // A reference (its record type already read) to a text read before.
    std::string_view ReferencedText()
    {
        std::int32_t id = I32();
        if (id <= 0)
            Leave();
        const Slot& s = SlotOf(id);
        if (s.kind != SlotKind::TEXT)
            Leave();
        return {reinterpret_cast<const char*>(_begin) + s.a, s.b};
    }

    // A text value, or a null; false for the null.
    bool TextValue(std::string_view& text)
    {
        switch (U8()) {
        case std::uint8_t(NrbfRecordType::OBJECT_NULL):
            return false;
        case std::uint8_t(NrbfRecordType::BINARY_OBJECT_STRING):
            text = DefineText();
            return true;
        case std::uint8_t(NrbfRecordType::MEMBER_REFERENCE):
            text = ReferencedText();
            return true;
        default:
            Leave();
        }
    }

    // A text member: the text read, or null.
    void ReadTextInto(ItemText& member)
    {
        std::string_view text;
        if (TextValue(text))
            member.emplace(text.data(), text.size());
        else
            member.reset();
    }

    // A reference to an object written later, waited for by (a, b).
    void Want(std::int32_t id, SlotKind kind, std::uint32_t a, std::uint32_t b)
    {
        if (id <= 0)
            Leave();
        Slot& s = SlotOf(id);
        if (s.kind != SlotKind::FREE)
            Leave();
        s = {a, b, kind};
        ++_pending;
    }

    // The definition of an object that was waited for as `kind`.
    Slot Wanted(std::int32_t id, SlotKind kind)
    {
        if (id <= 0)
            Leave();
        Slot& s = SlotOf(id);
        if (s.kind != kind)
            Leave();
        Slot waited = s;
        s.kind = SlotKind::USED;
        --_pending;
        return waited;
    }

    // A class record of our metadata `metadata`: in full (its id is then
    // `first` for the records that name it) or naming `first`.
    void ClassRecord(const NrbfClassMetadata& metadata, std::int32_t& first, std::int32_t& id)
    {
        std::uint8_t type = U8();
        id = I32();
        if (type == std::uint8_t(metadata.IsSystem() ? NrbfRecordType::SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES
                                                     : NrbfRecordType::CLASS_WITH_MEMBERS_AND_TYPES)) {
            ExpectBytes(metadata.Encoded());
            if (first == 0)
                first = id;
        } else if (type == std::uint8_t(NrbfRecordType::CLASS_WITH_ID)) {
            if (first == 0 || I32() != first)
                Leave();
        } else {
            Leave();
        }
    }

    void ReadRecord(SaveData& out)
    {
        const Metadata& classes = Classes();
        if (std::size_t(_end - _begin) > std::size_t(std::numeric_limits<std::int32_t>::max()))
            Leave();
        Expect(std::uint8_t(NrbfRecordType::SERIALIZED_STREAM_HEADER));
        std::int32_t rootId = I32();
        I32();
        if (I32() != 1 || I32() != 0)
            Leave();
        Expect(std::uint8_t(NrbfRecordType::BINARY_LIBRARY));
        if (I32() != LIBRARY_ID)
            Leave();
        Text();

        std::int32_t first = 0;
        std::int32_t id = 0;
        ClassRecord(classes.saveData, first, id);
        if (id != rootId)
            Leave();
        DefineUsed(id);
        for (std::int32_t* v : {&out.blockLength, &out.blocksPerRack, &out.rackLevels, &out.rackRows, &out.mapWidth,
                 &out.mapHeight})
            *v = I32();
        Expect(std::uint8_t(NrbfRecordType::MEMBER_REFERENCE));
        std::int32_t tableId = I32();

        Expect(std::uint8_t(NrbfRecordType::SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES));
        if (I32() != tableId)
            Leave();
        DefineUsed(tableId);
        bool withEntries = Match(classes.table.Encoded());
        if (!withEntries)
            ExpectBytes(classes.emptyTable.Encoded());
        std::int32_t version = I32();
        Expect(std::uint8_t(NrbfRecordType::MEMBER_REFERENCE));
        std::int32_t comparerId = I32();
        std::int32_t hashSize = I32();
        std::int32_t entriesId = 0;
        if (withEntries) {
            Expect(std::uint8_t(NrbfRecordType::MEMBER_REFERENCE));
            entriesId = I32();
        }
        first = 0;
        ClassRecord(classes.comparer, first, id);
        if (id != comparerId)
            Leave();
        DefineUsed(id);
        if (hashSize < 0 || (hashSize != 0 && !withEntries))
            Leave();

        ItemSaveDictionary& dictionary = out.itemSaveDictionary;
        dictionary._hashSize = hashSize;
        if (withEntries)
            ReadEntries(dictionary, entriesId, hashSize);
        dictionary._version = version;
        ReadItemsAndArrays(dictionary);
    }

    void ReadEntries(ItemSaveDictionary& dictionary, std::int32_t entriesId, std::int32_t hashSize)
    {
        Expect(std::uint8_t(NrbfRecordType::BINARY_ARRAY));
        if (I32() != entriesId)
            Leave();
        DefineUsed(entriesId);
        Expect(0); // single dimension
        if (I32() != 1)
            Leave();
        std::int32_t length = I32();
        Expect(std::uint8_t(NrbfBinaryType::SYSTEM_CLASS));
        if (Text() != EntryClass())
            Leave();
        // An entry takes at least 19 bytes: a class record with id, a text
        // reference, an item reference.
        if (length < 0 || std::uint64_t(length) * 19 > Left() || (hashSize == 0 && length != 0))
            Leave();

        const Metadata& classes = Classes();
        dictionary._entries.reserve(std::size_t(length));
        TextSet keys{std::size_t(length)};
        std::int32_t firstEntry = 0;
        for (std::int32_t i = 0; i < length; ++i) {
            std::int32_t id = 0;
            ClassRecord(classes.entry, firstEntry, id);
            DefineUsed(id);
            std::string_view key;
            std::uint8_t type = U8();
            if (type == std::uint8_t(NrbfRecordType::BINARY_OBJECT_STRING))
                key = DefineText();
            else if (type == std::uint8_t(NrbfRecordType::MEMBER_REFERENCE))
                key = ReferencedText();
            else
                Leave();
            if (!keys.Insert(key))
                Leave();
            Expect(std::uint8_t(NrbfRecordType::MEMBER_REFERENCE));
            Want(I32(), SlotKind::ITEM_WANTED, std::uint32_t(i), 0);
            dictionary.Append(std::string(key), Item());
        }
    }

    void ReadItemsAndArrays(ItemSaveDictionary& dictionary)
    {
        const Metadata& classes = Classes();
        std::int32_t firstItem = 0;
        std::int32_t firstType = 0;
        for (;;) {
            Need(1);
            switch (*_p) {
            case std::uint8_t(NrbfRecordType::MESSAGE_END):
                if (_pending != 0)
                    Leave();
                return;
            case std::uint8_t(NrbfRecordType::CLASS_WITH_MEMBERS_AND_TYPES):
            case std::uint8_t(NrbfRecordType::CLASS_WITH_ID): {
                std::int32_t id = 0;
                ClassRecord(classes.item, firstItem, id);
                Slot waited = Wanted(id, SlotKind::ITEM_WANTED);
                ReadItem(dictionary._entries[waited.a].value, waited.a, firstType);
                break;
            }
            case std::uint8_t(NrbfRecordType::ARRAY_SINGLE_PRIMITIVE):
                ++_p;
                ReadPrimitiveArray(dictionary);
                break;
            case std::uint8_t(NrbfRecordType::ARRAY_SINGLE_STRING):
                ++_p;
                ReadNames(dictionary);
                break;
            default:
                Leave();
            }
        }
    }

    void ReadItem(Item& item, std::uint32_t entry, std::int32_t& firstType)
    {
        const Metadata& classes = Classes();
        ReadTextInto(item._itemGUID);
        ReadTextInto(item._itemParentGUID);

        std::int32_t typeId = 0;
        ClassRecord(classes.itemType, firstType, typeId);
        DefineUsed(typeId);
        item._itemType = static_cast<::ItemType>(I32());

        ReadTextInto(item._itemName);
        ReadTextInto(item._itemDescription);
        for (std::uint32_t field = POSITION; field <= PARAMETER_NAMES; ++field) {
            std::uint8_t type = U8();
            if (type == std::uint8_t(NrbfRecordType::MEMBER_REFERENCE))
                Want(I32(), SlotKind::ARRAY_WANTED, entry, field);
            else if (type != std::uint8_t(NrbfRecordType::OBJECT_NULL))
                Leave();
        }
    }

    void ReadPrimitiveArray(ItemSaveDictionary& dictionary)
    {
        std::int32_t id = I32();
        std::int32_t length = I32();
        std::uint8_t type = U8();
        Slot waited = Wanted(id, SlotKind::ARRAY_WANTED);
        Item& item = dictionary._entries[waited.a].value;
        if (length < 0)
            Leave();
        if (waited.b == POSITION || waited.b == EULER_ANGLES) {
            if (type != std::uint8_t(NrbfPrimitiveType::SINGLE) || length != 3)
                Leave();
            Need(12);
            std::array<float, 3> v;
            std::memcpy(v.data(), _p, 12);
            _p += 12;
            (waited.b == POSITION ? item._itemPosition : item._itemEulerAngles) = v;
        } else if (waited.b == PARAMETERS) {
            if (type != std::uint8_t(NrbfPrimitiveType::INT32))
                Leave();
            std::size_t bytes = 4 * std::size_t(length);
            Need(bytes);
            auto parameters = std::make_shared<std::vector<std::int32_t>>(std::size_t(length));
            if (bytes)
                std::memcpy(parameters->data(), _p, bytes);
            _p += bytes;
            item._itemParameters = std::move(parameters);
        } else {
            Leave();
        }
    }

    void ReadNames(ItemSaveDictionary& dictionary)
    {
        std::int32_t id = I32();
        std::int32_t length = I32();
        Slot waited = Wanted(id, SlotKind::ARRAY_WANTED);
        if (waited.b != PARAMETER_NAMES || length < 0 || std::size_t(length) > std::size_t(_end - _begin))
            Leave();
        auto names = std::make_shared<std::vector<ItemText>>();
        names->reserve(std::size_t(length));
        std::uint32_t remaining = std::uint32_t(length);
        while (remaining > 0) {
            std::uint32_t nulls = 0;
            switch (U8()) {
            case std::uint8_t(NrbfRecordType::BINARY_OBJECT_STRING): {
                std::string_view text = DefineText();
                names->emplace_back(std::in_place, text.data(), text.size());
                --remaining;
                continue;
            }
            case std::uint8_t(NrbfRecordType::MEMBER_REFERENCE): {
                std::string_view text = ReferencedText();
                names->emplace_back(std::in_place, text.data(), text.size());
                --remaining;
                continue;
            }
            case std::uint8_t(NrbfRecordType::OBJECT_NULL):
                nulls = 1;
                break;
            case std::uint8_t(NrbfRecordType::OBJECT_NULL_MULTIPLE_256):
                nulls = U8();
                break;
            case std::uint8_t(NrbfRecordType::OBJECT_NULL_MULTIPLE): {
                std::int32_t n = I32();
                if (n < 0)
                    Leave();
                nulls = std::uint32_t(n);
                break;
            }
            default:
                Leave();
            }
            if (nulls == 0 || nulls > remaining)
                Leave();
            names->insert(names->end(), nulls, std::nullopt);
            remaining -= nulls;
        }
        dictionary._entries[waited.a].value._itemParameterNames = std::move(names);
    }

    const std::uint8_t* _begin;
    const std::uint8_t* _p;
    const std::uint8_t* _end;
    std::vector<Slot> _slots;
    std::size_t _pending = 0;
};

bool LayoutRecordCodec::ReadSaveDataDirect(std::span<const std::uint8_t> bytes, SaveData& out)
{
    return LayoutRecordDirectReader(bytes).Read(out);
}
