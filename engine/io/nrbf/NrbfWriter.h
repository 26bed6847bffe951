#pragma once

#include "engine/io/nrbf/NrbfClassMetadata.h"
#include "engine/io/nrbf/NrbfTypes.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

// Writes an MS-NRBF stream record by record; the caller decides the order of
// the records and their object ids, and writes each class record's member
// values right after it in metadata order. Texts are checked to be UTF-8
// and lengths to fit the format; a fault throws NrbfError.
class NrbfWriter {
public:
    // `expectedBytes` and `expectedTexts` size the buffer and the table of
    // written texts up front.
    explicit NrbfWriter(std::size_t expectedBytes = 0, std::size_t expectedTexts = 0);

    // Object ids in the order asked for: 1, 2, 3, ...
    std::int32_t NewId();

    void WriteHeader(std::int32_t rootId); // header id -1, format version 1.0
    void WriteLibrary(std::int32_t id, std::string_view name);
    // A class record with members and types (System or application by the
    // metadata); its member values follow.
    void WriteClass(std::int32_t id, const NrbfClassMetadata& metadata);
    // A class record naming the metadata of the earlier class record `metadataId`.
    void WriteClassWithId(std::int32_t id, std::int32_t metadataId)
    {
        std::uint8_t* p = Reserve(9);
        p[0] = std::uint8_t(NrbfRecordType::CLASS_WITH_ID);
        std::memcpy(p + 1, &id, 4);
        std::memcpy(p + 5, &metadataId, 4);
    }

    // Raw values of primitive members.
    void WriteInt32(std::int32_t value) { std::memcpy(Reserve(4), &value, 4); }
    void WriteSingle(float value) { std::memcpy(Reserve(4), &value, 4); }

    // A text value: a text record with a new id on the text's first
    // occurrence in this stream, a reference to that record afterwards, so
    // equal texts are stored once. Returns the text's id.
    std::int32_t WriteText(std::string_view text);
    // A text record with the given id, whether or not the text was written before.
    void WriteString(std::int32_t id, std::string_view text);
    void WriteReference(std::int32_t id)
    {
        std::uint8_t* p = Reserve(5);
        p[0] = std::uint8_t(NrbfRecordType::MEMBER_REFERENCE);
        std::memcpy(p + 1, &id, 4);
    }
    // `count` nulls in a row: one null record, a counted null up to 255, the
    // 32-bit counted form beyond. Nothing for 0.
    void WriteNulls(std::size_t count);

    void WritePrimitiveArray(std::int32_t id, std::span<const std::int32_t> values);
    void WritePrimitiveArray(std::int32_t id, std::span<const float> values);
    // A text array of `length` elements; the elements follow (texts,
    // references, nulls).
    void WriteStringArray(std::int32_t id, std::size_t length);
    // A binary array of one dimension, lower bound 0; the elements follow.
    void WriteArray(std::int32_t id, std::size_t length, const NrbfMemberType& elementType);

    void WriteMessageEnd();

    // The bytes written; the writer is empty afterwards.
    std::vector<std::uint8_t> Finish();

private:
    std::uint8_t* Reserve(std::size_t n)
    {
        if (_out.size() - _size < n) [[unlikely]]
            Grow(n);
        std::uint8_t* p = _out.data() + _size;
        _size += n;
        return p;
    }
    void Grow(std::size_t n);
    void Put8(std::uint8_t v) { *Reserve(1) = v; }
    void Put32(std::int32_t v) { std::memcpy(Reserve(4), &v, 4); }
    void PutText(std::string_view text, const char* what);
    static std::int32_t CheckedLength(std::size_t length, const char* what);
    void GrowTextTable(std::size_t capacity);

    // A written text, where its bytes stand in the stream; id 0 is a free slot.
    struct TextSlot {
        std::uint32_t tag; // the hash's upper half
        std::uint32_t length;
        std::uint32_t offset; // of the text's bytes in _out
        std::int32_t id;
    };

    std::vector<std::uint8_t> _out;
    std::size_t _size = 0;
    std::int32_t _lastId = 0;
    // Open addressing over the written texts, each slot self-contained so a
    // probe touches one place before it compares the bytes.
    std::vector<TextSlot> _textSlots;
    std::size_t _textCount = 0;
};
