#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What the file and folder dialog shows of one folder: its sub-folders, then
// the files with one of the requested endings (compared without regard to
// case), each list sorted by name; entries whose name starts with a dot are
// left out. A folder that cannot be read gives empty lists and a reason.
struct FolderListing {
    std::filesystem::path folder;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    // Empty when the folder was read.
    std::string error;

    // Lists `folder`. `extensions` are endings without the dot ("png");
    // empty lists every file; `withFiles` false lists folders only. Never throws.
    static FolderListing Read(const std::filesystem::path& folder, const std::vector<std::string>& extensions,
                              bool withFiles);

    // Whether `name` ends in "." + one of `extensions` in any case (always
    // true for an empty list).
    static bool HasEnding(const std::string& name, const std::vector<std::string>& extensions);
};
