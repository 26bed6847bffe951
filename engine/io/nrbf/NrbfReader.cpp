/*
 * Turns the bytes of an MS-NRBF stream into an NrbfGraph in one forward pass, then replaces
 * references by object indexes in a second pass over the values. `Read` hands the graph's tables
 * to a Parser, whose cursor moves through the records; `ReadObject` picks a reader by record type,
 * and values that are records lead back to it through `ReadRecordValue`. Texts and primitives stay
 * in the stream and are recorded as offsets. References may point forward, so they are kept as ids
 * until the whole stream is read, while class metadata and libraries must come before their use.
 */
#include "engine/io/nrbf/NrbfReader.h"

#include "engine/io/nrbf/NrbfText.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// A reference by id while the stream is being read; every one becomes an
// OBJECT value before Read returns.
constexpr auto REFERENCE = static_cast<NrbfValueKind>(3);

// Cannot clash with a real index: each object takes several bytes of a stream that is held below 2
// GiB, so indexes stay far smaller, and index + 1 still fits in 32 bits.
constexpr std::uint32_t NOT_FOUND = std::numeric_limits<std::uint32_t>::max();

// Returns null for a code outside the enumeration, which `FailRecord` reports as an unknown record
// type.
const char* RecordName(std::uint8_t type)
{
    switch (static_cast<NrbfRecordType>(type)) {
    case NrbfRecordType::SERIALIZED_STREAM_HEADER: return "serialization header";
    case NrbfRecordType::CLASS_WITH_ID: return "class record with id";
    case NrbfRecordType::SYSTEM_CLASS_WITH_MEMBERS: return "System class record with members";
    case NrbfRecordType::CLASS_WITH_MEMBERS: return "class record with members";
    case NrbfRecordType::SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES: return "System class record with members and types";
    case NrbfRecordType::CLASS_WITH_MEMBERS_AND_TYPES: return "class record with members and types";
    case NrbfRecordType::BINARY_OBJECT_STRING: return "text record";
    case NrbfRecordType::BINARY_ARRAY: return "binary array";
    case NrbfRecordType::MEMBER_PRIMITIVE_TYPED: return "typed primitive";
    case NrbfRecordType::MEMBER_REFERENCE: return "member reference";
    case NrbfRecordType::OBJECT_NULL: return "null";
    case NrbfRecordType::MESSAGE_END: return "message end";
    case NrbfRecordType::BINARY_LIBRARY: return "library record";
    case NrbfRecordType::OBJECT_NULL_MULTIPLE_256: return "counted null";
    case NrbfRecordType::OBJECT_NULL_MULTIPLE: return "counted null";
    case NrbfRecordType::ARRAY_SINGLE_PRIMITIVE: return "primitive array";
    case NrbfRecordType::ARRAY_SINGLE_OBJECT: return "object array";
    case NrbfRecordType::ARRAY_SINGLE_STRING: return "text array";
    }
    return nullptr;
}

// Ids far from the writer's numbering come from outside: hashed with the
// process seed so that crafted ids cannot pile into one bucket.
struct IdHash {
    std::size_t operator()(std::int32_t id) const { return std::size_t(NrbfText::Hash(id)); }
};

// Holds the state of one read: the cursor, the id tables and references to the graph's tables,
// which must outlive it. The cursor moves forward, except for small steps back just before a fault
// so that the message gives the offset of the offending value.
class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, NrbfChunkedVector<NrbfObject>& objects,
        NrbfChunkedVector<NrbfValue>& values, std::vector<NrbfClassInfo>& classes)
        : _begin(bytes.data()), _p(bytes.data()), _end(bytes.data() + bytes.size()), _objects(objects),
          _values(values), _classes(classes)
    {
    }

    std::uint32_t ReadStream()
    {
        // Offsets and lengths are kept in 32 bits throughout, so this limit has to be checked
        // before anything is read.
        if (std::size_t(_end - _begin) > std::numeric_limits<std::int32_t>::max())
            Fail("the stream is larger than 2 GiB");
        // One byte of record type and four 32-bit values: root id, header id, major and minor
        // version, 1 + 4 * 4 = 17.
        Need(17, "serialization header");
        if (*_p != std::uint8_t(NrbfRecordType::SERIALIZED_STREAM_HEADER))
            Fail("the stream does not start with a serialization header");
        ++_p;
        std::int32_t rootId = I32();
        I32(); // header id: only remoting headers use it
        std::int32_t major = I32();
        std::int32_t minor = I32();
        if (major != 1 || minor != 0)
            Fail("format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");

        // Reads top-level records up to the message end; bytes after it are not looked at. Running
        // out of bytes without one is a fault, even if each record so far was complete.
        for (;;) {
            if (_p == _end)
                Fail("the stream ends without a message end");
            std::uint8_t type = *_p;
            if (type == std::uint8_t(NrbfRecordType::MESSAGE_END)) {
                ++_p;
                break;
            }
            if (type == std::uint8_t(NrbfRecordType::BINARY_LIBRARY)) {
                ReadLibrary();
                continue;
            }
            if (!IsObjectRecord(type))
                FailRecord(type, "at the top level");
            ReadObject(0);
        }

        // This has to wait until here, because a reference may name an object that is stored later
        // in the stream. The same holds for the root id from the header.
        Resolve();
        std::uint32_t root = Lookup(rootId);
        if (root == NOT_FOUND)
            throw NrbfError("MS-NRBF stream: the root object " + std::to_string(rootId) + " is not in the stream");
        return root;
    }

private:
    // Must list the same record types as the switch in `ReadObject`: callers use it to decide
    // whether a record may be passed on to that method.
    static bool IsObjectRecord(std::uint8_t type)
    {
        switch (static_cast<NrbfRecordType>(type)) {
        case NrbfRecordType::CLASS_WITH_ID:
        case NrbfRecordType::SYSTEM_CLASS_WITH_MEMBERS:
        case NrbfRecordType::CLASS_WITH_MEMBERS:
        case NrbfRecordType::SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES:
        case NrbfRecordType::CLASS_WITH_MEMBERS_AND_TYPES:
        case NrbfRecordType::BINARY_OBJECT_STRING:
        case NrbfRecordType::BINARY_ARRAY:
        case NrbfRecordType::ARRAY_SINGLE_PRIMITIVE:
        case NrbfRecordType::ARRAY_SINGLE_OBJECT:
        case NrbfRecordType::ARRAY_SINGLE_STRING:
            return true;
        default:
            return false;
        }
    }

    // ---- faults and raw reads -------------------------------------------

    [[noreturn, gnu::cold, gnu::noinline]] void Fail(const std::string& what) const
    {
        // Reports the cursor's present position, so a caller that has already consumed the bad
        // value steps back first.
        throw NrbfError("MS-NRBF stream, byte " + std::to_string(_p - _begin) + ": " + what);
    }

    [[noreturn, gnu::cold, gnu::noinline]] void FailRecord(std::uint8_t type, const char* where) const
    {
        const char* name = RecordName(type);
        if (!name)
            Fail("unknown record type " + std::to_string(type));
        Fail(std::string("a ") + name + " is not allowed " + where);
    }

    std::size_t Left() const { return std::size_t(_end - _p); }

    // Compares against the number of bytes left instead of adding `n` to the cursor, so no pointer
    // past the end is ever formed. The message is built in a separate cold function to keep this
    // check small.
    void Need(std::size_t n, const char* what) const
    {
        if (Left() < n) [[unlikely]]
            FailNeed(n, what);
    }

    [[noreturn, gnu::cold, gnu::noinline]] void FailNeed(std::size_t n, const char* what) const
    {
        Fail(std::string(what) + " needs " + std::to_string(n) + " bytes, " + std::to_string(Left()) + " left");
    }

    std::uint32_t Offset() const { return std::uint32_t(_p - _begin); }

    std::uint8_t U8()
    {
        Need(1, "a byte");
        return *_p++;
    }

    std::int32_t I32()
    {
        Need(4, "a 32-bit value");
        std::int32_t v;
        // The cursor can stand at any alignment, hence the copy. The bytes are taken in the
        // machine's own order, which NrbfGraph.cpp asserts to be little-endian.
        std::memcpy(&v, _p, 4);
        _p += 4;
        return v;
    }

    // Reads a signed 32-bit count and rejects negative values, so results lie between 0 and 2^31 -
    // 1.
    std::uint32_t Count(const char* what)
    {
        std::int32_t n = I32();
        if (n < 0) {
            _p -= 4;
            Fail(std::string(what) + " " + std::to_string(n) + " is negative");
        }
        return std::uint32_t(n);
    }

    // A length-prefixed UTF-8 text; returns a view into the stream.
    std::string_view Text(const char* what)
    {
        // The length comes in groups of seven bits, lowest first, with the high bit set while more
        // bytes follow. For example, AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            if (i == 5)
                Fail(std::string("the length prefix of ") + what + " is longer than 5 bytes");
            std::uint8_t b = U8();
            // The fifth byte supplies bits 28 to 30. Anything above 7 would set bit 31 or beyond,
            // or ask for a sixth byte.
            if (i == 4 && b > 0x07)
                Fail(std::string("the length of ") + what + " exceeds 2^31 - 1");
            length |= std::uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80))
                break;
        }
        // Has to come before the view is made, since the UTF-8 check reads all `length` bytes.
        if (Left() < length)
            Fail(std::string(what) + " of " + std::to_string(length) + " bytes runs past the end (" +
                std::to_string(Left()) + " left)");
        std::string_view text(reinterpret_cast<const char*>(_p), length);
        if (!NrbfText::IsValidUtf8(text))
            Fail(std::string(what) + " is not valid UTF-8");
        _p += length;
        return text;
    }

    NrbfPrimitiveType PrimitiveCode()
    {
        std::uint8_t code = U8();
        auto type = static_cast<NrbfPrimitiveType>(code);
        // Types that pass have a size of zero or more. Zero stands for a variable width, which
        // `SkipPrimitive` and `ReadPrimitiveElements` treat apart.
        if (code == 0 || NrbfPrimitiveSize(type) < 0) {
            --_p;
            Fail("primitive type code " + std::to_string(code) + " is not a value type");
        }
        return type;
    }

    // Skips one stored primitive value and returns its offset.
    std::uint32_t SkipPrimitive(NrbfPrimitiveType type)
    {
        std::uint32_t at = Offset();
        int size = NrbfPrimitiveSize(type);
        if (size > 0) {
            Need(std::size_t(size), "a primitive value");
            _p += size;
        } else if (type == NrbfPrimitiveType::CHAR) {
            Need(1, "a character");
            std::uint8_t lead = *_p;
            // The lead byte tells the length: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3 and 0xF0
            // gives 4. A stray continuation byte such as 0x80 also gives 2 and is left to the
            // UTF-8 check to refuse.
            std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            Need(length, "a character");
            if (!NrbfText::IsValidUtf8({reinterpret_cast<const char*>(_p), length}))
                Fail("a character is not valid UTF-8");
            _p += length;
        } else {
            // The remaining type is stored as a length-prefixed text. The offset returned is that
            // of the prefix, not of the first digit.
            Text("a decimal");
        }
        return at;
    }

    // ---- ids ------------------------------------------------------------

    static std::uint64_t Key(std::int32_t id) { return id < 0 ? std::uint64_t(-std::int64_t(id)) : std::uint64_t(id); }

    // Records which object an id belongs to and refuses duplicates. Ids near the object count go
    // to a vector indexed by |id|, the others to a hash map. As 5 and -5 share slot 5, the first
    // to come gets the slot and the other goes to the map.
    void Register(std::int32_t id, std::uint32_t index)
    {
        if (id == 0)
            Fail("object id 0 is not allowed");
        std::uint64_t key = Key(id);
        if (key >= _dense.size()) {
            // Writers number objects from 1 as they go, so ids stay close to the
            // number of objects; far-off ids go to the map.
            std::uint64_t limit = 4 * std::uint64_t(_objects.size()) + 4096;
            // Grows by half, but at least to the key and at most to the limit. With 10 objects the
            // limit is 4 * 10 + 4096 = 4136, so id 4000 still extends the vector while id 5000
            // goes to the map. This ties the vector's memory to the objects really read, not to
            // the ids they claim.
            if (key <= limit)
                _dense.resize(std::size_t(std::min<std::uint64_t>(std::max<std::uint64_t>(key + 1, _dense.size() * 3 / 2), limit + 1)), 0);
        }
        if (key < _dense.size()) {
            std::uint32_t& slot = _dense[key];
            if (slot == 0) {
                // An empty slot does not prove the id is new: it may have gone to the map while
                // the vector was still too short for it, and the vector has grown past it since.
                if (!_sparse.empty() && _sparse.count(id))
                    Fail("object id " + std::to_string(id) + " is defined twice");
                slot = index + 1;
                return;
            }
            // The slot is taken, either by this very id or by the one with the opposite sign. Only
            // the first case is a duplicate; the second falls through to the map.
            if (_objects[slot - 1].id == id)
                Fail("object id " + std::to_string(id) + " is defined twice");
        }
        if (!_sparse.emplace(id, index).second)
            Fail("object id " + std::to_string(id) + " is defined twice");
    }

    // Mirrors `Register`. The id of the object found is compared because a slot may belong to the
    // opposite sign, and a miss in the vector still has to try the map. Id 0 is never registered,
    // so it is never found.
    std::uint32_t Lookup(std::int32_t id) const
    {
        std::uint64_t key = Key(id);
        if (key < _dense.size()) {
            std::uint32_t slot = _dense[key];
            if (slot != 0 && _objects[slot - 1].id == id)
                return slot - 1;
        }
        if (_sparse.empty())
            return NOT_FOUND;
        auto it = _sparse.find(id);
        return it == _sparse.end() ? NOT_FOUND : it->second;
    }

    // Turns each stored id into an object index in place. Afterwards no value has the REFERENCE
    // kind, which users of the graph do not know.
    void Resolve()
    {
        for (std::size_t i = 0; i < _values.size(); ++i) {
            NrbfValue& v = _values[i];
            if (v.kind != REFERENCE)
                continue;
            // Undoes the cast made in `ReadRecordValue`: id -3 was stored as 4294967293 and
            // becomes -3 again.
            auto id = std::int32_t(v.payload);
            std::uint32_t index = Lookup(id);
            if (index == NOT_FOUND)
                throw NrbfError("MS-NRBF stream: a reference names object " + std::to_string(id) +
                    ", which the stream does not hold");
            v.kind = NrbfValueKind::OBJECT;
            v.payload = index;
        }
    }

    // ---- records --------------------------------------------------------

    void ReadLibrary()
    {
        // The name is checked but not kept; only the id matters, for `CheckLibrary`.
        ++_p;
        std::int32_t id = I32();
        Text("a library name");
        if (!_libraries.insert(id).second)
            Fail("library id " + std::to_string(id) + " is defined twice");
    }

    void CheckLibrary(std::int32_t id)
    {
        if (!_libraries.count(id))
            Fail("library id " + std::to_string(id) + " is not defined before its use");
    }

    // The object is stored before its id is registered, since `Register` sizes its vector by the
    // number of objects, this one included.
    std::uint32_t AddObject(const NrbfObject& object)
    {
        auto index = std::uint32_t(_objects.size());
        _objects.push_back(object);
        Register(object.id, index);
        return index;
    }

    // Reads one class, text or array record; returns its object index.
    std::uint32_t ReadObject(int depth)
    {
        // Top-level records have depth 0 and each nesting adds one. The limit bounds the recursion
        // and also keeps `depth` a valid index into `_scratch`.
        if (depth > NrbfReader::MAX_DEPTH)
            Fail("records are nested more than " + std::to_string(NrbfReader::MAX_DEPTH) + " deep");
        // No check for a byte left is needed: both callers have already looked at this byte
        // without consuming it.
        std::uint8_t type = *_p++;
        switch (static_cast<NrbfRecordType>(type)) {
        case NrbfRecordType::CLASS_WITH_ID:
        case NrbfRecordType::SYSTEM_CLASS_WITH_MEMBERS:
        case NrbfRecordType::CLASS_WITH_MEMBERS:
        case NrbfRecordType::SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES:
        case NrbfRecordType::CLASS_WITH_MEMBERS_AND_TYPES:
            return ReadClass(static_cast<NrbfRecordType>(type), depth);
        case NrbfRecordType::BINARY_OBJECT_STRING: {
            NrbfObject object;
            object.id = I32();
            object.kind = NrbfObjectKind::STRING;
            std::string_view text = Text("a text");
            object.start = std::uint32_t(reinterpret_cast<const std::uint8_t*>(text.data()) - _begin);
            object.size = std::uint32_t(text.size());
            return AddObject(object);
        }
        case NrbfRecordType::ARRAY_SINGLE_PRIMITIVE: {
            std::int32_t id = I32();
            std::uint32_t length = Count("an array length");
            // `PrimitiveCode` is the only read among the arguments; id and length are read in
            // statements of their own, because the order in which arguments are evaluated is not
            // fixed.
            return ReadPrimitiveElements(id, length, PrimitiveCode());
        }
        case NrbfRecordType::ARRAY_SINGLE_OBJECT:
        case NrbfRecordType::ARRAY_SINGLE_STRING: {
            std::int32_t id = I32();
            std::uint32_t length = Count("an array length");
            return ReadRecordElements(id, length, depth);
        }
        case NrbfRecordType::BINARY_ARRAY:
            return ReadBinaryArray(depth);
        default:
            --_p;
            FailRecord(type, "here");
        }
    }

    // Reads the detail that follows a type code, for class members and for the element type of a
    // binary array. The name of the result is left empty.
    NrbfMember ReadTypeInfo(NrbfBinaryType binaryType)
    {
        NrbfMember m;
        m.binaryType = binaryType;
        switch (binaryType) {
        case NrbfBinaryType::PRIMITIVE:
        case NrbfBinaryType::PRIMITIVE_ARRAY:
            m.primitiveType = PrimitiveCode();
            break;
        case NrbfBinaryType::SYSTEM_CLASS:
            m.className = Text("a class name");
            break;
        case NrbfBinaryType::CLASS:
            m.className = Text("a class name");
            m.libraryId = I32();
            CheckLibrary(m.libraryId);
            break;
        default:
            break;
        }
        return m;
    }

    // Reads a class record in two stages: find or read its metadata, then read one value per
    // member in metadata order. The object's `size` holds the metadata index, not a length.
    std::uint32_t ReadClass(NrbfRecordType type, int depth)
    {
        NrbfObject object;
        object.id = I32();
        object.kind = NrbfObjectKind::CLASS;

        std::uint32_t classIndex;
        if (type == NrbfRecordType::CLASS_WITH_ID) {
            // The metadata is that of the class record with this id, read before.
            std::int32_t metadataId = I32();
            // The record's own id is not registered yet, so it cannot name itself. The holder may
            // itself be a class record with id, since each class object carries its metadata
            // index.
            std::uint32_t holder = Lookup(metadataId);
            if (holder == NOT_FOUND || _objects[holder].kind != NrbfObjectKind::CLASS)
                Fail("class record with id names metadata " + std::to_string(metadataId) + ", which was not read before");
            classIndex = _objects[holder].size;
        } else {
            NrbfClassInfo info;
            info.name = Text("a class name");
            std::uint32_t count = Count("a member count");
            bool typed = type == NrbfRecordType::SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES ||
                type == NrbfRecordType::CLASS_WITH_MEMBERS_AND_TYPES;
            // Each member takes at least a one-byte name prefix, and a type byte when typed.
            if (std::uint64_t(count) * (typed ? 2 : 1) > Left())
                Fail(std::to_string(count) + " members do not fit in the " + std::to_string(Left()) + " bytes left");
            // Safe to allocate only after the check above, which ties the count to the bytes that
            // are left.
            info.members.resize(count);
            for (auto& m : info.members)
                m.name = Text("a member name");
            // All type codes come first and all details after them, so two loops are needed.
            // Without types, members keep the default OBJECT and their values are read as records.
            if (typed) {
                for (auto& m : info.members) {
                    std::uint8_t b = U8();
                    if (b > std::uint8_t(NrbfBinaryType::PRIMITIVE_ARRAY)) {
                        --_p;
                        Fail("member type code " + std::to_string(b) + " is not defined");
                    }
                    m.binaryType = static_cast<NrbfBinaryType>(b);
                }
                for (auto& m : info.members) {
                    // `ReadTypeInfo` returns a fresh member, so the name has to be carried over
                    // the assignment.
                    std::string_view name = m.name;
                    m = ReadTypeInfo(m.binaryType);
                    m.name = name;
                }
            }
            info.system = type == NrbfRecordType::SYSTEM_CLASS_WITH_MEMBERS ||
                type == NrbfRecordType::SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES;
            if (!info.system) {
                info.libraryId = I32();
                CheckLibrary(info.libraryId);
            }
            std::uint64_t least = 0;
            for (const auto& m : info.members)
                least += m.binaryType == NrbfBinaryType::PRIMITIVE ? std::max(NrbfPrimitiveSize(m.primitiveType), 1) : 1;
            info.minValueBytes = std::uint32_t(std::min<std::uint64_t>(least, std::numeric_limits<std::uint32_t>::max()));
            classIndex = std::uint32_t(_classes.size());
            _classes.push_back(std::move(info));
        }

        const NrbfClassInfo& info = _classes[classIndex];
        if (info.minValueBytes > Left())
            Fail("the values of a " + std::string(info.name) + " need at least " + std::to_string(info.minValueBytes) +
                " bytes, " + std::to_string(Left()) + " left");
        auto count = std::uint32_t(info.members.size());
        object.size = classIndex;
        // The places are taken before any value is read, so that values of nested objects land
        // behind them and the members of this object stay side by side.
        object.start = std::uint32_t(_values.grow(count));
        // Registered before its members are read, so a nested class record with id can already
        // name this object as the holder of its metadata.
        std::uint32_t index = AddObject(object);
        std::uint32_t start = object.start;

        // A counted null covers as many members in a row as it counts.
        std::uint32_t nulls = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Nested records may add metadata and move _classes: index afresh.
            const NrbfMember& m = _classes[classIndex].members[i];
            NrbfValue v;
            if (nulls > 0) {
                // A primitive member is stored as raw bytes without a record, so a run of nulls
                // cannot stand for it.
                if (m.binaryType == NrbfBinaryType::PRIMITIVE)
                    Fail("a run of nulls covers the primitive member " + std::string(m.name));
                --nulls;
            } else if (m.binaryType == NrbfBinaryType::PRIMITIVE) {
                v.kind = NrbfValueKind::PRIMITIVE;
                v.primitiveType = m.primitiveType;
                v.payload = SkipPrimitive(m.primitiveType);
            } else {
                v = ReadRecordValue(depth);
                if (v.kind == NrbfValueKind::NULLS) {
                    // Unlike in arrays, each member gets a value of its own. A run of 3 makes this
                    // member null and leaves 2 for the next members, each with a payload of 1.
                    nulls = v.payload - 1;
                    v.payload = 1;
                }
            }
            _values[start + i] = v;
        }
        if (nulls > 0)
            Fail("a run of nulls goes past the last member of a " + std::string(_classes[classIndex].name));
        return index;
    }

    // A member value or array element that is a record.
    NrbfValue ReadRecordValue(int depth)
    {
        // Goes round again only after a library record, which may stand in front of the value that
        // needs it.
        for (;;) {
            Need(1, "a record");
            std::uint8_t type = *_p;
            NrbfValue v;
            switch (static_cast<NrbfRecordType>(type)) {
            case NrbfRecordType::BINARY_LIBRARY:
                ReadLibrary();
                continue;
            case NrbfRecordType::MEMBER_REFERENCE:
                ++_p;
                v.kind = REFERENCE;
                // Kept as an id for now; `Resolve` replaces it once all objects are known.
                v.payload = std::uint32_t(I32());
                return v;
            case NrbfRecordType::OBJECT_NULL:
                ++_p;
                // A default NrbfValue already is a single null.
                return v;
            case NrbfRecordType::OBJECT_NULL_MULTIPLE_256:
                ++_p;
                v.payload = U8();
                break;
            case NrbfRecordType::OBJECT_NULL_MULTIPLE:
                ++_p;
                v.payload = Count("a null count");
                break;
            case NrbfRecordType::MEMBER_PRIMITIVE_TYPED:
                ++_p;
                v.kind = NrbfValueKind::PRIMITIVE;
                v.primitiveType = PrimitiveCode();
                v.payload = SkipPrimitive(v.primitiveType);
                return v;
            default:
                if (!IsObjectRecord(type))
                    FailRecord(type, "as a value");
                v.kind = NrbfValueKind::OBJECT;
                v.payload = ReadObject(depth + 1);
                return v;
            }
            // Without this check `ReadClass` would compute 0 - 1 and treat the following members
            // as covered by a huge run.
            if (v.payload == 0)
                Fail("a counted null counts no nulls");
            return v;
        }
    }

    std::uint32_t ReadPrimitiveElements(std::int32_t id, std::uint32_t length, NrbfPrimitiveType type)
    {
        NrbfObject object;
        object.id = id;
        object.kind = NrbfObjectKind::PRIMITIVE_ARRAY;
        object.elementType = type;
        object.size = length;
        object.start = Offset();
        int width = NrbfPrimitiveSize(type);
        if (width > 0) {
            // The product needs 64 bits: 2^30 elements of 8 bytes would wrap to 0 in 32 bits and
            // pass.
            if (std::uint64_t(length) * std::uint64_t(width) > Left())
                Fail("an array of " + std::to_string(length) + " values runs past the end (" + std::to_string(Left()) +
                    " bytes left)");
            _p += std::size_t(length) * std::size_t(width);
        } else {
            // Each element of variable width takes at least one byte, so this refuses impossible
            // lengths early. The elements must then be walked one by one to find the end of the
            // array.
            if (length > Left())
                Fail("an array of " + std::to_string(length) + " values runs past the end (" + std::to_string(Left()) +
                    " bytes left)");
            for (std::uint32_t i = 0; i < length; ++i)
                SkipPrimitive(type);
        }
        return AddObject(object);
    }

    // Reads elements until `length` of them are covered. Runs of nulls stay single values, so 1000
    // nulls in a row take one place, and `size` counts elements rather than stored values.
    // NrbfElementCursor relies on this when it walks the array.
    std::uint32_t ReadRecordElements(std::int32_t id, std::uint32_t length, int depth)
    {
        NrbfObject object;
        object.id = id;
        object.kind = NrbfObjectKind::RECORD_ARRAY;
        object.size = length;
        std::uint32_t index = AddObject(object);

        // Elements may hold records with values of their own, so they are
        // gathered apart and stored together once the array is complete.
        std::vector<NrbfValue>& scratch = _scratch[std::size_t(depth)];
        // There is one buffer per depth, and nested arrays are read at a greater depth, so they
        // cannot overwrite this one. Clearing keeps the memory for the next array at the same
        // depth.
        scratch.clear();
        std::uint32_t remaining = length;
        while (remaining > 0) {
            NrbfValue v = ReadRecordValue(depth);
            std::uint32_t n = v.kind == NrbfValueKind::NULLS ? v.payload : 1;
            // Also keeps the unsigned `remaining` from wrapping below zero, which would let the
            // loop run on.
            if (n > remaining)
                Fail("a run of " + std::to_string(n) + " nulls passes the end of an array (" + std::to_string(remaining) +
                    " elements left)");
            remaining -= n;
            scratch.push_back(v);
        }
        // The start is known only now, because nested objects have stored their own values in the
        // meantime.
        _objects[index].start = std::uint32_t(_values.size());
        for (const NrbfValue& v : scratch)
            _values.push_back(v);
        scratch.clear();
        return index;
    }

    // Reads the longer array header, then passes on to the same element readers as the short array
    // records. The class name and library of the element type are checked but not kept.
    std::uint32_t ReadBinaryArray(int depth)
    {
        std::int32_t id = I32();
        std::uint8_t shape = U8();
        // 0: single, 3: single with lower bounds. Jagged and rectangular arrays
        // are not part of this layer.
        if (shape != 0 && shape != 3) {
            --_p;
            Fail("binary array shape " + std::to_string(shape) + " is not a single-dimension array");
        }
        std::int32_t rank = I32();
        if (rank != 1)
            Fail("binary array of rank " + std::to_string(rank) + " is not a single-dimension array");
        std::uint32_t length = Count("an array length");
        if (shape == 3) {
            std::int32_t lower = I32();
            if (lower != 0)
                Fail("binary array with lower bound " + std::to_string(lower) + " is not supported");
        }
        std::uint8_t b = U8();
        if (b > std::uint8_t(NrbfBinaryType::PRIMITIVE_ARRAY)) {
            --_p;
            Fail("element type code " + std::to_string(b) + " is not defined");
        }
        NrbfMember element = ReadTypeInfo(static_cast<NrbfBinaryType>(b));
        // Primitive elements follow as raw values without record bytes; those of any other type
        // are records.
        if (element.binaryType == NrbfBinaryType::PRIMITIVE)
            return ReadPrimitiveElements(id, length, element.primitiveType);
        return ReadRecordElements(id, length, depth);
    }

    const std::uint8_t* _begin;
    const std::uint8_t* _p;
    const std::uint8_t* _end;
    NrbfChunkedVector<NrbfObject>& _objects;
    NrbfChunkedVector<NrbfValue>& _values;
    std::vector<NrbfClassInfo>& _classes;

    std::unordered_set<std::int32_t, IdHash> _libraries;
    // 0 marks a free slot, which is why indexes are stored with 1 added.
    std::vector<std::uint32_t> _dense; // |id| -> object index + 1
    std::unordered_map<std::int32_t, std::uint32_t, IdHash> _sparse;
    // `ReadObject` admits depths from 0 to MAX_DEPTH, so the array never has to grow and
    // references to its buffers stay valid during nested reads.
    std::array<std::vector<NrbfValue>, NrbfReader::MAX_DEPTH + 2> _scratch;
};

} // namespace

// Fills the graph's tables through a Parser that refers to them, so the graph has to exist first.
// If a fault is thrown, the partly filled graph is dropped and the caller gets none. The id tables
// go away with the parser, as the finished graph works with indexes alone.
NrbfGraph NrbfReader::Read(std::span<const std::uint8_t> bytes)
{
    NrbfGraph graph;
    graph._bytes = bytes;
    Parser parser(bytes, graph._objects, graph._values, graph._classes);
    graph._root = parser.ReadStream();
    return graph;
}
