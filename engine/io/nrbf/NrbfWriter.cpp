/*
 * Appends records to one growing byte buffer and remembers where each shared text landed, so that
 * a repeated text becomes a reference. Record methods reserve their bytes, fill them in and move
 * on; a reserved pointer holds only until the next reservation, which may reallocate the buffer.
 * Integers are copied in the host's byte order, which must be little-endian to match the format.
 * Text records made by WriteText take their ids from the same counter as NewId, so ids chosen by
 * the caller should come from there too. Finish hands over the bytes and resets the state, but
 * adds no message end.
 */
#include "engine/io/nrbf/NrbfWriter.h"

#include "engine/io/nrbf/NrbfText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>


namespace {

std::uint64_t Load64(const void* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

std::uint32_t Load32(const void* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// memcmp without the call for the short texts that make up most records
// (names, keys, identifiers): overlapping loads from both ends.
bool SameBytes(const std::uint8_t* a, const char* b, std::size_t n)
{
    // The two loads overlap to cover every length in the range: for n = 11 they read bytes 0 to 7
    // and 3 to 10. XOR leaves zero for equal words, so the OR is zero only if all bytes match.
    if (n >= 8 && n <= 16)
        return ((Load64(a) ^ Load64(b)) | (Load64(a + n - 8) ^ Load64(b + n - 8))) == 0;
    if (n > 16 && n <= 32)
        return ((Load64(a) ^ Load64(b)) | (Load64(a + 8) ^ Load64(b + 8)) | (Load64(a + n - 16) ^ Load64(b + n - 16)) |
                   (Load64(a + n - 8) ^ Load64(b + n - 8))) == 0;
    // Four loads cover bytes 0 to 31 and the last covers the final eight, which leaves no gap up
    // to n = 40.
    if (n > 32 && n <= 40)
        return ((Load64(a) ^ Load64(b)) | (Load64(a + 8) ^ Load64(b + 8)) | (Load64(a + 16) ^ Load64(b + 16)) |
                   (Load64(a + 24) ^ Load64(b + 24)) | (Load64(a + n - 8) ^ Load64(b + n - 8))) == 0;
    if (n >= 4 && n < 8)
        return ((Load32(a) ^ Load32(b)) | (Load32(a + n - 4) ^ Load32(b + n - 4))) == 0;
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != std::uint8_t(b[i]))
                return false;
        return true;
    }
    return std::memcmp(a, b, n) == 0;
}

// memcpy without the call for short texts.
void CopyBytes(std::uint8_t* to, const char* from, std::size_t n)
{
    if (n >= 8 && n <= 16) {
        // Where head and tail overlap, both hold the same source bytes, so the second store
        // changes nothing the first one wrote.
        std::uint64_t head = Load64(from), tail = Load64(from + n - 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n > 16 && n <= 32) {
        std::uint64_t v0 = Load64(from), v1 = Load64(from + 8), v2 = Load64(from + n - 16), v3 = Load64(from + n - 8);
        std::memcpy(to, &v0, 8);
        std::memcpy(to + 8, &v1, 8);
        std::memcpy(to + n - 16, &v2, 8);
        std::memcpy(to + n - 8, &v3, 8);
    } else if (n != 0) {
        // Reached for 1 to 7 bytes and for more than 32. Zero is skipped because an empty view may
        // have a null pointer, which memcpy must not be given.
        std::memcpy(to, from, n);
    }
}

} // namespace

NrbfWriter::NrbfWriter(std::size_t expectedBytes, std::size_t expectedTexts)
{
    _out.resize(std::max<std::size_t>(expectedBytes, 256));
    std::size_t capacity = 1024;
    // The capacity stays a power of two because slots are found by masking with capacity - 1. For
    // 3000 expected texts it goes from 1024 to 8192, the first power not below 6000, so those
    // texts fit without a rehash.
    while (capacity < expectedTexts * 2)
        capacity *= 2;
    GrowTextTable(capacity);
}

// Counts up from 1, which leaves 0 free to mark an empty TextSlot.
std::int32_t NrbfWriter::NewId()
{
    if (_lastId == std::numeric_limits<std::int32_t>::max())
        throw NrbfError("too many objects for MS-NRBF");
    return ++_lastId;
}

void NrbfWriter::Grow(std::size_t n)
{
    if (n > std::size_t(std::numeric_limits<std::int32_t>::max()) - _size)
        throw NrbfError("the stream would be larger than 2 GiB");
    // Doubling keeps the cost of many small records low; the second value serves a single request
    // larger than that. _out.size() is the room available, while _size is the number of bytes
    // written.
    _out.resize(std::max(_out.size() * 2, _size + n));
}

std::int32_t NrbfWriter::CheckedLength(std::size_t length, const char* what)
{
    if (length > std::size_t(std::numeric_limits<std::int32_t>::max()))
        throw NrbfError(std::string(what) + " of " + std::to_string(length) + " is too long for MS-NRBF");
    return std::int32_t(length);
}

void NrbfWriter::PutText(std::string_view text, const char* what)
{
    if (text.size() > NrbfText::MAX_LENGTH)
        throw NrbfError(std::string(what) + " of " + std::to_string(text.size()) + " bytes is too long for MS-NRBF");
    if (!NrbfText::IsValidUtf8(text))
        throw NrbfError(std::string(what) + " is not valid UTF-8");
    // The prefix length is not known yet, so the longest is reserved and the rest given back
    // below: a 10-byte text reserves 15 bytes, uses a 1-byte prefix and returns 4.
    std::uint8_t* p = Reserve(NrbfText::MAX_PREFIX_BYTES + text.size());
    std::size_t n = NrbfText::EncodeLength(std::uint32_t(text.size()), p);
    CopyBytes(p + n, text.data(), text.size());
    _size -= NrbfText::MAX_PREFIX_BYTES - n;
}

void NrbfWriter::WriteHeader(std::int32_t rootId)
{
    // One byte for the record kind and four 32-bit fields.
    std::uint8_t* p = Reserve(17);
    p[0] = std::uint8_t(NrbfRecordType::SERIALIZED_STREAM_HEADER);
    const std::int32_t fields[4] = {rootId, -1, 1, 0};
    std::memcpy(p + 1, fields, 16);
}

void NrbfWriter::WriteLibrary(std::int32_t id, std::string_view name)
{
    Put8(std::uint8_t(NrbfRecordType::BINARY_LIBRARY));
    Put32(id);
    PutText(name, "a library name");
}

void NrbfWriter::WriteClass(std::int32_t id, const NrbfClassMetadata& metadata)
{
    // The metadata supplies everything after the id as ready-made bytes; this method adds only the
    // kind, the id and the copy.
    auto encoded = metadata.Encoded();
    std::uint8_t* p = Reserve(5 + encoded.size());
    p[0] = std::uint8_t(metadata.IsSystem() ? NrbfRecordType::SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES
                                            : NrbfRecordType::CLASS_WITH_MEMBERS_AND_TYPES);
    std::memcpy(p + 1, &id, 4);
    std::memcpy(p + 5, encoded.data(), encoded.size());
}

// Does not enter the text in _textSlots, so a later WriteText of the same text still writes a
// record of its own.
void NrbfWriter::WriteString(std::int32_t id, std::string_view text)
{
    std::uint8_t* p = Reserve(5);
    p[0] = std::uint8_t(NrbfRecordType::BINARY_OBJECT_STRING);
    std::memcpy(p + 1, &id, 4);
    PutText(text, "a text");
}

// `capacity` must be a power of two and larger than the number of texts, or the probe below would
// find no free slot and never end.
void NrbfWriter::GrowTextTable(std::size_t capacity)
{
    std::vector<TextSlot> slots(capacity, TextSlot{0, 0, 0, 0});
    for (const TextSlot& e : _textSlots) {
        if (e.id == 0)
            continue;
        // Slots keep only the hash's upper half, but their position comes from the lower bits, so
        // the hash is computed again from the text's bytes in the stream. Stored texts are all
        // different, so no comparison is needed.
        std::string_view text(reinterpret_cast<const char*>(_out.data()) + e.offset, e.length);
        std::size_t slot = std::size_t(NrbfText::Hash(text)) & (capacity - 1);
        while (slots[slot].id != 0)
            slot = (slot + 1) & (capacity - 1);
        slots[slot] = e;
    }
    _textSlots.swap(slots);
}

std::int32_t NrbfWriter::WriteText(std::string_view text)
{
    // Growing comes first because it moves the slots, and the mask and slot below depend on the
    // table's size. Keeping the table at most half full also guarantees the free slot that ends
    // the probe.
    if ((_textCount + 1) * 2 > _textSlots.size()) [[unlikely]]
        GrowTextTable(_textSlots.size() * 2);
    std::uint64_t h = NrbfText::Hash(text);
    auto tag = std::uint32_t(h >> 32);
    std::size_t mask = _textSlots.size() - 1;
    std::size_t slot = std::size_t(h) & mask;
    for (;; slot = (slot + 1) & mask) {
        const TextSlot& e = _textSlots[slot];
        if (e.id == 0)
            break;
        // The tag comes from hash bits not used for the slot, so most neighbours in a probe run
        // are ruled out before their bytes are read.
        if (e.tag == tag && e.length == text.size() && SameBytes(_out.data() + e.offset, text.data(), text.size())) {
            WriteReference(e.id);
            return e.id;
        }
    }
    std::int32_t id = NewId();
    WriteString(id, text);
    // The text's own bytes in the stream stand for it from now on.
    _textSlots[slot] = {tag, std::uint32_t(text.size()), std::uint32_t(_size - text.size()), id};
    ++_textCount;
    return id;
}

void NrbfWriter::WriteNulls(std::size_t count)
{
    if (count == 0)
        return;
    if (count == 1) {
        Put8(std::uint8_t(NrbfRecordType::OBJECT_NULL));
    } else if (count <= 255) {
        std::uint8_t* p = Reserve(2);
        p[0] = std::uint8_t(NrbfRecordType::OBJECT_NULL_MULTIPLE_256);
        // Up to 255 the count fits in one byte: 200 nulls take 2 bytes, 256 take the 5-byte form
        // below.
        p[1] = std::uint8_t(count);
    } else {
        // Checked before the record kind is written, so a count that is too large adds nothing to
        // the stream.
        std::int32_t n = CheckedLength(count, "a run of nulls");
        Put8(std::uint8_t(NrbfRecordType::OBJECT_NULL_MULTIPLE));
        Put32(n);
    }
}

void NrbfWriter::WritePrimitiveArray(std::int32_t id, std::span<const std::int32_t> values)
{
    std::int32_t length = CheckedLength(values.size(), "an array");
    // Ten bytes of kind, id, length and element type, then the values themselves: three values
    // take 22 bytes. The record is complete, and no elements follow.
    std::uint8_t* p = Reserve(10 + values.size_bytes());
    p[0] = std::uint8_t(NrbfRecordType::ARRAY_SINGLE_PRIMITIVE);
    std::memcpy(p + 1, &id, 4);
    std::memcpy(p + 5, &length, 4);
    p[9] = std::uint8_t(NrbfPrimitiveType::INT32);
    CopyBytes(p + 10, reinterpret_cast<const char*>(values.data()), values.size_bytes());
}

void NrbfWriter::WritePrimitiveArray(std::int32_t id, std::span<const float> values)
{
    std::int32_t length = CheckedLength(values.size(), "an array");
    std::uint8_t* p = Reserve(10 + values.size_bytes());
    p[0] = std::uint8_t(NrbfRecordType::ARRAY_SINGLE_PRIMITIVE);
    std::memcpy(p + 1, &id, 4);
    std::memcpy(p + 5, &length, 4);
    // The element type must match the span's type, since the values are copied as raw bytes.
    p[9] = std::uint8_t(NrbfPrimitiveType::SINGLE);
    CopyBytes(p + 10, reinterpret_cast<const char*>(values.data()), values.size_bytes());
}

// Writes only the array's head. The caller must follow it with exactly `length` elements, where a
// run of nulls counts as many as it stands for; nothing here checks that.
void NrbfWriter::WriteStringArray(std::int32_t id, std::size_t length)
{
    std::int32_t n = CheckedLength(length, "an array");
    std::uint8_t* p = Reserve(9);
    p[0] = std::uint8_t(NrbfRecordType::ARRAY_SINGLE_STRING);
    std::memcpy(p + 1, &id, 4);
    std::memcpy(p + 5, &n, 4);
}

void NrbfWriter::WriteArray(std::int32_t id, std::size_t length, const NrbfMemberType& elementType)
{
    std::int32_t n = CheckedLength(length, "an array");
    // Kind, id, array type, rank, length and element kind: 1 + 4 + 1 + 4 + 4 + 1 bytes. All are
    // filled in before the switch, whose writes may move the buffer and leave p dangling.
    std::uint8_t* p = Reserve(15);
    p[0] = std::uint8_t(NrbfRecordType::BINARY_ARRAY);
    std::memcpy(p + 1, &id, 4);
    p[5] = 0; // single dimension
    const std::int32_t rank = 1;
    std::memcpy(p + 6, &rank, 4);
    std::memcpy(p + 10, &n, 4);
    p[14] = std::uint8_t(elementType.binaryType);
    switch (elementType.binaryType) {
    case NrbfBinaryType::PRIMITIVE:
    case NrbfBinaryType::PRIMITIVE_ARRAY:
        Put8(std::uint8_t(elementType.primitiveType));
        break;
    case NrbfBinaryType::SYSTEM_CLASS:
        PutText(elementType.className, "a class name");
        break;
    case NrbfBinaryType::CLASS:
        PutText(elementType.className, "a class name");
        Put32(elementType.libraryId);
        break;
    // Texts, objects and arrays of either need no further type information.
    default:
        break;
    }
}

void NrbfWriter::WriteMessageEnd()
{
    Put8(std::uint8_t(NrbfRecordType::MESSAGE_END));
}

std::vector<std::uint8_t> NrbfWriter::Finish()
{
    // Cuts off the reserved but unwritten tail, so it must run before _size is reset.
    _out.resize(_size);
    std::vector<std::uint8_t> out = std::move(_out);
    _out.clear();
    _size = 0;
    _lastId = 0;
    _textCount = 0;
    // A fresh small table rather than clearing a large one the next stream may not need.
    std::vector<TextSlot>(1024, TextSlot{0, 0, 0, 0}).swap(_textSlots);
    return out;
}
