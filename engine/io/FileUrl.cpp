/*
 * Turns absolute paths into local file addresses and back, and loads the bytes such an address
 * names. FromPath and ToPath mirror each other through PercentEncoding. Read starts with ToPath,
 * so an address refused there never reaches the file system; it then opens, checks and reads the
 * file through one descriptor. Refusals are thrown as FileUrlError.
 */
#include "engine/io/FileUrl.h"

#include "engine/core/PercentEncoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <system_error>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::string FileUrl::FromPath(const std::filesystem::path& absolutePath)
{
    if (!absolutePath.is_absolute())
        throw FileUrlError("a file address needs an absolute path, not \"" + absolutePath.string() + "\"");
    return "file://" + PercentEncoding::Encode(absolutePath.native(), "/");
}

std::filesystem::path FileUrl::ToPath(std::string_view url)
{
    constexpr std::string_view SCHEME = "file://";
    if (!StartsWithNoCase(url, SCHEME))
        throw FileUrlError("not a file:/// address: \"" + std::string(url) + "\"");
    std::string_view rest = url.substr(SCHEME.size());
    // The slash is part of the match, so "localhost2/a" is not taken for this host. Only the nine
    // letters are cut; the slash stays as the root of the path.
    if (StartsWithNoCase(rest, "localhost/"))
        rest.remove_prefix(std::string_view("localhost").size());
    if (rest.empty() || rest.front() != '/')
        throw FileUrlError("not a local absolute file address: \"" + std::string(url) + "\"");
    while (rest.size() > 1 && rest[1] == '/')
        rest.remove_prefix(1);

    std::optional<std::string> path = PercentEncoding::Decode(rest);
    if (!path)
        throw FileUrlError("a \"%\" in a file address must be followed by two hex digits: \"" + std::string(url)
                           + "\"");
    // The system reads a path up to its first NUL: a NUL, escaped or not,
    // would name another file than the address.
    if (path->find('\0') != std::string::npos)
        throw FileUrlError("a file address cannot name a NUL character: \"" + std::string(url) + "\"");
    return std::filesystem::path(*path);
}

std::vector<std::uint8_t> FileUrl::Read(std::string_view url, std::size_t maxBytes)
{
    std::filesystem::path path = ToPath(url);
    auto failure = [&](const std::string& what) { return FileUrlError("cannot read " + path.string() + ": " + what); };

    // Non-blocking open, so that a pipe without a writer cannot hold the frame;
    // such files are refused below anyway.
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0)
        throw failure(std::generic_category().message(errno));
    struct stat info {};
    // Asking the descriptor, not the path again, makes the type and size belong to the very file
    // that is read.
    if (::fstat(file.fd, &info) != 0)
        throw failure(std::generic_category().message(errno));
    if (!S_ISREG(info.st_mode))
        throw failure("not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        throw failure("larger than " + std::to_string(maxBytes) + " bytes");

    // Read at most one byte more than allowed, to notice a file that grew
    // after fstat.
    std::size_t cap = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        // Here bytes holds at most maxBytes, so at least one byte is requested and a result of 0
        // means the end of the file. With maxBytes 10 the cap is 11: an eleventh byte is still
        // read, and the check below throws.
        ssize_t n = ::read(file.fd, buffer, std::min(sizeof buffer, cap - bytes.size()));
        if (n < 0) {
            // A signal interrupted the call before any data was read, so it is simply repeated.
            if (errno == EINTR)
                continue;
            throw failure(std::generic_category().message(errno));
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
        if (bytes.size() > maxBytes)
            throw failure("larger than " + std::to_string(maxBytes) + " bytes");
    }
    return bytes;
}
