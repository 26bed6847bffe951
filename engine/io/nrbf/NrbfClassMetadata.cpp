/*
 * Encodes one class's metadata into a byte buffer during construction, checking counts and
 * primitive types as it goes. It walks the members three times because the layout holds names,
 * type codes and type details as three separate runs.
 */
#include "engine/io/nrbf/NrbfClassMetadata.h"

#include "engine/io/nrbf/NrbfText.h"

#include <cstring>
#include <limits>

namespace {

void Append32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    std::uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

} // namespace

NrbfClassMetadata::NrbfClassMetadata(std::string_view className, const std::vector<Member>& members,
    std::optional<std::int32_t> libraryId)
    : _system(!libraryId), _memberCount(members.size())
{
    // The count is written as a signed 32-bit value, so a larger one would not survive the cast
    // below.
    if (members.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
        throw NrbfError("too many members for MS-NRBF");
    NrbfText::AppendPrefixed(_encoded, className, "a class name");
    Append32(_encoded, std::int32_t(members.size()));
    for (const auto& m : members)
        NrbfText::AppendPrefixed(_encoded, m.name, "a member name");
    for (const auto& m : members)
        _encoded.push_back(std::uint8_t(m.type.binaryType));
    // Only some types have details. Members of other types add no bytes here, so the type codes
    // are needed to tell where each detail belongs.
    for (const auto& m : members) {
        switch (m.type.binaryType) {
        case NrbfBinaryType::PRIMITIVE:
        case NrbfBinaryType::PRIMITIVE_ARRAY:
            if (NrbfPrimitiveSize(m.type.primitiveType) < 0 || m.type.primitiveType == NrbfPrimitiveType::NONE)
                throw NrbfError("member " + m.name + " has no primitive value type");
            _encoded.push_back(std::uint8_t(m.type.primitiveType));
            break;
        case NrbfBinaryType::SYSTEM_CLASS:
            NrbfText::AppendPrefixed(_encoded, m.type.className, "a class name");
            break;
        case NrbfBinaryType::CLASS:
            NrbfText::AppendPrefixed(_encoded, m.type.className, "a class name");
            Append32(_encoded, m.type.libraryId);
            break;
        default:
            break;
        }
    }
    if (libraryId)
        Append32(_encoded, *libraryId);
}
