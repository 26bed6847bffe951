/*
 * Wraps one prepared SQLite statement from compilation to finalisation and turns failures into
 * DatabaseError. Callers bind parameters, numbered from 1, then step through rows and read
 * columns, numbered from 0. Reset makes the statement ready for another run. Bound text and blobs
 * are mostly borrowed, so their owners must outlive the run.
 */
#include "services/database/Statement.h"

#include "services/database/SqliteHandles.h"

Statement::Statement(SqliteConnectionHandle* connection, std::string_view sql) : _connection(connection), _sql(sql)
{
    sqlite3* db = Native(connection);
    if (!db)
        throw DatabaseError("The database connection is not open", DatabaseError::CODE_MISUSE);
    sqlite3_stmt* statement = nullptr;
    // The null last argument discards the position after the first statement, so any further SQL
    // in the text is not run. Text holding just blanks or comments succeeds with no statement,
    // which the test below catches.
    int rc = sqlite3_prepare_v2(db, _sql.c_str(), static_cast<int>(_sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw LastError(db, sqlite3_extended_errcode(db));
    }
    if (!statement)
        throw DatabaseError("The statement is empty", DatabaseError::CODE_MISUSE);
    _statement = Opaque(statement);
}

Statement::~Statement() { sqlite3_finalize(Native(_statement)); }

namespace {

void Check(sqlite3_stmt* statement, int rc)
{
    if (rc != SQLITE_OK) {
        sqlite3* db = sqlite3_db_handle(statement);
        throw LastError(db, sqlite3_extended_errcode(db));
    }
}

} // namespace

void Statement::BindNull(int index) { Check(Native(_statement), sqlite3_bind_null(Native(_statement), index)); }

void Statement::BindInt(int index, std::int64_t value)
{
    Check(Native(_statement), sqlite3_bind_int64(Native(_statement), index, value));
}

void Statement::BindDouble(int index, double value)
{
    Check(Native(_statement), sqlite3_bind_double(Native(_statement), index, value));
}

void Statement::BindText(int index, std::string_view value)
{
    // SQLITE_STATIC makes SQLite keep the pointer without copying: the text must stay unchanged
    // until Reset or a new binding. A view whose data pointer is null binds NULL, not empty text.
    Check(Native(_statement), sqlite3_bind_text64(Native(_statement), index, value.data(), value.size(),
                                                  SQLITE_STATIC, SQLITE_UTF8));
}

void Statement::BindTextCopy(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so a temporary may be passed.
    Check(Native(_statement), sqlite3_bind_text64(Native(_statement), index, value.data(), value.size(),
                                                  SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::BindBlob(int index, std::span<const std::uint8_t> value)
{
    // A zero-length blob is still a blob, not NULL: SQLite wants a pointer.
    static const std::uint8_t empty = 0;
    const void* data = value.empty() ? &empty : value.data();
    Check(Native(_statement), sqlite3_bind_blob64(Native(_statement), index, data, value.size(), SQLITE_STATIC));
}

void Statement::BindBlob(int index, const std::optional<std::vector<std::uint8_t>>& value)
{
    if (value)
        BindBlob(index, std::span<const std::uint8_t>(*value));
    else
        BindNull(index);
}

int Statement::ParameterCount() const { return sqlite3_bind_parameter_count(Native(_statement)); }

bool Statement::Step()
{
    sqlite3_stmt* statement = Native(_statement);
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3* db = sqlite3_db_handle(statement);
    // The error is captured before the reset, which then ends the failed run so that the statement
    // can be used again.
    DatabaseError error = LastError(db, sqlite3_extended_errcode(db));
    sqlite3_reset(statement);
    throw error;
}

int Statement::Execute()
{
    while (Step()) {
    }
    // SQLite updates this count for INSERT, UPDATE and DELETE; after other statements it still
    // holds the count of the earlier change.
    return sqlite3_changes(sqlite3_db_handle(Native(_statement)));
}

void Statement::Reset()
{
    // The return value repeats the last step's error, which Step has already thrown. Resetting
    // alone keeps the bindings, so they are cleared too: borrowed pointers must not reach the next
    // run, and a parameter left unbound reads as NULL.
    sqlite3_reset(Native(_statement));
    sqlite3_clear_bindings(Native(_statement));
}

int Statement::ColumnCount() const { return sqlite3_column_count(Native(_statement)); }

const char* Statement::ColumnName(int column) const { return sqlite3_column_name(Native(_statement), column); }

bool Statement::IsNull(int column) const { return sqlite3_column_type(Native(_statement), column) == SQLITE_NULL; }

std::int64_t Statement::Int64(int column) const { return sqlite3_column_int64(Native(_statement), column); }

double Statement::Double(int column) const { return sqlite3_column_double(Native(_statement), column); }

std::string Statement::Text(int column) const
{
    const unsigned char* text = sqlite3_column_text(Native(_statement), column);
    if (!text)
        return {};
    // The byte count is asked for after the text, so it measures the UTF-8 form, and zero bytes
    // inside the text are kept.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(Native(_statement), column)));
}

std::optional<std::vector<std::uint8_t>> Statement::Blob(int column) const
{
    // NULL gives no value, while a zero-length blob gives an empty vector; BlobView returns an
    // empty span for both.
    if (IsNull(column))
        return std::nullopt;
    auto view = BlobView(column);
    return std::vector<std::uint8_t>(view.begin(), view.end());
}

std::span<const std::uint8_t> Statement::BlobView(int column) const
{
    // The view points into SQLite's memory and ends with the next step, reset or type conversion
    // of the column. Use Blob for bytes that must last longer.
    const void* data = sqlite3_column_blob(Native(_statement), column);
    int size = sqlite3_column_bytes(Native(_statement), column);
    if (!data || size <= 0)
        return {};
    return {static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size)};
}
