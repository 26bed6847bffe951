/*
 * Exposes the elements of a fixed-width primitive array as bytes of the stream; other objects and
 * variable-width elements give an empty span.
 */
#include "engine/io/nrbf/NrbfGraph.h"

#include <bit>

static_assert(std::endian::native == std::endian::little, "MS-NRBF values are read in place as little-endian");

std::span<const std::uint8_t> NrbfGraph::ElementBytes(const NrbfObject& array) const
{
    int width = NrbfPrimitiveSize(array.elementType);
    if (array.kind != NrbfObjectKind::PRIMITIVE_ARRAY || width <= 0)
        return {};
    return _bytes.subspan(array.start, std::size_t(array.size) * std::size_t(width));
}
