/*
 * Gives the stored width of primitive values and builds member type descriptions. Each factory
 * starts from the default description, an OBJECT without primitive type, class name or library,
 * and sets just the fields its kind uses.
 */
#include "engine/io/nrbf/NrbfTypes.h"

#include <utility>

int NrbfPrimitiveSize(NrbfPrimitiveType type)
{
    switch (type) {
    case NrbfPrimitiveType::BOOLEAN:
    case NrbfPrimitiveType::BYTE:
    case NrbfPrimitiveType::SBYTE:
        return 1;
    case NrbfPrimitiveType::INT16:
    case NrbfPrimitiveType::UINT16:
        return 2;
    case NrbfPrimitiveType::INT32:
    case NrbfPrimitiveType::UINT32:
    case NrbfPrimitiveType::SINGLE:
        return 4;
    case NrbfPrimitiveType::INT64:
    case NrbfPrimitiveType::UINT64:
    case NrbfPrimitiveType::DOUBLE:
    case NrbfPrimitiveType::TIME_SPAN:
    case NrbfPrimitiveType::DATE_TIME:
        return 8;
    case NrbfPrimitiveType::CHAR:
    case NrbfPrimitiveType::DECIMAL:
        // Zero means that the width varies per value, so it must not be multiplied by an element
        // count.
        return 0;
    default:
        // Takes NONE, NULL_VALUE and STRING, and also unnamed codes such as 4, which a byte cast
        // to this enum can hold.
        return -1;
    }
}

NrbfMemberType NrbfMemberType::Primitive(NrbfPrimitiveType type)
{
    NrbfMemberType t;
    t.binaryType = NrbfBinaryType::PRIMITIVE;
    t.primitiveType = type;
    return t;
}

NrbfMemberType NrbfMemberType::String()
{
    NrbfMemberType t;
    t.binaryType = NrbfBinaryType::STRING;
    return t;
}

NrbfMemberType NrbfMemberType::Object()
{
    // The member defaults already describe an OBJECT; changing them in the struct changes this
    // result.
    return NrbfMemberType{};
}

NrbfMemberType NrbfMemberType::SystemClass(std::string className)
{
    NrbfMemberType t;
    t.binaryType = NrbfBinaryType::SYSTEM_CLASS;
    t.className = std::move(className);
    return t;
}

// Unlike a system class, this kind carries the id of a library, which WriteArray puts after the
// class name.
NrbfMemberType NrbfMemberType::Class(std::string className, std::int32_t libraryId)
{
    NrbfMemberType t;
    t.binaryType = NrbfBinaryType::CLASS;
    t.className = std::move(className);
    t.libraryId = libraryId;
    return t;
}

NrbfMemberType NrbfMemberType::StringArray()
{
    NrbfMemberType t;
    t.binaryType = NrbfBinaryType::STRING_ARRAY;
    return t;
}

NrbfMemberType NrbfMemberType::PrimitiveArray(NrbfPrimitiveType type)
{
    NrbfMemberType t;
    t.binaryType = NrbfBinaryType::PRIMITIVE_ARRAY;
    t.primitiveType = type;
    return t;
}
