/*
 * Reads one folder into sorted name lists for the dialog. Read walks the directory once, sorts
 * each entry by kind, filters files through HasEnding and orders both lists with ByName; failures
 * come back as text in `error`.
 */
#include "services/look/FolderListing.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace {

std::string Lower(std::string s)
{
    // tolower is undefined for negative values, which a plain char may hold for bytes above 127,
    // hence the unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// By name, without regard to case first, so "b.png" comes before "C.png";
// names equal but for case keep a fixed order.
bool ByName(const std::string& a, const std::string& b)
{
    const std::string la = Lower(a), lb = Lower(b);
    // "A.png" and "a.png" are equal in lower case, so the plain comparison decides and puts
    // "A.png" first.
    return la != lb ? la < lb : a < b;
}

} // namespace

bool FolderListing::HasEnding(const std::string& name, const std::vector<std::string>& extensions)
{
    if (extensions.empty())
        return true;
    const std::string lower = Lower(name);
    for (const std::string& extension : extensions) {
        const std::string ending = "." + Lower(extension);
        // The name must be longer than the ending: "a.png" (5 against 4) fits, a bare ".png" does
        // not.
        if (lower.size() > ending.size() && lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    }
    return false;
}

FolderListing FolderListing::Read(const std::filesystem::path& folder, const std::vector<std::string>& extensions,
                                  bool withFiles)
{
    namespace fs = std::filesystem;
    FolderListing listing;
    listing.folder = folder;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::none, ec);
    if (ec) {
        listing.error = ec.message();
        return listing;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        // A separate code, so that one entry of unknown kind is skipped without ending the walk.
        std::error_code kind;
        // Links count as what they point to; a broken one is left out.
        if (it->is_directory(kind))
            listing.folders.push_back(name);
        else if (withFiles && it->is_regular_file(kind) && HasEnding(name, extensions))
            listing.files.push_back(name);
    }
    // A failed increment also turns the iterator into the end value, so the loop may stop without
    // reaching its own check. The partial lists are dropped: an error means empty lists.
    if (ec) {
        listing.folders.clear();
        listing.files.clear();
        listing.error = ec.message();
        return listing;
    }
    std::sort(listing.folders.begin(), listing.folders.end(), ByName);
    std::sort(listing.files.begin(), listing.files.end(), ByName);
    return listing;
}
