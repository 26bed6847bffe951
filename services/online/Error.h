#pragma once

#include <cstdint>
#include <string>

// The failure handed to the result action of a server operation (no JSON
// record).
struct Error {
    std::string message;       // the text meant for the user
    std::string serverMessage; // the error text as received
    // The HTTP status; -1 for a failure the system makes itself, -1000 for the
    // emulated loss of connection.
    std::int64_t serverCode = -1;

    // message and serverMessage = `error`, serverCode -1.
    explicit Error(std::string error);
    // message empty when `emptyMessage`, else `error`; serverMessage = `error`.
    Error(std::string error, std::int64_t errorCode, bool emptyMessage);

    // "Error: Message [{0}], Server Error [{1}], Server Code [{2}]".
    std::string ToString() const;
};
