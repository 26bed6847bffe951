#pragma once

#include "server/SeedFile.h"
#include "server/ServerRecords.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The server's SQLite database: users, zones, projects, links, configurations
// with their bytes, notifications, custom lines and access tokens. One
// connection, serialised by a mutex, so any number of request threads may call
// it. Every statement binds its values; no outside text is ever part of SQL.
//
// Visibility: a user sees exactly the projects linked to that user, and the
// configurations of those projects. Lists, downloads and the data snapshot all
// use this one rule, so every configuration a list offers has its link in the
// snapshot. Refusals throw ApiError (404 for what the user cannot see, 409/422
// for conflicting or inconsistent requests); SQLite failures throw
// std::runtime_error. Every write is one transaction: a refused or failed
// request changes nothing.
class ServerStore {
public:
    // Opens or creates the file and its tables. Throws std::runtime_error.
    explicit ServerStore(const std::filesystem::path& file);
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    // Adds or updates the seed's users (password hashed with `hashIterations`),
    // zones and projects by id, and adds its links; nothing is deleted. All or
    // nothing: a conflict (an e-mail held by another user id) throws and leaves
    // the database as it was.
    void ApplySeed(const SeedData& seed, int hashIterations);
    bool HasUsers();

    struct LoginRecord {
        ServerUser user;
        std::string passwordHash;
    };
    // The user with this e-mail (letter case of ASCII letters ignored).
    std::optional<LoginRecord> FindLogin(std::string_view email);

    // A new random token for the user, valid for `ttlSeconds`; only its digest is stored.
    std::string IssueToken(std::int64_t userId, std::int64_t ttlSeconds);
    // The user of a token that exists and has not expired.
    std::optional<ServerUser> UserForToken(std::string_view token);

    ServerSnapshot Snapshot(std::int64_t userId);
    std::vector<ServerConfiguration> ConfigurationsOfUser(std::int64_t userId);
    std::vector<ServerConfiguration> ConfigurationsOfProject(std::int64_t userId, std::int64_t projectId);
    ServerConfiguration Configuration(std::int64_t userId, std::int64_t configurationId);
    std::string ConfigurationScene(std::int64_t userId, std::int64_t configurationId);
    // Empty bytes for a configuration stored without a floor picture.
    std::string ConfigurationImage(std::int64_t userId, std::int64_t configurationId);

    // Stores an upload into the project. A configuration is known by its uuid: a
    // new uuid makes a new configuration (version 1, owned by the uploader); a
    // known one gets the uploaded content as its next version under the same id,
    // in the given project. Returns the stored record.
    ServerConfiguration StoreUpload(const ServerUser& user, std::int64_t projectId, const ServerConfigurationUpload& upload);

    // Moves the configurations from one of the user's projects to another. Every
    // id must name a configuration of `fromProject`, else nothing moves (422).
    // Returns the ids moved, without repeats, in the order given.
    std::vector<std::int64_t> Reassign(std::int64_t userId, std::int64_t fromProject, std::int64_t toProject,
        const std::vector<std::int64_t>& ids);

    void AddNotification(std::int64_t userId, std::string_view nombreUsuario, std::string_view nombreEscena);
    std::size_t NotificationCount();

    // Custom lines are shared by all users. Names are unique among them: a name
    // already held by another line is stored with the first free " (n)" suffix.
    std::vector<ServerCustomLine> CustomLines();
    std::string CustomLineItems(std::string_view id);
    // Creates the line, or replaces name and items of the line with this id.
    void StoreCustomLine(std::int64_t userId, std::string_view id, std::string_view name, std::string_view items);
    // Renames; the answer lists the rename when the stored name differs from the one asked for.
    std::vector<ServerRename> RenameCustomLine(std::string_view id, std::string_view name);
    void DeleteCustomLine(std::string_view id);

private:
    std::string UniqueCustomLineName(std::string_view name, std::string_view exceptId);
    bool ProjectVisible(std::int64_t userId, std::int64_t projectId);

    std::mutex _mutex;
    sqlite3* _db = nullptr;
    // The token check runs for every request: prepared once, kept.
    sqlite3_stmt* _userForToken = nullptr;
};
