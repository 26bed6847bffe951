// Custom-line item lists as they come from the database and the server. Any
// input either fails with LayoutRecordError or reads as a list that writes,
// and whose written form reads and writes again to the same bytes.

#include "services/LayoutRecord.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ItemList read;
    try {
        read = DeserializeItemList(std::span<const std::uint8_t>(data, size));
    } catch (const LayoutRecordError&) {
        return 0;
    }
    try {
        std::vector<std::uint8_t> written = SerializeItemList(read);
        std::vector<std::uint8_t> again = SerializeItemList(DeserializeItemList(written));
        if (again != written) {
            std::fprintf(stderr, "an item list read back from its written form writes differently\n");
            std::abort();
        }
    } catch (const LayoutRecordError& e) {
        std::fprintf(stderr, "an item list that was read cannot be written and read again: %s\n", e.what());
        std::abort();
    }
    return 0;
}
