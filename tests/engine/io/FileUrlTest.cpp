/*
 * Checks the conversion between file addresses and paths in both directions, and the reading of a
 * file through its address. The conversion tests work on text alone, while the Read tests create
 * real files, a pipe and a locked file inside a TempFolder that cleans up after them. A refusal of
 * any kind has to arrive as FileUrlError, whether the address, the size bound or the file itself
 * is at fault.
 */
#include "engine/io/FileUrl.h"

#include "tests/engine/io/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& content)
{
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller reads it.
    std::ofstream(path, std::ios::binary) << content;
}

// Builds the text from the whole range, so NUL bytes survive and the result can be compared with
// the content written.
std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

} // namespace

TEST(FileUrl, ToPathDecodesLocalAddresses)
{
    struct Case {
        const char* url;
        const char* path;
    };
    // The scheme and the hex digits of an escape pass in either letter case. An escaped slash
    // becomes a real separator, so a%2fb names b inside the folder a.
    const Case cases[] = {
        {"file:///home/ana/plan.png", "/home/ana/plan.png"},
        {"FILE:///home/ana/plan.png", "/home/ana/plan.png"},
        {"file://localhost/home/ana/plan.png", "/home/ana/plan.png"},
        // "file:///" followed by an absolute path, as the floor picture loader forms it.
        {"file:////home/ana/plan.png", "/home/ana/plan.png"},
        {"file:///home/ana/My%20Plan%231.png", "/home/ana/My Plan#1.png"},
        {"file:///home/ana/Pl%C3%A1n.png", "/home/ana/Pl\xC3\xA1n.png"},
        {"file:///home/ana/a%2fb", "/home/ana/a/b"},
        // No query or fragment in a file address: "?" and "#" are file name characters.
        {"file:///tmp/what?.png", "/tmp/what?.png"},
        {"file:///tmp/plan #2.png", "/tmp/plan #2.png"},
        {"file:///", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUrl::ToPath(c.url), fs::path(c.path)) << c.url;
}

TEST(FileUrl, ToPathRefusesOtherAddresses)
{
    const char* bad[] = {
        "",
        "/home/ana/plan.png",          // a path, not an address
        "http://example.com/plan.png", // another scheme
        "https:///plan.png",
        "files:///plan.png",
        "file:plan.png",               // relative
        "file:/plan.png",
        "file://",
        "file://server/share/plan.png", // another host
        "file://plan.png",
        "file:///tmp/100%.png",        // bad escapes
        "file:///tmp/%4",
        "file:///tmp/%G1",
        "file:///tmp/a%00b",           // NUL
    };
    for (const char* url : bad)
        EXPECT_THROW(FileUrl::ToPath(url), FileUrlError) << url;
}

TEST(FileUrl, ToPathRefusesARawNul)
{
    // The system would read the path only up to the NUL: another file.
    const std::string url("file:///tmp/plan.png\0.txt", 25);
    // The explicit length above, 20 characters plus the NUL plus 4 more, keeps the tail in the
    // string; a bare literal would end at plan.png and be a valid address.
    EXPECT_THROW(FileUrl::ToPath(url), FileUrlError);
    EXPECT_THROW(FileUrl::Read(url), FileUrlError);
}

TEST(FileUrl, FromPathRoundTripsAnyName)
{
    // These names hold characters that an address could confuse with its own syntax, such as the
    // percent sign, as well as non-ASCII bytes, a control byte and a plus, which must not come
    // back as a space.
    const char* paths[] = {
        "/home/ana/plan.png",
        "/tmp/100% sure #2?.png",
        "/tmp/Pl\xC3\xA1n+\x01~.png",
    };
    for (const char* path : paths) {
        std::string url = FileUrl::FromPath(path);
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
        EXPECT_EQ(FileUrl::ToPath(url), fs::path(path)) << url;
    }
    // The percent sign has to be escaped as %25, or decoding would take it and the characters
    // after it for an escape.
    EXPECT_EQ(FileUrl::FromPath("/tmp/a b%.png"), "file:///tmp/a%20b%25.png");
    EXPECT_THROW(FileUrl::FromPath("relative/plan.png"), FileUrlError);
}

TEST(FileUrl, ReadsAFile)
{
    TempFolder temp;
    fs::path file = temp.path() / "floor plan #1.png";
    std::string content("\x89PNG\r\n\x1a\n\0binary", 14);
    WriteFile(file, content);

    EXPECT_EQ(Text(FileUrl::Read(FileUrl::FromPath(file))), content);
    // The path is absolute, so this address has four slashes and carries the space and the "#"
    // unescaped.
    EXPECT_EQ(Text(FileUrl::Read("file:///" + file.string())), content);

    fs::path empty = temp.path() / "empty";
    WriteFile(empty, "");
    EXPECT_TRUE(FileUrl::Read(FileUrl::FromPath(empty)).empty());
}

TEST(FileUrl, ReadHonoursTheSizeBound)
{
    TempFolder temp;
    fs::path file = temp.path() / "ten";
    WriteFile(file, "0123456789");
    std::string url = FileUrl::FromPath(file);
    // The bound is inclusive: ten bytes pass with a bound of 10 and fail with 9. A bound of 0 does
    // not mean unlimited.
    EXPECT_EQ(FileUrl::Read(url, 10).size(), 10u);
    EXPECT_THROW(FileUrl::Read(url, 9), FileUrlError);
    EXPECT_THROW(FileUrl::Read(url, 0), FileUrlError);
}

TEST(FileUrl, ReadRefusesWhatIsNotAReadableFile)
{
    TempFolder temp;
    fs::path fifo = temp.path() / "pipe";
    // Opening a pipe for reading normally blocks until a writer appears, so Read has to refuse it
    // without waiting, or this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::path locked = temp.path() / "locked";
    WriteFile(locked, "secret");
    fs::permissions(locked, fs::perms::none);
    // Root can read a file whatever its permission bits say, so the check on the locked file only
    // makes sense for other users.
    bool root = ::geteuid() == 0;

    EXPECT_THROW(FileUrl::Read(FileUrl::FromPath(temp.path() / "missing.png")), FileUrlError);
    EXPECT_THROW(FileUrl::Read(FileUrl::FromPath(temp.path())), FileUrlError) << "a folder";
    EXPECT_THROW(FileUrl::Read(FileUrl::FromPath(fifo)), FileUrlError) << "a pipe without a writer";
    // This device never reports an end of data, so it has to be refused for what it is, not read
    // until it runs out.
    EXPECT_THROW(FileUrl::Read("file:///dev/zero"), FileUrlError) << "a device";
    if (!root) {
        EXPECT_THROW(FileUrl::Read(FileUrl::FromPath(locked)), FileUrlError) << "no read access";
    }
    EXPECT_THROW(FileUrl::Read("http://localhost/plan.png"), FileUrlError);
}
