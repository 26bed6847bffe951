/*
 * Sends each logged text to the registered sinks, to standard error, or to both. Info, Warning and
 * Error only pick a level for Write, which reads the state that AddSink, RemoveSink and
 * SetEchoToStderr change under one mutex.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::mutex mutex;
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool echo = false;
};

LogState& State()
{
    static LogState state;
    return state;
}

} // namespace

const char* Log::LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text)
{
    // The sinks are copied under the lock and called after it is released, because the mutex is
    // not recursive: a sink that logs or removes itself would otherwise block. A sink removed
    // meanwhile by another thread may still get this text.
    std::vector<Sink> sinks;
    bool echo;
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        for (auto& e : s.sinks)
            sinks.push_back(e.sink);
        echo = s.echo || s.sinks.empty();
    }
    // A string_view need not end in a NUL, so its length goes along as the precision.
    if (echo)
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    for (auto& sink : sinks)
        sink(level, text);
}

int Log::AddSink(Sink sink)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetEchoToStderr(bool echo)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}
