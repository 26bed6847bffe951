/*
 * Keeps users, zones, projects, configurations, notifications, custom lines and login tokens in
 * one SQLite database, reached through a single connection. Methods that serve callers take _mutex
 * first and then build their Statement or Transaction, so that these are destroyed, and a pending
 * change rolled back, before the lock is released. Changes of several steps run in a Transaction,
 * which any exception undoes. What a user may see follows from the rows of proyectos_users, and an
 * ApiError carries the status for a request that cannot be met, while database faults are
 * std::runtime_error.
 */
#include "server/ServerStore.h"

#include "server/ApiError.h"
#include "server/PasswordHash.h"
#include "server/ServerCrypto.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <set>
#include <stdexcept>

namespace {

// Run at each start; IF NOT EXISTS leaves existing tables as they are, so a changed column here
// does not reach a database that already has the table. AUTOINCREMENT keeps the ids of deleted
// rows from being used again. The tokens table holds digests, not the tokens themselves, and its
// expires_at is in milliseconds since 1970, unlike the text times of the other tables.
const char* const SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS users(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    email TEXT NOT NULL UNIQUE COLLATE NOCASE,
    profile TEXT NOT NULL,
    admin INTEGER NOT NULL DEFAULT 0,
    password_hash TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS zonas(
    id INTEGER PRIMARY KEY,
    nombre TEXT NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS proyectos(
    id INTEGER PRIMARY KEY,
    nombre TEXT NOT NULL,
    zona_id INTEGER NOT NULL REFERENCES zonas(id),
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS proyectos_users(
    proyecto_id INTEGER NOT NULL REFERENCES proyectos(id),
    user_id INTEGER NOT NULL REFERENCES users(id),
    PRIMARY KEY(proyecto_id, user_id));
CREATE TABLE IF NOT EXISTS configuraciones(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    proyecto_id INTEGER NOT NULL REFERENCES proyectos(id),
    user_id INTEGER NOT NULL,
    uuid TEXT NOT NULL UNIQUE,
    nombre TEXT NOT NULL,
    descripcion TEXT NOT NULL,
    version INTEGER NOT NULL,
    nombre_escena TEXT NOT NULL,
    binario_escena BLOB NOT NULL,
    nombre_imagen TEXT,
    binario_imagen BLOB,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS configuraciones_proyecto ON configuraciones(proyecto_id);
CREATE TABLE IF NOT EXISTS notificaciones(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER NOT NULL,
    nombre_usuario TEXT NOT NULL,
    nombre_escena TEXT NOT NULL,
    created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS custom_lines(
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    id TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL UNIQUE,
    items BLOB NOT NULL,
    user_id INTEGER NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens(
    token_hash TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    expires_at INTEGER NOT NULL);
)sql";

// Must be called before anything else uses the connection, because sqlite3_errmsg describes the
// latest call.
[[noreturn]] void Throw(sqlite3* db, const char* what)
{
    throw std::runtime_error(std::string("database: ") + what + ": " + sqlite3_errmsg(db));
}

// One prepared statement; values are bound by position.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : _db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK)
            Throw(db, "prepare");
    }
    // A statement prepared once into `kept` and reused: reset, not finalized,
    // when done. The caller finalizes `kept`.
    Statement(sqlite3* db, sqlite3_stmt*& kept, const char* sql) : _db(db), _kept(true)
    {
        // kept starts as null, so the first use prepares it and later uses skip this step. The
        // persistent flag tells SQLite that the statement will live long.
        if (!kept && sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &kept, nullptr) != SQLITE_OK)
            Throw(db, "prepare");
        _stmt = kept;
    }
    ~Statement()
    {
        if (_kept) {
            // The reset ends the statement's read and makes it ready for the next use; a reset
            // alone would keep the old bindings.
            sqlite3_reset(_stmt);
            sqlite3_clear_bindings(_stmt);
        } else {
            sqlite3_finalize(_stmt);
        }
    }
    // A copy would finalize or reset the same handle twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value)
    {
        Check(sqlite3_bind_int64(_stmt, index, value));
        return *this;
    }
    Statement& Bind(int index, std::string_view text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary string may be bound.
        // Parameter positions count from 1, while result columns count from 0.
        Check(sqlite3_bind_text64(_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
        return *this;
    }
    // The bytes must stay alive until the statement has run.
    Statement& BindBlob(int index, std::string_view bytes)
    {
        // A zero-length blob with a null pointer would bind NULL.
        static const char NOTHING = 0;
        // SQLITE_STATIC spares a copy of scenes and pictures, which may be large.
        Check(sqlite3_bind_blob64(_stmt, index, bytes.empty() ? &NOTHING : bytes.data(), bytes.size(), SQLITE_STATIC));
        return *this;
    }
    Statement& BindNull(int index)
    {
        Check(sqlite3_bind_null(_stmt, index));
        return *this;
    }

    // True while a row is ready.
    bool Step()
    {
        // An insert, update or delete without result rows does all its work in the first step and
        // then reports SQLITE_DONE. Any other code, such as a broken constraint or a lock that did
        // not clear in time, becomes an exception.
        int rc = sqlite3_step(_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        Throw(_db, "step");
    }
    // Runs the statement to its end and ignores result rows.
    void Run()
    {
        while (Step()) {
        }
    }

    std::int64_t Int(int column) const { return sqlite3_column_int64(_stmt, column); }
    bool IsNull(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }
    std::string Text(int column) const
    {
        // The text is fetched before its byte count, since fetching may convert the value and so
        // change the count. NULL becomes an empty string, and the count keeps embedded null
        // characters.
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(_stmt, column))) : std::string();
    }
    std::string Blob(int column) const
    {
        // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both come
        // back empty.
        auto p = static_cast<const char*>(sqlite3_column_blob(_stmt, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(_stmt, column))) : std::string();
    }

private:
    void Check(int rc)
    {
        if (rc != SQLITE_OK)
            Throw(_db, "bind");
    }
    sqlite3* _db;
    // Owned by this object unless _kept is set.
    sqlite3_stmt* _stmt = nullptr;
    bool _kept = false;
};

void Exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message belongs to SQLite's allocator, so it is copied and freed before the throw.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(std::string("database: ") + text);
    }
}

// Rolls back unless committed.
class Transaction {
public:
    // IMMEDIATE takes the write lock at the start. A plain BEGIN would take it at the first write,
    // which can fail when another connection has written since the first read.
    explicit Transaction(sqlite3* db) : _db(db) { Exec(db, "BEGIN IMMEDIATE"); }
    ~Transaction()
    {
        if (!_done)
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit()
    {
        // _done is set after COMMIT has succeeded, so a failed commit is still rolled back by the
        // destructor.
        Exec(_db, "COMMIT");
        _done = true;
    }

private:
    sqlite3* _db;
    bool _done = false;
};

// UTC as text, for example "2024-03-05 07:08:09"; the fixed width makes the order of the texts the
// order in time.
std::string Now()
{
    std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

std::int64_t NowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// ReadConfiguration reads these by position, so a change here must be matched there. Queries that
// use the list must name the table c. The two blobs are left out, so listing configurations does
// not load scenes or pictures, and a missing picture name arrives as an empty string.
const char* const CONFIGURATION_COLUMNS =
    "c.id, c.proyecto_id, c.user_id, c.uuid, c.nombre, c.descripcion, c.version, c.nombre_escena, "
    "COALESCE(c.nombre_imagen, ''), c.created_at, c.updated_at";

ServerConfiguration ReadConfiguration(const Statement& s)
{
    ServerConfiguration c;
    c.id = s.Int(0);
    c.proyectoId = s.Int(1);
    c.userId = s.Int(2);
    c.uuid = s.Text(3);
    c.nombre = s.Text(4);
    c.descripcion = s.Text(5);
    c.version = s.Int(6);
    c.nombreEscena = s.Text(7);
    c.nombreImagen = s.Text(8);
    c.createdAt = s.Text(9);
    c.updatedAt = s.Text(10);
    return c;
}

// Expects id, name, email, profile and admin in this order, beginning at column first.
ServerUser ReadUser(const Statement& s, int first)
{
    ServerUser u;
    u.id = s.Int(first);
    u.name = s.Text(first + 1);
    u.email = s.Text(first + 2);
    u.profile = s.Text(first + 3);
    u.admin = static_cast<int>(s.Int(first + 4));
    return u;
}

std::string Sql(const std::string& head, const char* tail) { return head + tail; }

} // namespace

ServerStore::ServerStore(const std::filesystem::path& file)
{
    // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not use _db at
    // once; _mutex sees to that.
    if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        // A failed open can still leave a handle that has to be closed. Its message is copied
        // first, because closing frees it.
        sqlite3_close(_db);
        _db = nullptr;
        throw std::runtime_error("database: cannot open " + file.string() + ": " + message);
    }
    try {
        // Set first, so that the statements below already wait up to 5 seconds for another
        // connection's lock.
        sqlite3_busy_timeout(_db, 5000);
        Exec(_db, "PRAGMA journal_mode=WAL");
        // With the write-ahead log, NORMAL may lose the latest commits at a power failure but does
        // not damage the database.
        Exec(_db, "PRAGMA synchronous=NORMAL");
        // SQLite applies this to one connection, so it is repeated at each open; without it the
        // REFERENCES clauses would not be enforced.
        Exec(_db, "PRAGMA foreign_keys=ON");
        Exec(_db, SCHEMA);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the connection is closed
        // here.
        sqlite3_close(_db);
        _db = nullptr;
        throw;
    }
}

ServerStore::~ServerStore()
{
    // Must come before sqlite3_close, which refuses to close a connection with unfinalized
    // statements. Finalizing null does nothing, so a statement that was not used needs no check.
    sqlite3_finalize(_userForToken);
    sqlite3_close(_db);
}

// Adds the seed's rows or updates those with the same id, all in one transaction. Rows missing
// from the seed stay, and so do links it no longer names. A seeded user's password hash is
// replaced on each run. An e-mail already held by a user with another id breaks the UNIQUE rule
// and undoes the whole seed.
void ServerStore::ApplySeed(const SeedData& seed, int hashIterations)
{
    // The slow hashes first, outside the lock.
    std::vector<std::string> hashes;
    for (const auto& u : seed.users)
        hashes.push_back(PasswordHash::Make(u.password, hashIterations));
    std::string now = Now();

    std::lock_guard lock(_mutex);
    Transaction tx(_db);
    for (std::size_t i = 0; i < seed.users.size(); ++i) {
        const ServerUser& u = seed.users[i].user;
        Statement s(_db,
            "INSERT INTO users(id, name, email, profile, admin, password_hash) VALUES(?, ?, ?, ?, ?, ?) "
            "ON CONFLICT(id) DO UPDATE SET name = excluded.name, email = excluded.email, profile = excluded.profile, "
            "admin = excluded.admin, password_hash = excluded.password_hash");
        s.Bind(1, u.id).Bind(2, u.name).Bind(3, u.email).Bind(4, u.profile).Bind(5, std::int64_t(u.admin)).Bind(6, hashes[i]).Run();
    }
    // Zones go in before their projects, and the links after both, because the foreign keys are
    // checked as each statement ends.
    for (const auto& z : seed.zonas) {
        Statement s(_db,
            "INSERT INTO zonas(id, nombre, created_at, updated_at) VALUES(?, ?, ?, ?) "
            "ON CONFLICT(id) DO UPDATE SET nombre = excluded.nombre, updated_at = excluded.updated_at");
        // A seed without times gets the current one. On a second run created_at keeps its first
        // value, as the update clause does not name it, while updated_at moves on.
        s.Bind(1, z.id).Bind(2, z.nombre).Bind(3, z.createdAt.empty() ? now : z.createdAt)
            .Bind(4, z.updatedAt.empty() ? now : z.updatedAt).Run();
        for (const auto& p : z.proyectos) {
            Statement ps(_db,
                "INSERT INTO proyectos(id, nombre, zona_id, created_at, updated_at) VALUES(?, ?, ?, ?, ?) "
                "ON CONFLICT(id) DO UPDATE SET nombre = excluded.nombre, zona_id = excluded.zona_id, updated_at = excluded.updated_at");
            ps.Bind(1, p.id).Bind(2, p.nombre).Bind(3, z.id).Bind(4, p.createdAt.empty() ? now : p.createdAt)
                .Bind(5, p.updatedAt.empty() ? now : p.updatedAt).Run();
        }
    }
    for (const auto& l : seed.proyectosUsers) {
        // IGNORE passes over a link that is already stored, so the seed can be applied again.
        Statement s(_db, "INSERT OR IGNORE INTO proyectos_users(proyecto_id, user_id) VALUES(?, ?)");
        s.Bind(1, l.proyectoId).Bind(2, l.userId).Run();
    }
    tx.Commit();
}

bool ServerStore::HasUsers()
{
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT 1 FROM users LIMIT 1");
    return s.Step();
}

std::optional<ServerStore::LoginRecord> ServerStore::FindLogin(std::string_view email)
{
    std::lock_guard lock(_mutex);
    // The comparison ignores the case of ASCII letters, as the column's UNIQUE rule does, so at
    // most one row fits. The password hash is returned for the caller to check; no password is
    // compared here.
    Statement s(_db, "SELECT id, name, email, profile, admin, password_hash FROM users WHERE email = ? COLLATE NOCASE");
    s.Bind(1, email);
    if (!s.Step())
        return std::nullopt;
    return LoginRecord {ReadUser(s, 0), s.Text(5)};
}

// Returns the token itself, 64 hex characters from 32 random bytes, and stores nothing but its
// digest, so it cannot be read back later. Each issue also clears expired rows, which keeps the
// table from growing with old logins.
std::string ServerStore::IssueToken(std::int64_t userId, std::int64_t ttlSeconds)
{
    std::string token = ServerCrypto::RandomHex(32);
    std::int64_t now = NowMillis();
    std::lock_guard lock(_mutex);
    Transaction tx(_db);
    Statement(_db, "DELETE FROM tokens WHERE expires_at <= ?").Bind(1, now).Run();
    // expires_at is in milliseconds: a ttl of 3600 seconds adds 3600000.
    Statement(_db, "INSERT INTO tokens(token_hash, user_id, expires_at) VALUES(?, ?, ?)")
        .Bind(1, ServerCrypto::Sha256Hex(token)).Bind(2, userId).Bind(3, now + ttlSeconds * 1000).Run();
    tx.Commit();
    return token;
}

// Hashes the given token as IssueToken did and looks for the digest. An unknown token and an
// expired one both give nullopt.
std::optional<ServerUser> ServerStore::UserForToken(std::string_view token)
{
    std::string digest = ServerCrypto::Sha256Hex(token);
    std::lock_guard lock(_mutex);
    // The statement is prepared on the first call and reused. As s is declared after the lock, it
    // is reset while the lock is still held.
    Statement s(_db, _userForToken,
        "SELECT u.id, u.name, u.email, u.profile, u.admin FROM tokens t JOIN users u ON u.id = t.user_id "
        "WHERE t.token_hash = ? AND t.expires_at > ?");
    // A token counts as expired from the very millisecond in expires_at, which matches the <= of
    // the cleanup in IssueToken.
    s.Bind(1, digest).Bind(2, NowMillis());
    if (!s.Step())
        return std::nullopt;
    return ReadUser(s, 0);
}

// Takes no lock, because its callers here already hold _mutex. A project that does not exist gives
// false just like one without a link to the user.
bool ServerStore::ProjectVisible(std::int64_t userId, std::int64_t projectId)
{
    Statement s(_db, "SELECT 1 FROM proyectos_users WHERE proyecto_id = ? AND user_id = ?");
    s.Bind(1, projectId).Bind(2, userId);
    return s.Step();
}

ServerSnapshot ServerStore::Snapshot(std::int64_t userId)
{
    std::lock_guard lock(_mutex);
    ServerSnapshot snapshot;
    // One read transaction, so the three parts agree with each other.
    Exec(_db, "BEGIN");
    // The plain BEGIN above takes no write lock, which Transaction would, so the rollback is
    // written out here. Each query has its own block, so its statement is finalized before COMMIT.
    try {
        {
            Statement s(_db,
                "SELECT z.id, z.nombre, z.created_at, z.updated_at FROM zonas z WHERE z.id IN ("
                "SELECT p.zona_id FROM proyectos p JOIN proyectos_users pu ON pu.proyecto_id = p.id WHERE pu.user_id = ?) "
                "ORDER BY z.id");
            s.Bind(1, userId);
            while (s.Step())
                snapshot.zonas.push_back({s.Int(0), s.Text(1), s.Text(2), s.Text(3), {}});
        }
        {
            Statement s(_db,
                "SELECT p.id, p.nombre, p.zona_id, p.created_at, p.updated_at FROM proyectos p "
                "JOIN proyectos_users pu ON pu.proyecto_id = p.id WHERE pu.user_id = ? ORDER BY p.zona_id, p.id");
            s.Bind(1, userId);
            while (s.Step()) {
                ServerProject p {s.Int(0), s.Text(1), s.Int(2), s.Text(3), s.Text(4)};
                // The zone is found for each project, because both queries start from the same
                // links of the user. Projects arrive ordered by id within a zone and are appended
                // in that order.
                for (auto& z : snapshot.zonas)
                    if (z.id == p.zonaId)
                        z.proyectos.push_back(p);
            }
        }
        {
            Statement s(_db,
                "SELECT c.id, c.proyecto_id FROM configuraciones c "
                "JOIN proyectos_users pu ON pu.proyecto_id = c.proyecto_id WHERE pu.user_id = ? ORDER BY c.id");
            s.Bind(1, userId);
            while (s.Step())
                snapshot.configuracionesProyectos.push_back({s.Int(0), s.Int(1)});
        }
        {
            Statement s(_db, "SELECT proyecto_id, user_id FROM proyectos_users WHERE user_id = ? ORDER BY proyecto_id");
            s.Bind(1, userId);
            while (s.Step())
                snapshot.proyectosUsers.push_back({s.Int(0), s.Int(1)});
        }
    } catch (...) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    Exec(_db, "COMMIT");
    return snapshot;
}

// Visibility comes from the project link, not from who uploaded the configuration. The primary key
// of proyectos_users allows one link per project and user, so the join lists no configuration
// twice.
std::vector<ServerConfiguration> ServerStore::ConfigurationsOfUser(std::int64_t userId)
{
    std::lock_guard lock(_mutex);
    Statement s(_db, Sql(std::string("SELECT ") + CONFIGURATION_COLUMNS,
                          " FROM configuraciones c JOIN proyectos_users pu ON pu.proyecto_id = c.proyecto_id "
                          "WHERE pu.user_id = ? ORDER BY c.id").c_str());
    s.Bind(1, userId);
    std::vector<ServerConfiguration> list;
    while (s.Step())
        list.push_back(ReadConfiguration(s));
    return list;
}

std::vector<ServerConfiguration> ServerStore::ConfigurationsOfProject(std::int64_t userId, std::int64_t projectId)
{
    std::lock_guard lock(_mutex);
    // Without this check a project the user may not see would look like one without
    // configurations.
    if (!ProjectVisible(userId, projectId))
        throw ApiError(404, "project not found");
    // The string built by Sql lives until the end of this declaration, which is enough, as SQLite
    // keeps what it needs of the text when preparing.
    Statement s(_db, Sql(std::string("SELECT ") + CONFIGURATION_COLUMNS,
                          " FROM configuraciones c WHERE c.proyecto_id = ? ORDER BY c.id").c_str());
    s.Bind(1, projectId);
    std::vector<ServerConfiguration> list;
    while (s.Step())
        list.push_back(ReadConfiguration(s));
    return list;
}

ServerConfiguration ServerStore::Configuration(std::int64_t userId, std::int64_t configurationId)
{
    std::lock_guard lock(_mutex);
    Statement s(_db, Sql(std::string("SELECT ") + CONFIGURATION_COLUMNS,
                          " FROM configuraciones c JOIN proyectos_users pu ON pu.proyecto_id = c.proyecto_id "
                          "WHERE c.id = ? AND pu.user_id = ?").c_str());
    s.Bind(1, configurationId).Bind(2, userId);
    // A missing configuration and one in a project the user has no link to give the same answer,
    // so the caller does not learn which it was.
    if (!s.Step())
        throw ApiError(404, "configuration not found");
    return ReadConfiguration(s);
}

std::string ServerStore::ConfigurationScene(std::int64_t userId, std::int64_t configurationId)
{
    std::lock_guard lock(_mutex);
    Statement s(_db,
        "SELECT c.binario_escena FROM configuraciones c JOIN proyectos_users pu ON pu.proyecto_id = c.proyecto_id "
        "WHERE c.id = ? AND pu.user_id = ?");
    s.Bind(1, configurationId).Bind(2, userId);
    if (!s.Step())
        throw ApiError(404, "configuration not found");
    return s.Blob(0);
}

// An empty result means that the configuration has no picture bytes; 404 is kept for a
// configuration that is missing or not visible.
std::string ServerStore::ConfigurationImage(std::int64_t userId, std::int64_t configurationId)
{
    std::lock_guard lock(_mutex);
    Statement s(_db,
        "SELECT c.binario_imagen FROM configuraciones c JOIN proyectos_users pu ON pu.proyecto_id = c.proyecto_id "
        "WHERE c.id = ? AND pu.user_id = ?");
    s.Bind(1, configurationId).Bind(2, userId);
    if (!s.Step())
        throw ApiError(404, "configuration not found");
    return s.IsNull(0) ? std::string() : s.Blob(0);
}

// The uuid decides between insert and update. A first upload stores version 1; a second one with
// the same uuid replaces the content, raises the version to 2 and moves the configuration to
// projectId. The original user_id and created_at stay. The returned record is read back before the
// commit, so it shows exactly what was stored.
ServerConfiguration ServerStore::StoreUpload(const ServerUser& user, std::int64_t projectId, const ServerConfigurationUpload& upload)
{
    std::string now = Now();
    std::lock_guard lock(_mutex);
    if (!ProjectVisible(user.id, projectId))
        throw ApiError(404, "project not found");
    Transaction tx(_db);
    // 0 stands for "not found", since the ids SQLite assigns here start at 1.
    std::int64_t id = 0;
    {
        Statement find(_db, "SELECT id, proyecto_id FROM configuraciones WHERE uuid = ?");
        find.Bind(1, upload.uuid);
        if (find.Step()) {
            id = find.Int(0);
            // The project that now holds the configuration must be visible as well. Otherwise a
            // user who knows a uuid could take a configuration out of a project without having a
            // link to it.
            if (!ProjectVisible(user.id, find.Int(1)))
                throw ApiError(409, "the uuid belongs to a configuration of another client");
        }
    }
    if (id != 0) {
        Statement s(_db,
            "UPDATE configuraciones SET proyecto_id = ?, nombre = ?, descripcion = ?, version = version + 1, "
            "nombre_escena = ?, binario_escena = ?, nombre_imagen = ?, binario_imagen = ?, updated_at = ? WHERE id = ?");
        s.Bind(1, projectId).Bind(2, upload.nombre).Bind(3, upload.descripcion).Bind(4, upload.nombreEscena).BindBlob(5, upload.escena);
        // An upload without a picture clears the stored one; the old picture is not kept.
        if (upload.hasImage)
            s.Bind(6, upload.nombreImagen).BindBlob(7, upload.imagen);
        else
            s.BindNull(6).BindNull(7);
        s.Bind(8, now).Bind(9, id).Run();
    } else {
        Statement s(_db,
            "INSERT INTO configuraciones(proyecto_id, user_id, uuid, nombre, descripcion, version, nombre_escena, "
            "binario_escena, nombre_imagen, binario_imagen, created_at, updated_at) VALUES(?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)");
        // The version is the literal 1 in the SQL and takes no parameter, so nombre_escena is
        // number 6 although it is the seventh column.
        s.Bind(1, projectId).Bind(2, user.id).Bind(3, upload.uuid).Bind(4, upload.nombre).Bind(5, upload.descripcion)
            .Bind(6, upload.nombreEscena).BindBlob(7, upload.escena);
        if (upload.hasImage)
            s.Bind(8, upload.nombreImagen).BindBlob(9, upload.imagen);
        else
            s.BindNull(8).BindNull(9);
        s.Bind(10, now).Bind(11, now).Run();
        // The value belongs to the connection, so it must be read under the same lock, before
        // another insert replaces it.
        id = sqlite3_last_insert_rowid(_db);
    }
    Statement read(_db, Sql(std::string("SELECT ") + CONFIGURATION_COLUMNS, " FROM configuraciones c WHERE c.id = ?").c_str());
    read.Bind(1, id);
    if (!read.Step())
        throw std::runtime_error("database: stored configuration not found again");
    ServerConfiguration stored = ReadConfiguration(read);
    tx.Commit();
    return stored;
}

// Moves all the given configurations or none: one id that is not in fromProject throws, and the
// transaction undoes the moves made before it. Returns the ids without repeats in the order given,
// so 7, 3, 7 gives 7, 3. The version numbers stay as they are.
std::vector<std::int64_t> ServerStore::Reassign(std::int64_t userId, std::int64_t fromProject, std::int64_t toProject,
    const std::vector<std::int64_t>& ids)
{
    std::vector<std::int64_t> unique;
    // Without this a repeated id would fail, because its first turn has already moved it out of
    // fromProject.
    std::set<std::int64_t> seen;
    for (auto id : ids)
        if (seen.insert(id).second)
            unique.push_back(id);

    std::string now = Now();
    std::lock_guard lock(_mutex);
    // Visibility is checked before the other conditions, so a user without a link gets 404
    // whatever the ids are.
    if (!ProjectVisible(userId, fromProject))
        throw ApiError(404, "project not found");
    if (!ProjectVisible(userId, toProject))
        throw ApiError(404, "target project not found");
    if (fromProject == toProject)
        throw ApiError(422, "the target project is the current project");
    if (unique.empty())
        throw ApiError(422, "no configuration ids given");
    Transaction tx(_db);
    for (auto id : unique) {
        Statement check(_db, "SELECT 1 FROM configuraciones WHERE id = ? AND proyecto_id = ?");
        check.Bind(1, id).Bind(2, fromProject);
        if (!check.Step())
            throw ApiError(422, "configuration " + std::to_string(id) + " is not in project " + std::to_string(fromProject));
        Statement(_db, "UPDATE configuraciones SET proyecto_id = ?, updated_at = ? WHERE id = ?")
            .Bind(1, toProject).Bind(2, now).Bind(3, id).Run();
    }
    tx.Commit();
    return unique;
}

void ServerStore::AddNotification(std::int64_t userId, std::string_view nombreUsuario, std::string_view nombreEscena)
{
    std::string now = Now();
    std::lock_guard lock(_mutex);
    // A single statement is its own transaction in SQLite, so no Transaction is needed.
    Statement(_db, "INSERT INTO notificaciones(user_id, nombre_usuario, nombre_escena, created_at) VALUES(?, ?, ?, ?)")
        .Bind(1, userId).Bind(2, nombreUsuario).Bind(3, nombreEscena).Bind(4, now).Run();
}

std::size_t ServerStore::NotificationCount()
{
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT COUNT(*) FROM notificaciones");
    // COUNT gives exactly one row, even for an empty table, so the result of Step needs no check.
    s.Step();
    return static_cast<std::size_t>(s.Int(0));
}

std::vector<ServerCustomLine> ServerStore::CustomLines()
{
    std::lock_guard lock(_mutex);
    // seq is given when a line is first stored and survives later updates, so a renamed line keeps
    // its place in the list.
    Statement s(_db, "SELECT id, name FROM custom_lines ORDER BY seq");
    std::vector<ServerCustomLine> lines;
    while (s.Step())
        lines.push_back({s.Text(0), s.Text(1)});
    return lines;
}

std::string ServerStore::CustomLineItems(std::string_view id)
{
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT items FROM custom_lines WHERE id = ?");
    s.Bind(1, id);
    if (!s.Step())
        throw ApiError(404, "custom line not found");
    return s.Blob(0);
}

// Returns name itself if it is free, otherwise the first free one of "name (2)", "name (3)" and so
// on. With "Pump" and "Pump (2)" taken, a third line becomes "Pump (3)". The answer holds while
// the caller keeps its lock and write transaction, so it must be used within the same one.
std::string ServerStore::UniqueCustomLineName(std::string_view name, std::string_view exceptId)
{
    auto taken = [&](const std::string& candidate) {
        // The line's own row is left out; otherwise storing it again under its present name would
        // add a number each time.
        Statement s(_db, "SELECT 1 FROM custom_lines WHERE name = ? AND id != ?");
        s.Bind(1, candidate).Bind(2, exceptId);
        return s.Step();
    };
    std::string candidate(name);
    for (int n = 2; taken(candidate); ++n)
        candidate = std::string(name) + " (" + std::to_string(n) + ")";
    return candidate;
}

void ServerStore::StoreCustomLine(std::int64_t userId, std::string_view id, std::string_view name, std::string_view items)
{
    std::string now = Now();
    std::lock_guard lock(_mutex);
    Transaction tx(_db);
    std::string stored = UniqueCustomLineName(name, id);
    // The conflict clause covers the id alone; a clash of names is avoided beforehand by the name
    // chosen above. For an existing id the update keeps seq, user_id and created_at.
    Statement(_db,
        "INSERT INTO custom_lines(id, name, items, user_id, created_at, updated_at) VALUES(?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(id) DO UPDATE SET name = excluded.name, items = excluded.items, updated_at = excluded.updated_at")
        .Bind(1, id).Bind(2, stored).BindBlob(3, items).Bind(4, userId).Bind(5, now).Bind(6, now).Run();
    tx.Commit();
}

// The result is empty when the line got the name asked for. If that name was taken, it holds one
// entry whose oldName is the requested name, not the previous one, and whose newName is the name
// stored.
std::vector<ServerRename> ServerStore::RenameCustomLine(std::string_view id, std::string_view name)
{
    std::string now = Now();
    std::lock_guard lock(_mutex);
    Transaction tx(_db);
    {
        // An update that matches no row is not an error in SQL, so the line's existence is tested
        // first.
        Statement s(_db, "SELECT 1 FROM custom_lines WHERE id = ?");
        s.Bind(1, id);
        if (!s.Step())
            throw ApiError(404, "custom line not found");
    }
    std::string stored = UniqueCustomLineName(name, id);
    Statement(_db, "UPDATE custom_lines SET name = ?, updated_at = ? WHERE id = ?").Bind(1, stored).Bind(2, now).Bind(3, id).Run();
    tx.Commit();
    std::vector<ServerRename> renames;
    if (stored != name)
        renames.push_back({std::string(id), std::string(name), stored});
    return renames;
}

void ServerStore::DeleteCustomLine(std::string_view id)
{
    std::lock_guard lock(_mutex);
    Statement(_db, "DELETE FROM custom_lines WHERE id = ?").Bind(1, id).Run();
    // sqlite3_changes counts the rows of the latest change on the connection, so it is read under
    // the same lock as the delete. Zero means that no line had this id.
    if (sqlite3_changes(_db) == 0)
        throw ApiError(404, "custom line not found");
}
