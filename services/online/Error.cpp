/*
 * Builds the failure value of server operations and its text for the log.
 */
#include "services/online/Error.h"

#include <utility>

// message copies `error` before serverMessage moves it; this relies on their declaration order.
Error::Error(std::string error) : message(error), serverMessage(std::move(error)), serverCode(-1) {}

Error::Error(std::string error, std::int64_t errorCode, bool emptyMessage)
    : message(emptyMessage ? std::string() : error), serverMessage(std::move(error)), serverCode(errorCode)
{
}

std::string Error::ToString() const
{
    return "Error: Message [" + message + "], Server Error [" + serverMessage + "], Server Code ["
        + std::to_string(serverCode) + "]";
}
