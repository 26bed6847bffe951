#pragma once

// Private to the database layer: turns the opaque handles of the public
// headers back into SQLite's own types.

#include "services/database/DatabaseError.h"

#include <sqlite3.h>

#include <string>

inline sqlite3* Native(struct SqliteConnectionHandle* handle) { return reinterpret_cast<sqlite3*>(handle); }
inline sqlite3_stmt* Native(struct SqliteStatementHandle* handle) { return reinterpret_cast<sqlite3_stmt*>(handle); }
inline SqliteConnectionHandle* Opaque(sqlite3* db) { return reinterpret_cast<SqliteConnectionHandle*>(db); }
inline SqliteStatementHandle* Opaque(sqlite3_stmt* s) { return reinterpret_cast<SqliteStatementHandle*>(s); }

// The connection's last error as a DatabaseError: the library's message and
// the extended result code given (or the connection's own).
inline DatabaseError LastError(sqlite3* db, int rc)
{
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return DatabaseError(message ? message : sqlite3_errstr(rc), rc);
}
