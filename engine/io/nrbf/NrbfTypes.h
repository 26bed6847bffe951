#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A malformed or unsupported MS-NRBF stream, or a value the format cannot hold.
class NrbfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Record kinds of an MS-NRBF stream, numbered as the format numbers them.
// Method calls and returns (21, 22) are not part of this layer.
enum class NrbfRecordType : std::uint8_t {
    SERIALIZED_STREAM_HEADER = 0,
    CLASS_WITH_ID = 1,
    SYSTEM_CLASS_WITH_MEMBERS = 2,
    CLASS_WITH_MEMBERS = 3,
    SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES = 4,
    CLASS_WITH_MEMBERS_AND_TYPES = 5,
    BINARY_OBJECT_STRING = 6,
    BINARY_ARRAY = 7,
    MEMBER_PRIMITIVE_TYPED = 8,
    MEMBER_REFERENCE = 9,
    OBJECT_NULL = 10,
    MESSAGE_END = 11,
    BINARY_LIBRARY = 12,
    OBJECT_NULL_MULTIPLE_256 = 13,
    OBJECT_NULL_MULTIPLE = 14,
    ARRAY_SINGLE_PRIMITIVE = 15,
    ARRAY_SINGLE_OBJECT = 16,
    ARRAY_SINGLE_STRING = 17,
};

// How a member's type is described in a class record.
enum class NrbfBinaryType : std::uint8_t {
    PRIMITIVE = 0,
    STRING = 1,
    OBJECT = 2,
    SYSTEM_CLASS = 3,
    CLASS = 4,
    OBJECT_ARRAY = 5,
    STRING_ARRAY = 6,
    PRIMITIVE_ARRAY = 7,
};

// Primitive value types. NONE is this layer's "no primitive type" (not a code
// of the format); NULL_VALUE and STRING occur only in method records.
enum class NrbfPrimitiveType : std::uint8_t {
    NONE = 0,
    BOOLEAN = 1,
    BYTE = 2,
    CHAR = 3,
    DECIMAL = 5,
    DOUBLE = 6,
    INT16 = 7,
    INT32 = 8,
    INT64 = 9,
    SBYTE = 10,
    SINGLE = 11,
    TIME_SPAN = 12,
    DATE_TIME = 13,
    UINT16 = 14,
    UINT32 = 15,
    UINT64 = 16,
    NULL_VALUE = 17,
    STRING = 18,
};

// Byte size of one value of a primitive type as it is stored: 1 to 8 for the
// fixed-width types, 0 for CHAR (one UTF-8 character, 1 to 4 bytes) and
// DECIMAL (a length-prefixed text), -1 for codes that are no value type.
int NrbfPrimitiveSize(NrbfPrimitiveType type);

// The declared type of a class member, or of the elements of a binary array.
struct NrbfMemberType {
    NrbfBinaryType binaryType = NrbfBinaryType::OBJECT;
    NrbfPrimitiveType primitiveType = NrbfPrimitiveType::NONE; // PRIMITIVE, PRIMITIVE_ARRAY
    std::string className;                                     // SYSTEM_CLASS, CLASS
    std::int32_t libraryId = 0;                                // CLASS

    static NrbfMemberType Primitive(NrbfPrimitiveType type);
    static NrbfMemberType String();
    static NrbfMemberType Object();
    static NrbfMemberType SystemClass(std::string className);
    static NrbfMemberType Class(std::string className, std::int32_t libraryId);
    static NrbfMemberType StringArray();
    static NrbfMemberType PrimitiveArray(NrbfPrimitiveType type);
};
