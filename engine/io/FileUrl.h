#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// An address that is not a local file address, or a file that cannot be read.
class FileUrlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Local files named by "file:" addresses.
class FileUrl {
public:
    static constexpr std::size_t MAX_BYTES = std::size_t(64) * 1024 * 1024;

    // The address of an absolute path: "file://" + the path with every byte
    // outside A-Z a-z 0-9 - . _ ~ / percent-encoded, so that any file name
    // (with "%", "#", "?" or spaces) comes back unchanged from ToPath.
    // Throws FileUrlError for a path that is not absolute.
    static std::string FromPath(const std::filesystem::path& absolutePath);

    // The local path of "file:///<path>" or "file://localhost/<path>" (scheme
    // and host in any case). Percent escapes are decoded; "?" and "#" have no
    // meaning and stay part of the path. Extra slashes after "file://" are
    // dropped, so "file:///" followed by an absolute path also names that path.
    // Throws FileUrlError for another scheme, another host, a relative path, a
    // "%" not followed by two hex digits, or an escaped NUL.
    static std::filesystem::path ToPath(std::string_view url);

    // The bytes of the regular file at the address. Throws FileUrlError when
    // the address is refused (see ToPath), the file is missing, not a regular
    // file (folders, devices and pipes are refused without reading), unreadable,
    // or larger than maxBytes.
    static std::vector<std::uint8_t> Read(std::string_view url, std::size_t maxBytes = MAX_BYTES);
};
