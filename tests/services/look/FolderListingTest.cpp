/*
 * Checks how one read of a folder splits its entries into folder names, file names and an error
 * text. Two tests read real temporary folders; the last tries the ending filter on bare names
 * without touching the disk.
 */
#include "services/look/FolderListing.h"
#include "tests/services/look/LookTempFolder.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

TEST(FolderListingTest, SubFoldersThenFilesWithTheEndingsInAnyCaseSortedHiddenLeftOut)
{
    LookTempFolder t;
    // Upper and lower case are mixed to pin the order: by bytes "Plan a.png" would come before
    // "photo.Jpg", ignoring case it comes after.
    for (const char* name : {"plan b.PNG", "Plan a.png", "notes.txt", "photo.Jpg", ".hidden.png", "png", "archive.png.zip"})
        t.File(name);
    for (const char* name : {"zeta", "Alpha", ".cache", "beta"})
        t.Folder(name);
    // A link to a folder counts as a folder. The broken link has a wanted ending but no file
    // behind it, so it must appear in neither list.
    std::filesystem::create_directory_symlink(t.path() / "beta", t.path() / "link to beta");
    std::filesystem::create_symlink(t.path() / "gone.png", t.path() / "broken.png");

    FolderListing l = FolderListing::Read(t.path(), {"png", "jpg"}, true);
    EXPECT_TRUE(l.error.empty()) << l.error;
    EXPECT_EQ(l.folder, t.path());
    EXPECT_EQ(l.folders, (Names{"Alpha", "beta", "link to beta", "zeta"}));
    EXPECT_EQ(l.files, (Names{"photo.Jpg", "Plan a.png", "plan b.PNG"}));

    // Every file without endings; none when only folders are asked for.
    EXPECT_EQ(FolderListing::Read(t.path(), {}, true).files,
              (Names{"archive.png.zip", "notes.txt", "photo.Jpg", "Plan a.png", "plan b.PNG", "png"}));
    FolderListing folders = FolderListing::Read(t.path(), {"png"}, false);
    EXPECT_TRUE(folders.files.empty());
    // Alpha, beta, zeta and the link; .cache is hidden.
    EXPECT_EQ(folders.folders.size(), 4u);
}

TEST(FolderListingTest, AFolderThatCannotBeReadGivesAReasonAndNoEntries)
{
    LookTempFolder t;
    const auto file = t.File("plain.png");
    // A missing path and a path to a file fail for different reasons, yet both must come back as
    // an error text.
    for (const std::filesystem::path& folder : {t.path() / "missing", file}) {
        FolderListing l = FolderListing::Read(folder, {"png"}, true);
        EXPECT_FALSE(l.error.empty()) << folder;
        EXPECT_TRUE(l.folders.empty());
        EXPECT_TRUE(l.files.empty());
    }
}

TEST(FolderListingTest, EndingsAreWholeEndingsAfterADot)
{
    struct Case {
        // ".png" does not match because nothing stands before its dot, and "png" has no dot at
        // all. The wanted "JPEG" matches "a.jpeg", so case is ignored on both sides.
        const char* name;
        bool matches;
    } cases[] = {{"a.png", true}, {"A.PNG", true}, {"a.jpeg", true}, {"png", false}, {".png", false},
                 {"a.xpng", false}, {"a.png.txt", false}, {"a.pn", false}};
    for (const Case& c : cases)
        EXPECT_EQ(FolderListing::HasEnding(c.name, {"png", "JPEG"}), c.matches) << c.name;
    EXPECT_TRUE(FolderListing::HasEnding("anything", {}));
}

} // namespace
