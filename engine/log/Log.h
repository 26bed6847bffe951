#pragma once

#include <functional>
#include <string>
#include <string_view>

enum class LogLevel { Info, Warning, Error };

// The engine log: three levels, any number of sinks. Without a sink of its own
// the log writes to standard error; tests add a sink to read what was written.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink. While any sink is present the standard
    // error writer stays quiet unless SetEchoToStderr(true).
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetEchoToStderr(bool echo);

    static const char* LevelName(LogLevel level);
};
