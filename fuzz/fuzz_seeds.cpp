// Writes the golden layout records and item lists into <folder>/layout_record
// and <folder>/item_list, the fuzz targets' starting corpus.

#include "tests/services/fixtures/LayoutRecordGolden.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

bool WriteAll(const std::filesystem::path& folder,
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& records)
{
    // Missing parent folders are created too, and an existing folder is no error; a failure here
    // throws instead of returning false.
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : records) {
        std::ofstream out(folder / (name + ".bin"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // A file that did not open is caught here as well, since writing to a failed stream leaves
        // it failed. The first failure ends the loop, keeping the files already written.
        if (!out)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    // Item lists are written only after all layout records succeed; a failed write exits with 1,
    // wrong usage with 2.
    if (!WriteAll(folder / "layout_record", LayoutRecordGolden::LayoutRecords()) ||
        !WriteAll(folder / "item_list", LayoutRecordGolden::ItemLists())) {
        std::fprintf(stderr, "fuzz_seeds: cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
