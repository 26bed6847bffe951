#pragma once

#include "engine/log/Log.h"

#include <string>
#include <vector>

// Collects every log line written while it lives. Keeps failure paths quiet in
// the test output unless a test asks to see them.
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& entries() const { return _entries; }
    bool Contains(LogLevel level, const std::string& fragment) const;
    bool Contains(const std::string& fragment) const;
    int Count(LogLevel level) const;
    void Clear() { _entries.clear(); }

private:
    int _sink;
    std::vector<Entry> _entries;
};
