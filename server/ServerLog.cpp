/*
 * Writes time-stamped lines in UTC to standard error, with one mutex shared by both levels.
 */
#include "server/ServerLog.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

std::mutex& LogMutex()
{
    static std::mutex mutex;
    return mutex;
}

void Write(const char* level, std::string_view text)
{
    std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &utc);
    // Held over print and flush, so lines from several threads do not mix.
    std::lock_guard lock(LogMutex());
    // The precision is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%s [%s] %.*s\n", stamp, level, static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

} // namespace

void ServerLog::Info(std::string_view text) { Write("info", text); }
void ServerLog::Error(std::string_view text) { Write("error", text); }
