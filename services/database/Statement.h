#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SqliteStatementHandle; // opaque; the SQLite statement behind a Statement
struct SqliteConnectionHandle;

// One prepared SQL statement. Values are bound by position ("?" parameters,
// counted from 1). Texts and blobs bound by view must stay alive until the
// statement has been stepped; BindTextCopy copies.
class Statement {
public:
    Statement(SqliteConnectionHandle* connection, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void BindNull(int index);
    void BindInt(int index, std::int64_t value);
    void BindDouble(int index, double value);
    void BindText(int index, std::string_view value);
    void BindTextCopy(int index, std::string_view value);
    void BindBlob(int index, std::span<const std::uint8_t> value);
    // None binds NULL.
    void BindBlob(int index, const std::optional<std::vector<std::uint8_t>>& value);
    int ParameterCount() const;

    // Runs to the next row: true while a row is ready, false when done.
    // Throws DatabaseError on failure.
    bool Step();
    // Steps until done and returns the rows changed by the statement.
    int Execute();
    // Ready to run again; bindings are cleared.
    void Reset();

    int ColumnCount() const;
    // The result column's name; a plain column reference is named as the
    // column is declared in its table, whatever spelling the SQL used.
    const char* ColumnName(int column) const;
    bool IsNull(int column) const;
    std::int64_t Int64(int column) const;
    std::int32_t Int(int column) const { return static_cast<std::int32_t>(Int64(column)); }
    double Double(int column) const;
    std::string Text(int column) const;
    // NULL reads as none; a zero-length blob as an empty array.
    std::optional<std::vector<std::uint8_t>> Blob(int column) const;
    // Valid until the next Step or Reset.
    std::span<const std::uint8_t> BlobView(int column) const;

    const std::string& sql() const { return _sql; }

private:
    SqliteConnectionHandle* _connection;
    SqliteStatementHandle* _statement = nullptr;
    std::string _sql;
};
