/*
 * Replaces the data service on initialization, closes its connection at the end, and in between
 * draws UUIDs that no stored configuration holds.
 */
#include "services/database/DatabaseManager.h"

#include <cstdio>
#include <random>

void DatabaseManager::InitializeDatabaseManager()
{
    if (dataservice)
        dataservice->CloseConnection();
    // The old service goes first because the new one's constructor runs RestoreDatabase, which may
    // put a previous file back in place.
    dataservice.reset();
    dataservice = std::make_unique<DataService>(databaseName, dataFolder, packageFolder);
}

std::string DatabaseManager::GenerateNewUUID()
{
    if (!dataservice)
        throw DatabaseError("The database manager has no data service", DatabaseError::CODE_MISUSE);
    std::string uuid = guidSource();
    // Nothing is reserved here: a UUID counts as taken only once a configuration holding it is
    // stored.
    while (dataservice->CheckUUIDConfiguracion(uuid))
        uuid = guidSource();
    return uuid;
}

std::string DatabaseManager::NewRandomGuid()
{
    static std::mt19937_64 random{std::random_device{}()};
    std::uint64_t high = random();
    std::uint64_t low = random();
    high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull; // version 4
    low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;   // RFC 4122 variant
    // 32 hex digits, four hyphens and the terminator make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

void DatabaseManager::OnDestroy()
{
    // Only the connection closes; the service object remains.
    if (dataservice)
        dataservice->CloseConnection();
}
