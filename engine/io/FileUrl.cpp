#include "engine/io/FileUrl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
           || c == '_' || c == '~' || c == '/';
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
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : absolutePath.native()) {
        if (IsUnreserved(c)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += HEX[c >> 4];
            url += HEX[c & 15];
        }
    }
    return url;
}

std::filesystem::path FileUrl::ToPath(std::string_view url)
{
    constexpr std::string_view SCHEME = "file://";
    if (!StartsWithNoCase(url, SCHEME))
        throw FileUrlError("not a file:/// address: \"" + std::string(url) + "\"");
    std::string_view rest = url.substr(SCHEME.size());
    if (StartsWithNoCase(rest, "localhost/"))
        rest.remove_prefix(std::string_view("localhost").size());
    if (rest.empty() || rest.front() != '/')
        throw FileUrlError("not a local absolute file address: \"" + std::string(url) + "\"");
    while (rest.size() > 1 && rest[1] == '/')
        rest.remove_prefix(1);

    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        int high = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
        int low = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
        if (high < 0 || low < 0)
            throw FileUrlError("a \"%\" in a file address must be followed by two hex digits: \"" + std::string(url)
                               + "\"");
        char decoded = static_cast<char>(high * 16 + low);
        if (decoded == '\0')
            throw FileUrlError("a file address cannot name a NUL character: \"" + std::string(url) + "\"");
        path += decoded;
        i += 2;
    }
    return std::filesystem::path(path);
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
        ssize_t n = ::read(file.fd, buffer, std::min(sizeof buffer, cap - bytes.size()));
        if (n < 0) {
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
