#pragma once

#include "engine/io/nrbf/NrbfChunkedVector.h"
#include "engine/io/nrbf/NrbfTypes.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

enum class NrbfObjectKind : std::uint8_t {
    CLASS,           // a class record: member values
    STRING,          // a text record
    PRIMITIVE_ARRAY, // elements stored as raw primitive values
    RECORD_ARRAY,    // elements stored as records: texts, objects, references, nulls
};

// One object of the stream: every class, text or array record, whether it
// stood at the top level or inline as a member value (the nested value
// records with negative ids are objects too).
struct NrbfObject {
    std::int32_t id = 0;
    NrbfObjectKind kind = NrbfObjectKind::CLASS;
    NrbfPrimitiveType elementType = NrbfPrimitiveType::NONE; // PRIMITIVE_ARRAY
    // CLASS and RECORD_ARRAY: index of the first value in the graph's values.
    // STRING and PRIMITIVE_ARRAY: byte offset of the text or the elements.
    std::uint32_t start = 0;
    // CLASS: index of the class metadata. STRING: length in bytes.
    // Arrays: number of elements.
    std::uint32_t size = 0;
};

enum class NrbfValueKind : std::uint8_t {
    NULLS,     // `payload` null elements (1 for a member; a run inside arrays)
    PRIMITIVE, // raw primitive value at byte offset `payload`
    OBJECT,    // object index `payload`: written inline or referenced by id
};

struct NrbfValue {
    NrbfValueKind kind = NrbfValueKind::NULLS;
    NrbfPrimitiveType primitiveType = NrbfPrimitiveType::NONE; // PRIMITIVE
    std::uint32_t payload = 1;
};

struct NrbfMember {
    std::string_view name;
    NrbfBinaryType binaryType = NrbfBinaryType::OBJECT;
    NrbfPrimitiveType primitiveType = NrbfPrimitiveType::NONE;
    std::string_view className;
    std::int32_t libraryId = 0;
};

// Metadata of a class record, shared by every class record with id that
// names it. Records without member types list every member as OBJECT.
struct NrbfClassInfo {
    std::string_view name;
    bool system = false;        // a System class: no library
    std::int32_t libraryId = 0; // application classes
    std::vector<NrbfMember> members;
    std::uint32_t minValueBytes = 0; // the least bytes one set of member values takes
};

class NrbfGraph;

// Walks the elements of a RECORD_ARRAY in runs: a NULLS value stands for
// `count` elements, any other value for one.
class NrbfElementCursor {
public:
    inline bool Next(NrbfValue& value, std::uint32_t& count);

private:
    friend class NrbfGraph;
    NrbfElementCursor(const NrbfGraph& graph, std::uint32_t valueIndex, std::uint32_t elements)
        : _graph(&graph), _next(valueIndex), _remaining(elements)
    {
    }
    const NrbfGraph* _graph;
    std::uint32_t _next;
    std::uint32_t _remaining;
};

// A whole MS-NRBF stream read by NrbfReader, every reference resolved to an
// object index. Texts and primitive values stay in the stream's bytes, which
// must outlive the graph.
class NrbfGraph {
public:
    std::uint32_t RootIndex() const { return _root; }
    std::size_t ObjectCount() const { return _objects.size(); }
    const NrbfObject& Object(std::uint32_t index) const { return _objects[index]; }
    const NrbfObject& Root() const { return _objects[_root]; }
    std::size_t ClassInfoCount() const { return _classes.size(); }
    const NrbfClassInfo& ClassInfo(std::uint32_t classIndex) const { return _classes[classIndex]; }
    const NrbfClassInfo& ClassOf(const NrbfObject& object) const { return _classes[object.size]; }
    NrbfValue Value(std::uint32_t index) const { return _values[index]; }
    // Value of member `memberIndex` (in metadata order) of a CLASS object.
    NrbfValue Member(const NrbfObject& object, std::size_t memberIndex) const
    {
        return _values[object.start + memberIndex];
    }
    NrbfElementCursor Elements(const NrbfObject& array) const
    {
        return NrbfElementCursor(*this, array.start, array.size);
    }

    // The UTF-8 text of a STRING object (checked to be well-formed).
    std::string_view Text(const NrbfObject& text) const
    {
        return {reinterpret_cast<const char*>(_bytes.data()) + text.start, text.size};
    }
    // Raw elements of a PRIMITIVE_ARRAY of a fixed-width type.
    std::span<const std::uint8_t> ElementBytes(const NrbfObject& array) const;

    // A fixed-width PRIMITIVE value read as T (the caller checks the type).
    template <typename T>
    T Primitive(NrbfValue value) const
    {
        T out;
        std::memcpy(&out, _bytes.data() + value.payload, sizeof(T));
        return out;
    }

    std::size_t ByteCount() const { return _bytes.size(); }

private:
    friend class NrbfReader;
    friend class NrbfElementCursor;

    std::span<const std::uint8_t> _bytes;
    NrbfChunkedVector<NrbfObject> _objects;
    NrbfChunkedVector<NrbfValue> _values;
    std::vector<NrbfClassInfo> _classes;
    std::uint32_t _root = 0;
};

bool NrbfElementCursor::Next(NrbfValue& value, std::uint32_t& count)
{
    if (_remaining == 0)
        return false;
    value = _graph->_values[_next++];
    count = value.kind == NrbfValueKind::NULLS ? value.payload : 1;
    _remaining -= count;
    return true;
}
