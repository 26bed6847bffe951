/*
 * Registers a log sink for the object's lifetime and keeps a copy of each line for the searches.
 */
#include "tests/support/LogCapture.h"

LogCapture::LogCapture()
{
    // The sink holds `this`, so the object must stay in place and the destructor must remove it.
    _sink = Log::AddSink([this](LogLevel level, std::string_view text) {
        // Copied, since a string_view does not own its text.
        _entries.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(_sink); }

bool LogCapture::Contains(LogLevel level, const std::string& fragment) const
{
    for (auto& e : _entries)
        if (e.level == level && e.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

bool LogCapture::Contains(const std::string& fragment) const
{
    for (auto& e : _entries)
        if (e.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

int LogCapture::Count(LogLevel level) const
{
    int n = 0;
    for (auto& e : _entries)
        n += e.level == level;
    return n;
}
