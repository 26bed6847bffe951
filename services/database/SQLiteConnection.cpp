/*
 * Keeps one SQLite connection together with a cache of prepared statements and a list of open
 * savepoints. Cached statements are borrowed through a Lease, which resets them at its end.
 * Saving, releasing and rolling back to a point change the list after SQLite has accepted the
 * command, and the list is dropped once no transaction is found open.
 */
#include "services/database/SQLiteConnection.h"

#include "engine/log/Log.h"
#include "services/database/SqliteHandles.h"

#include <algorithm>

SQLiteConnection::SQLiteConnection(const std::filesystem::path& path) : _path(path)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the connection, so it is read before the close. A failed open
        // usually still leaves a handle to close; without one, rc supplies the error.
        DatabaseError error = LastError(db, db ? sqlite3_extended_errcode(db) : rc);
        sqlite3_close(db);
        throw error;
    }
    sqlite3_extended_result_codes(db, 1);
    // A transaction's changed pages stay in memory up to 64 MiB (at 4 KiB a
    // page) and reach the file only at its commit. With SQLite's default of
    // about 2 MiB, storing one large layout spills pages in the middle of the
    // transaction, and each spill costs the journal an extra sync to the disk.
    // The commit itself syncs as before.
    rc = sqlite3_exec(db, "PRAGMA cache_spill = 16384", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        DatabaseError error = LastError(db, sqlite3_extended_errcode(db));
        sqlite3_close(db);
        throw error;
    }
    _db = Opaque(db);
}

SQLiteConnection::~SQLiteConnection() { Close(); }

void SQLiteConnection::Close()
{
    if (!_db)
        return;
    // Statements go first, because sqlite3_close_v2 keeps the connection alive until the last one
    // is finalised. No Lease may be in use here, as it can point into this map.
    _statements.clear();
    sqlite3* db = Native(_db);
    // Closing with a transaction open would roll it back anyway; say so.
    if (!sqlite3_get_autocommit(db)) {
        Log::Warning("Closing the database with a transaction open: its changes are rolled back");
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    _db = nullptr;
    _savepoints.clear();
}

SqliteConnectionHandle* SQLiteConnection::Handle() const
{
    if (!_db)
        throw DatabaseError("The database connection is closed", DatabaseError::CODE_MISUSE);
    return _db;
}

SQLiteConnection::Lease::Lease(SQLiteConnection& connection, std::string_view sql)
{
    SqliteConnectionHandle* handle = connection.Handle();
    auto it = connection._statements.find(sql);
    if (it == connection._statements.end()) {
        // Preparing comes before the insertion, so SQL that fails to compile leaves no entry
        // behind.
        auto statement = std::make_unique<Statement>(handle, sql);
        it = connection._statements.emplace(std::string(sql), CachedStatement{std::move(statement), false}).first;
    }
    if (it->second.busy) {
        // _busy stays null for a private statement, so its end does not mark the cached one as
        // free while the outer run still uses it.
        _own = std::make_unique<Statement>(handle, sql);
        _statement = _own.get();
    } else {
        it->second.busy = true;
        // Pointers to elements of an unordered_map survive later insertions, so this one stays
        // valid while nested runs add statements.
        _busy = &it->second.busy;
        _statement = it->second.statement.get();
    }
}

SQLiteConnection::Lease::~Lease()
{
    _statement->Reset();
    if (_busy)
        *_busy = false;
}

void SQLiteConnection::ExecuteUncached(const std::string& sql)
{
    Statement statement(Handle(), sql);
    statement.Execute();
}

void SQLiteConnection::ForgetEndedSavepoints() const
{
    // SQLite ends the transaction by itself after some errors (disk full,
    // I/O): the savepoints it held are gone then.
    if (_db && sqlite3_get_autocommit(Native(_db)))
        _savepoints.clear();
}

std::string SQLiteConnection::SaveTransactionPoint()
{
    ForgetEndedSavepoints();
    // The first point is S1D1 and one nested in it S2D2; after both end, the next is S3D1. The
    // counter never goes back, so an ended point's name cannot match a later one.
    std::string name = "S" + std::to_string(++_savepointCounter) + "D" + std::to_string(_savepoints.size() + 1);
    ExecuteUncached("SAVEPOINT " + name);
    _savepoints.push_back(name);
    return name;
}

void SQLiteConnection::Release(std::string_view savepoint)
{
    ForgetEndedSavepoints();
    auto it = std::find(_savepoints.begin(), _savepoints.end(), savepoint);
    if (it == _savepoints.end())
        throw DatabaseError("No open savepoint named '" + std::string(savepoint) + "' to release",
                            DatabaseError::CODE_ERROR);
    ExecuteUncached("RELEASE " + *it);
    // With S1D1, S2D2 and S3D3 open, releasing S2D2 leaves S1D1 alone. If the command throws, the
    // list stays as it was.
    _savepoints.erase(it, _savepoints.end());
}

void SQLiteConnection::RollbackTo(std::string_view savepoint)
{
    ForgetEndedSavepoints();
    auto it = std::find(_savepoints.begin(), _savepoints.end(), savepoint);
    if (it == _savepoints.end())
        throw DatabaseError("No open savepoint named '" + std::string(savepoint) + "' to roll back to",
                            DatabaseError::CODE_ERROR);
    ExecuteUncached("ROLLBACK TO " + *it);
    _savepoints.erase(it + 1, _savepoints.end());
}

void SQLiteConnection::Rollback()
{
    // SQLite reports an error for ROLLBACK outside a transaction, hence the test.
    if (IsInTransaction())
        ExecuteUncached("ROLLBACK");
    _savepoints.clear();
}

void SQLiteConnection::RollbackQuietly()
{
    try {
        // RunInSavepoint calls this while handling another error, which an exception from here
        // would replace.
        Rollback();
    } catch (const std::exception& e) {
        Log::Error(std::string("Rollback failed: ") + e.what());
        _savepoints.clear();
    }
}

bool SQLiteConnection::IsInTransaction() const { return _db && !sqlite3_get_autocommit(Native(_db)); }

std::size_t SQLiteConnection::SavepointDepth() const
{
    ForgetEndedSavepoints();
    return _savepoints.size();
}

std::string SQLiteConnection::CurrentSavepoint() const
{
    ForgetEndedSavepoints();
    return _savepoints.empty() ? std::string() : _savepoints.back();
}

// The id belongs to the connection, not to a table, so it must be read before another insert runs.
std::int64_t SQLiteConnection::LastInsertRowId() const { return sqlite3_last_insert_rowid(Native(Handle())); }

int SQLiteConnection::Changes() const { return sqlite3_changes(Native(Handle())); }
