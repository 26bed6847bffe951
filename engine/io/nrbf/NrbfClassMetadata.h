#pragma once

#include "engine/io/nrbf/NrbfTypes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The metadata of a class record with members and types, encoded once and
// copied into every record of that class an NrbfWriter writes.
class NrbfClassMetadata {
public:
    struct Member {
        std::string name;
        NrbfMemberType type;
    };

    // A System class (core library, no library id) when `libraryId` is empty.
    // Throws NrbfError for a name that is not valid UTF-8 or too long.
    NrbfClassMetadata(std::string_view className, const std::vector<Member>& members,
        std::optional<std::int32_t> libraryId = std::nullopt);

    bool IsSystem() const { return _system; }
    std::size_t MemberCount() const { return _memberCount; }
    // Class name, member count, names, types, type details and library id:
    // the record after its object id.
    std::span<const std::uint8_t> Encoded() const { return _encoded; }

private:
    bool _system;
    std::size_t _memberCount;
    std::vector<std::uint8_t> _encoded;
};
