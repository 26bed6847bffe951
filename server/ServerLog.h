#pragma once

#include <string_view>

// The server's own log: one line per event on standard error. It never takes
// request bodies, passwords or tokens; callers pass only what may be read.
class ServerLog {
public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);
};
